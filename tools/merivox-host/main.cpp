// merivox-host: renders audio through the Merivox Audio Unit offline, as a host would.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "audio_file.h"
#include "demo.h"
#include "midi_events.h"
#include "presets.h"
#include "snapshot.h"
#include "unit.h"

namespace {

constexpr char USAGE[] = R"(usage: merivox-host [options]

Renders audio through the Merivox plug-in. With no input file it renders the built-in demo: a
spoken phrase (espeak-ng when installed, else a sung vowel sequence) vocoded by a chord progression
on the built-in synthesizer.

  -i, --input FILE        main input (the modulator): WAV, AIFF or FLAC, mono or stereo
  -s, --sidechain FILE    side-chain input (the carrier in "Vocoder Input Carrier" mode)
  -o, --output FILE       output file, .wav, .aiff or .flac (default merivox-demo.wav or
                          merivox-out.wav)
  -m, --midi FILE         play a standard MIDI file (format 0 or 1)
  -n, --note SPEC         play a note: NOTE[:VELOCITY[:START[:LENGTH]]], e.g. A3:100:0:2
                          (note number or name, C4 = 60; seconds); may be repeated
  -p, --set NAME=VALUE    set a parameter to a value 0..1, by tag number or by its name where
                          the name is unique, e.g. --set 259=0.6 or "--set=Wet Volume=0.8"
      --tempo BPM         the host's tempo (default 120)
      --play              report the host transport as playing
      --rate HZ           sample rate when there is no input file (default 44100)
      --length SECONDS    render length, at most 3600 (default: inputs and notes, plus two
                          seconds; notes and MIDI files that would render longer are refused)
      --block FRAMES      host slice size, 1..8192 (default 512)
      --load-state FILE   restore the unit's state before rendering
      --save-state FILE   save the unit's state after rendering
      --preset NAME|PATH  play a stored sound: a factory or user preset by name (a unique
                          beginning is enough) or a sound file by its path (.mvp); applied after
                          --load-state and before --set. The demo plays "%DEMO%" unless told
      --list-presets      list the preset folders and their sounds, then stop
      --save-preset FILE  write the sound (after --load-state, --preset and --set) as a sound
                          file named after FILE, which --preset and the editor's preset lists
                          can load
      --plugin FILE       the plug-in's shared object (default: the one built with this host)
      --snapshot FILE     open the editor as a host shows it, render, and write the whole editor
                          as a PNG (the audio is written only when --output is given)
      --scale PERCENT     the snapshot's screen size: 100, 125, 150 or 200 (default 100); the
                          size stored in your preferences is left as it is
      --side SIDE         the side of the editor in the snapshot: front (default) or back
  -q, --quiet             no progress or summary
  -h, --help              this text
)";

// The longest render --length takes, and the longest the notes and MIDI files may ask for.
constexpr double MAX_RENDER_SECONDS = 3600;
// Silence rendered after the last input sample or MIDI event.
constexpr double TAIL_SECONDS = 2;

struct TOptions {
    std::string input, sidechain, output, midiFile, loadState, saveState, plugin, snapshot, side, preset, savePreset;
    std::vector<std::string> notes, sets;
    double tempo = 120, rate = 44100, length = -1;
    int block = 512;
    int scale = -1;  // snapshot scale index, -1 when not given
    bool play = false, quiet = false, help = false, listPresets = false;
};

int failWith(const std::string& message) {
    std::fprintf(stderr, "merivox-host: %s\n", message.c_str());
    return 1;
}

bool parseDouble(const std::string& text, double& out) {
    errno = 0;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && errno == 0 && end && *end == 0 && std::isfinite(out);
}

// Parses the command line; false with a message for an unknown option or a missing value.
bool parseOptions(int argc, char** argv, TOptions& o, std::string& error) {
    const std::map<std::string, std::string*> texts = {
        {"-i", &o.input},        {"--input", &o.input},          {"-s", &o.sidechain},
        {"--sidechain", &o.sidechain}, {"-o", &o.output},        {"--output", &o.output},
        {"-m", &o.midiFile},     {"--midi", &o.midiFile},        {"--load-state", &o.loadState},
        {"--save-state", &o.saveState}, {"--plugin", &o.plugin},  {"--snapshot", &o.snapshot},
        {"--side", &o.side},           {"--preset", &o.preset},  {"--save-preset", &o.savePreset}};
    const std::map<std::string, std::vector<std::string>*> lists = {
        {"-n", &o.notes}, {"--note", &o.notes}, {"-p", &o.sets}, {"--set", &o.sets}};
    const std::map<std::string, double*> numbers = {
        {"--tempo", &o.tempo}, {"--rate", &o.rate}, {"--length", &o.length}};
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i], value;
        bool hasValue = false;
        if (arg.rfind("--", 0) == 0 && arg.find('=') != std::string::npos) {
            value = arg.substr(arg.find('=') + 1);
            arg = arg.substr(0, arg.find('='));
            hasValue = true;
        }
        auto next = [&](std::string& out) {
            if (hasValue) {
                out = value;
                return true;
            }
            if (i + 1 >= argc) {
                error = "option " + arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        if (arg == "-h" || arg == "--help") {
            o.help = true;
        } else if (arg == "-q" || arg == "--quiet") {
            o.quiet = true;
        } else if (arg == "--play") {
            o.play = true;
        } else if (arg == "--list-presets") {
            o.listPresets = true;
        } else if (auto t = texts.find(arg); t != texts.end()) {
            if (!next(*t->second)) return false;
        } else if (auto l = lists.find(arg); l != lists.end()) {
            std::string v;
            if (!next(v)) return false;
            l->second->push_back(v);
        } else if (auto n = numbers.find(arg); n != numbers.end()) {
            std::string v;
            if (!next(v)) return false;
            if (!parseDouble(v, *n->second)) {
                error = "option " + arg + " needs a number, not '" + v + "'";
                return false;
            }
        } else if (arg == "--scale") {
            std::string v;
            double percent = 0;
            if (!next(v)) return false;
            if (!parseDouble(v, percent) || percent != std::floor(percent) ||
                snapshotScaleIndex(int(percent)) < 0) {
                error = "--scale needs 100, 125, 150 or 200, not '" + v + "'";
                return false;
            }
            o.scale = snapshotScaleIndex(int(percent));
        } else if (arg == "--block") {
            std::string v;
            double b = 0;
            if (!next(v)) return false;
            if (!parseDouble(v, b) || b != std::floor(b) || b < 1 || b > 8192) {
                error = "--block needs a whole number of frames from 1 to 8192";
                return false;
            }
            o.block = int(b);
        } else {
            error = "unknown option '" + arg + "' (see --help)";
            return false;
        }
    }
    if (o.tempo <= 0) error = "--tempo must be above 0";
    if (o.rate < 1000 || o.rate > 192000) error = "--rate must be from 1000 to 192000";
    if (o.length == 0 || o.length > MAX_RENDER_SECONDS)
        error = "--length must be above 0 and at most 3600 seconds";
    if (!o.side.empty() && o.side != "front" && o.side != "back")
        error = "--side needs front or back, not '" + o.side + "'";
    if (o.snapshot.empty() && (o.scale >= 0 || !o.side.empty())) error = "--scale and --side go with --snapshot";
    return error.empty();
}

// A time for a message: whole seconds, or "more than 10^15" beyond what prints sensibly.
std::string secondsText(double s) {
    if (!(s < 1e15)) return "more than 10^15";
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", std::ceil(s));
    return text;
}

// "TAG=VALUE" or "NAME=VALUE" into a tag and a value 0..1.
bool resolveSetting(const std::string& setting, const std::vector<std::string>& names, int& tag, float& value,
                    std::string& error) {
    const size_t eq = setting.rfind('=');
    double v = 0;
    if (eq == std::string::npos || !parseDouble(setting.substr(eq + 1), v) || v < 0 || v > 1) {
        error = "bad setting '" + setting + "' (NAME=VALUE with a value from 0 to 1)";
        return false;
    }
    value = float(v);
    const std::string key = setting.substr(0, eq);
    double number = 0;
    if (parseDouble(key, number) && number == std::floor(number)) {
        if (number < 0 || number >= double(names.size())) {
            error = "no parameter " + key;
            return false;
        }
        tag = int(number);
        return true;
    }
    int found = -1;
    for (size_t t = 0; t < names.size(); ++t)
        if (names[t] == key) {
            if (found >= 0) {
                error = "parameter name '" + key + "' is not unique: use its tag (" + std::to_string(found) +
                        " or " + std::to_string(t) + ")";
                return false;
            }
            found = int(t);
        }
    if (found < 0) {
        error = "unknown parameter '" + key + "'";
        return false;
    }
    tag = found;
    return true;
}

// Channels the unit takes of an input: 1 or 2 (more are cut to two).
int usedChannels(const TAudioSource& source) {
    return std::min(source.channels(), 2);
}

void drawProgress(double done, double total) {
    const int width = 40;
    const int filled = int(width * done / total);
    std::fprintf(stderr, "\r[%s%s] %3d%%", std::string(size_t(filled), '#').c_str(),
                 std::string(size_t(width - filled), '.').c_str(), int(100 * done / total));
    std::fflush(stderr);
}

}  // namespace

int main(int argc, char** argv) {
    TOptions o;
    std::string error;
    if (!parseOptions(argc, argv, o, error)) return failWith(error);
    if (o.help) {
        std::string usage = USAGE;
        usage.replace(usage.find("%DEMO%"), 6, DEMO_PRESET);
        std::fputs(usage.c_str(), stdout);
        return 0;
    }
    if (o.listPresets) {
        printSoundFolders(hostSoundFolders(), stdout);
        return 0;
    }
    const bool demo = o.input.empty() && o.sidechain.empty() && o.midiFile.empty() && o.notes.empty();
    const bool snapshot = !o.snapshot.empty();
    const bool writeAudio = !snapshot || !o.output.empty();
    if (o.output.empty()) o.output = demo ? "merivox-demo.wav" : "merivox-out.wav";
    const int scaleIndex = o.scale < 0 ? 0 : o.scale;
    if (o.plugin.empty()) o.plugin = std::getenv("MERIVOX_PLUGIN") ? std::getenv("MERIVOX_PLUGIN") : MERIVOX_PLUGIN_PATH;

    // Everything is opened and checked before the unit is touched; the inputs are read slice by slice.
    TAudioSource mainInput, sideInput;
    double rate = o.rate;
    std::string modulatorSource;
    if (!o.input.empty()) {
        if (!mainInput.open(o.input, error)) return failWith(error);
        rate = mainInput.sampleRate();
    }
    if (!o.sidechain.empty()) {
        if (!sideInput.open(o.sidechain, error)) return failWith(error);
        if (!o.input.empty() && sideInput.sampleRate() != rate)
            return failWith("the side chain's sample rate differs from the main input's");
        rate = sideInput.sampleRate();
    }
    std::vector<TTimedMidi> midi;
    if (!o.midiFile.empty() && !readMidiFile(o.midiFile, midi, error)) return failWith(error);
    for (const std::string& spec : o.notes)
        if (!parseNoteSpec(spec, midi, error)) return failWith(error);
    if (demo) {
        TAudioBuffer phrase = makeDemoModulator(rate, modulatorSource);
        midi = makeDemoChords(double(phrase.frames()) / rate);
        mainInput.assign(std::move(phrase));
    }
    TSound preset;
    std::string presetPath;
    const bool demoPreset = demo && o.preset.empty() && o.loadState.empty();
    if (demoPreset) {
        if (!findPresetSound(DEMO_PRESET, preset, presetPath, error)) {
            std::fprintf(stderr, "merivox-host: the demo plays the default sound (%s)\n", error.c_str());
            o.preset.clear();
        } else {
            o.preset = DEMO_PRESET;
        }
    } else if (!o.preset.empty() && !findPresetSound(o.preset, preset, presetPath, error)) {
        return failWith(error);
    }
    sortMidi(midi);
    // A MIDI-only render gets one silent main channel.
    const int mainChannels = std::max(usedChannels(mainInput), 1);
    const int sideChannels = usedChannels(sideInput);

    double seconds = o.length;
    if (seconds < 0) {
        const double inputs = std::max(double(mainInput.frames()), double(sideInput.frames())) / rate;
        seconds = inputs;
        if (!midi.empty() && midi.back().seconds > inputs) {
            // Checked before anything is allocated: a far note or a slow tempo would otherwise ask for hours.
            if (!(midi.back().seconds + TAIL_SECONDS <= MAX_RENDER_SECONDS))
                return failWith("the notes and MIDI events would render " +
                                secondsText(midi.back().seconds + TAIL_SECONDS) +
                                " seconds, more than the 3600 a render may last (--length renders a part)");
            seconds = midi.back().seconds;
        }
        seconds += demo ? DEMO_TAIL_SECONDS : TAIL_SECONDS;
    }
    const size_t total = size_t(seconds * rate);

    // The snapshot's preferences are in place before the plug-in is loaded; they outlive the unit.
    TPrivatePreferences privatePreferences;
    if (snapshot && !privatePreferences.create(scaleIndex, error)) return failWith(error);

    THostUnit unit(o.plugin);
    if (!unit.ok()) return failWith(unit.error());
    TEditorSnapshot editor;
    if (!unit.configure(rate, mainChannels, sideChannels, o.block)) return failWith(unit.error());
    unit.setTempo(o.tempo);
    unit.setPlaying(o.play);
    // The current slice of each input.
    std::vector<std::vector<float>> mainSlice(size_t(mainChannels), std::vector<float>(size_t(o.block)));
    std::vector<std::vector<float>> sideSlice(size_t(sideChannels), std::vector<float>(size_t(o.block)));
    unit.setInput(0, &mainSlice);
    unit.setInput(1, sideChannels > 0 ? &sideSlice : nullptr);
    if (!unit.initialize()) return failWith(unit.error());
    if (!o.loadState.empty() && !unit.restoreState(o.loadState)) return failWith(unit.error());
    if (!o.preset.empty() && !loadPresetIntoUnit(unit, presetPath, error)) return failWith(error);

    if (!o.sets.empty()) {
        const std::vector<std::string> names = unit.parameterNames();
        std::vector<std::pair<int, float>> settings;
        for (const std::string& s : o.sets) {
            int tag = 0;
            float value = 0;
            if (!resolveSetting(s, names, tag, value, error)) return failWith(error);
            settings.emplace_back(tag, value);
        }
        for (const auto& [tag, value] : settings)
            if (!unit.setParameter(tag, value)) return failWith(unit.error());
    }

    if (!o.savePreset.empty() && !savePresetFromUnit(unit, o.savePreset, error)) return failWith(error);
    if (snapshot && !editor.open(unit, error)) return failWith(error);

    // The output goes slice by slice to a temporary file that takes its name once the render is complete.
    TAudioSink output;
    if (writeAudio && !output.open(o.output, rate, 2, error)) return failWith(error);
    std::vector<float> left(size_t(o.block)), right(size_t(o.block));
    float peak = 0;
    const bool showProgress = !o.quiet && isatty(STDERR_FILENO) && total > size_t(rate * 5);
    size_t nextEvent = 0;
    for (size_t pos = 0; pos < total; pos += size_t(o.block)) {
        const int frames = int(std::min(total - pos, size_t(o.block)));
        // Compared as seconds x rate before any conversion: events beyond a given --length never play.
        while (nextEvent < midi.size() && midi[nextEvent].seconds * rate < double(pos + size_t(frames))) {
            const size_t at = size_t(midi[nextEvent].seconds * rate);
            unit.sendMidi(midi[nextEvent].bytes, at > pos ? int(at - pos) : 0);
            ++nextEvent;
        }
        mainInput.read(size_t(frames), mainSlice);
        sideInput.read(size_t(frames), sideSlice);
        if (!unit.render(frames, left.data(), right.data())) return failWith(unit.error());
        if (writeAudio && !output.write({left.data(), right.data()}, size_t(frames), error)) return failWith(error);
        for (int i = 0; i < frames; ++i)
            peak = std::max({peak, std::fabs(left[size_t(i)]), std::fabs(right[size_t(i)])});
        if (snapshot) editor.pump();
        if (showProgress && (pos / size_t(o.block)) % 64 == 0) drawProgress(double(pos), double(total));
    }
    if (showProgress) {
        drawProgress(1, 1);
        std::fputc('\n', stderr);
    }
    if (snapshot) {
        if (!editor.write(o.snapshot, scaleIndex, o.side != "back", error)) return failWith(error);
        editor.release();
    }
    if (writeAudio && !output.commit(error)) return failWith(error);
    for (const auto* source : {&mainInput, &sideInput})
        if (source->missingFrames() > 0 && !o.quiet)
            std::fprintf(stderr,
                         "merivox-host: an input ended %zu frames before its header said; read as silence\n",
                         source->missingFrames());
    if (!o.saveState.empty() && !unit.saveState(o.saveState)) return failWith(unit.error());
    if (!o.quiet && snapshot) std::printf("merivox-host: wrote %s\n", o.snapshot.c_str());
    if (!o.quiet && writeAudio) {
        std::printf("merivox-host: wrote %s (%.1f s, %.0f Hz, peak %.1f dBFS)%s%s\n", o.output.c_str(), seconds,
                    rate, peak > 0 ? 20.0 * std::log10(peak) : -120.0, demo ? ", demo modulator: " : "",
                    demo ? modulatorSource.c_str() : "");
        if (!o.preset.empty()) std::printf("merivox-host: sound \"%s\"\n", preset.name.c_str());
    }
    return 0;
}
