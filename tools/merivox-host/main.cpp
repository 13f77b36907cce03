// merivox-host: renders audio through the Merivox Audio Unit offline, as a host would.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio_file.h"
#include "demo.h"
#include "midi_events.h"
#include "options.h"
#include "parameters.h"
#include "presets.h"
#include "safe_output.h"
#include "snapshot.h"
#include "state_file.h"
#include "unit.h"

namespace {

// Silence rendered after the last input sample or MIDI event.
constexpr double TAIL_SECONDS = 2;
// The output stage's limit: a sample there was clipped.
constexpr float OUTPUT_LIMIT = 0.999f;
// The tags of the dry and wet levels, whose knobs scale the output in decibels (60 dB over 0..1).
constexpr int DRY_VOLUME_TAG = 1, WET_VOLUME_TAG = 2;
constexpr double LEVEL_KNOB_DECIBELS = 60;
// Compared with the text the unit displays for its mode parameter, so it must match that text
// exactly.
constexpr char INPUT_CARRIER_MODE[] = "Vocoder Input Carrier";
constexpr int MODE_TAG = 259;

// Prints the message and returns the exit status, so that a caller in main can report and leave in
// one return statement. This one is for a wrong command line, processingError for a failure in the
// work itself.
int usageError(const std::string& message) {
    std::fprintf(stderr, "merivox-host: %s\n", message.c_str());
    return EXIT_USAGE;
}

int processingError(const std::string& message) {
    std::fprintf(stderr, "merivox-host: %s\n", message.c_str());
    return EXIT_PROCESSING;
}

// Goes to standard error like the errors, since standard output may be the audio stream, and lets
// the run go on.
void warn(const std::string& message) {
    std::fprintf(stderr, "merivox-host: warning: %s\n", message.c_str());
}

std::string quoted(const std::string& option, const std::string& path) {
    return option + " '" + path + "'";
}

// A time for a message: whole seconds, or "more than 10^15" beyond what prints sensibly.
std::string secondsText(double s) {
    // Written as a negation so that NaN takes this branch too. Rounding up below keeps a length
    // just over a limit from reading as the limit: 3600.2 becomes 3601.
    if (!(s < 1e15)) return "more than 10^15";
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", std::ceil(s));
    return text;
}

std::string numberText(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", x);
    return text;
}

std::string clockText(double seconds) {
    // Rounds to the nearest second before splitting, so 59.6 reads 1:00 and 3725 reads 1:02:05.
    const long s = long(seconds + 0.5);
    char text[32];
    if (s >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, (s / 60) % 60, s % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    return text;
}

std::string countText(size_t n) {
    std::string digits = std::to_string(n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes wherever the digits still to come are a multiple of three: 1234567 gets one
        // before its 2 and one before its 5.
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

const char* formatText(TSampleFormat f) {
    return f == TSampleFormat::pcm16 ? "16-bit" : (f == TSampleFormat::pcm24 ? "24-bit" : "32-bit float");
}

// Below half the least step of the samples written: the file holds only zeros.
bool silentIn(float peak, TSampleFormat f) {
    if (f == TSampleFormat::pcm16) return peak * 32767.0f < 0.5f;
    if (f == TSampleFormat::pcm24) return peak * 8388607.0f < 0.5f;
    // Float samples have no fixed step, so a threshold of 1e-7, or -140 dBFS, stands in for one.
    return peak < 1e-7f;
}

// A progress line on standard error that redraws itself in place. When constructed with false, its
// methods do nothing, so the render calls them unconditionally.
class TProgress {
  public:
    explicit TProgress(bool on) : shown(on), start(std::chrono::steady_clock::now()) {}
    void draw(double done, double total) {
        if (!shown) return;
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const int width = 40;
        // Needs total above zero and done within 0..total: beyond that, width - filled turns
        // negative and the conversion to size_t makes it huge.
        const int filled = int(width * done / total);
        std::string times = clockText(elapsed) + " elapsed";
        // Assumes the rest runs at the pace so far: 10 seconds for the first quarter predicts 30
        // more. At done = 0 there is no pace to go by and the division would fail.
        if (done > 0 && done < total)
            times += ", about " + clockText(elapsed * (total - done) / done) + " left";
        std::fprintf(stderr, "\r[%s%s] %3d%%  %s   ", std::string(size_t(filled), '#').c_str(),
                     std::string(size_t(width - filled), '.').c_str(), int(100 * done / total),
                     times.c_str());
        std::fflush(stderr);
    }
    void end() {
        if (!shown) return;
        // The render loop reports where a slice starts, never the full length, so the 100% line
        // has to be drawn here.
        draw(1, 1);
        std::fputc('\n', stderr);
    }

  private:
    bool shown;
    std::chrono::steady_clock::time_point start;
};

// An input read for the render, with its identity for the output checks.
struct TNamedInput {
    std::string option, path;
    TFileId id;
};

// Opens an audio input and checks it as every input is checked; false with a message.
bool openAudioInput(const std::string& option, const std::string& path, TAudioSource& source,
                    std::vector<TNamedInput>& inputs, std::string& error) {
    TFileId id;
    // Standard input has no path to check. Its identity is still taken where possible, because a
    // redirected file can also turn up as an output.
    if (path != "-" && !checkInputFile(option, path, id, error)) return false;
    if (path == "-" && !fileIdOf(STDIN_FILENO, id)) id = {};
    std::string reason;
    if (!source.open(path, reason)) {
        error = quoted(option, path) + ": cannot read: " + reason;
        return false;
    }
    if (source.sampleRate() < MIN_RATE || source.sampleRate() > MAX_RATE) {
        error = quoted(option, path) + ": its sample rate, " + std::to_string(long(source.sampleRate())) +
                " Hz, is outside the 1000 to 192000 Hz the host renders at";
        return false;
    }
    if (source.channels() > 2) {
        error = quoted(option, path) + ": it has " + std::to_string(source.channels()) +
                " channels; the host takes mono or stereo inputs";
        return false;
    }
    // An input without frames is accepted with a warning, whereas an unsupported rate or channel
    // count is an error.
    if (source.frames() == 0) warn(quoted(option, path) + " holds no audio: it renders as silence");
    if (source.truncated())
        warn(quoted(option, path) + " is shorter than its header says (truncated?): its " +
             countText(source.frames()) + " frames are used");
    // An inode of 0 stands for an unknown identity. Such an input is left out, as comparing it
    // with an output's identity would mean nothing.
    if (id.inode != 0) inputs.push_back({option, path, id});
    return true;
}

// Everything a render needs that does not change between passes.
struct TRender {
    // Borrowed from main, which keeps the options alive for as long as this is used.
    const TOptions* o = nullptr;
    double rate = 44100;
    size_t total = 0;
    int mainChannels = 1, sideChannels = 0;
    std::vector<TTimedMidi> midi;
    // Kept here as well as in the source that plays it, because a second pass has to start from
    // its first frame again.
    TAudioBuffer demoPhrase;
    bool demo = false;
    bool hasPreset = false;
    TSound preset;          // read and checked before the unit is touched
    std::string presetPath; // the file the unit loads it from
};

// Opens the inputs of a pass (again, for a second pass).
bool openPassInputs(const TRender& r, TAudioSource& mainInput, TAudioSource& sideInput, std::string& error) {
    // The buffer is copied out of r, which stays unchanged for another pass. Rates and channel
    // counts are not checked again, as openAudioInput did that before the first pass. Without a
    // demo or an input the source stays empty and reads as silence.
    if (r.demo) {
        mainInput.assign(r.demoPhrase);
    } else if (!r.o->input.empty()) {
        if (!mainInput.open(r.o->input, error)) return false;
    }
    if (!r.o->sidechain.empty() && !sideInput.open(r.o->sidechain, error)) return false;
    return true;
}

// Configures and initialises the unit and brings in its state and sound.
bool setUpUnit(THostUnit& unit, const TRender& r, std::vector<std::vector<float>>& mainSlice,
               std::vector<std::vector<float>>& sideSlice, std::string& error) {
    if (!unit.ok() || !unit.configure(r.rate, r.mainChannels, r.sideChannels, r.o->block)) {
        error = unit.error();
        return false;
    }
    unit.setTempo(r.o->tempo);
    unit.setPlaying(r.o->play);
    // Both slices get their full block size before the unit is given their addresses. Afterwards
    // renderFrames refills the same vectors in place for each slice, so the caller must keep them
    // alive and at this size as long as the unit renders.
    mainSlice.assign(size_t(r.mainChannels), std::vector<float>(size_t(r.o->block)));
    sideSlice.assign(size_t(r.sideChannels), std::vector<float>(size_t(r.o->block)));
    unit.setInput(0, &mainSlice);
    // Without a side chain the second input gets a null pointer, not an empty slice list.
    unit.setInput(1, r.sideChannels > 0 ? &sideSlice : nullptr);
    if (!unit.initialize()) {
        error = unit.error();
        return false;
    }
    return true;
}

// Needs a unit that setUpUnit has initialised. The state goes in first and the preset second, so
// when both are given the preset is applied on top of the restored state.
bool applySound(THostUnit& unit, const TRender& r, std::string& error) {
    if (!r.o->loadState.empty() && !unit.restoreState(r.o->loadState)) {
        error = quoted("--load-state", r.o->loadState) + ": " + unit.error();
        return false;
    }
    if (r.hasPreset && !loadPresetIntoUnit(unit, r.presetPath, error)) return false;
    return true;
}

// Renders frames [0, frames) slice by slice; `slice` sees each (left, right, position, count).
template <class Slice>
bool renderFrames(THostUnit& unit, const TRender& r, TAudioSource& mainInput, TAudioSource& sideInput,
                  std::vector<std::vector<float>>& mainSlice, std::vector<std::vector<float>>& sideSlice,
                  size_t frames, Slice&& slice, std::string& error) {
    std::vector<float> left(size_t(r.o->block)), right(size_t(r.o->block));
    size_t nextEvent = 0;
    for (size_t pos = 0; pos < frames; pos += size_t(r.o->block)) {
        // The last slice may be short: 1000 frames in blocks of 512 render as 512 and 488.
        const int n = int(std::min(frames - pos, size_t(r.o->block)));
        // Compared as seconds x rate before any conversion: events beyond a given --length never play.
        while (nextEvent < r.midi.size() && r.midi[nextEvent].seconds * r.rate < double(pos + size_t(n))) {
            // The unit wants the event's offset within the slice. At 44100 Hz with blocks of 512,
            // an event at 0.02 seconds falls on frame 882, so it is sent before the slice starting
            // at 512 with offset 370. The loop walks the list only once, which is why the events
            // must be sorted by time.
            const size_t at = size_t(r.midi[nextEvent].seconds * r.rate);
            unit.sendMidi(r.midi[nextEvent].bytes, at > pos ? int(at - pos) : 0);
            ++nextEvent;
        }
        // The slices must be filled before render is called, since the unit takes its input from
        // them. A source that has ended fills in silence, so inputs of different lengths can run
        // together.
        mainInput.read(size_t(n), mainSlice);
        sideInput.read(size_t(n), sideSlice);
        if (!unit.render(n, left.data(), right.data())) {
            error = unit.error();
            return false;
        }
        // The callback can stop the render by returning false, with its own message in error.
        if (!slice(left.data(), right.data(), pos, n, error)) return false;
    }
    return true;
}

// The decibels by which the output would have to be lower not to reach its limit, measured by a
// second render with the dry and wet levels lowered (they scale the output linearly); NaN when it
// cannot be measured.
double decibelsOverLimit(const TRender& r, const std::vector<TSetting>& settings, size_t frames) {
    if (r.o->input == "-" || r.o->sidechain == "-") return NAN; // standard input cannot be read twice
    // A new unit, with its inputs reopened from the start: the first one carries the voices and
    // fades of the render just done, and the sources have been read to their end. Setup, sound and
    // settings follow in the same order as in main, so the two passes differ only in level.
    THostUnit unit(r.o->plugin);
    TAudioSource mainInput, sideInput;
    std::vector<std::vector<float>> mainSlice, sideSlice;
    std::string error;
    if (!openPassInputs(r, mainInput, sideInput, error) || !setUpUnit(unit, r, mainSlice, sideSlice, error) ||
        !applySound(unit, r, error))
        return NAN;
    for (const TSetting& s : settings)
        unit.setParameter(s.tag, s.value);
    // The same decibels off both knobs, as far as both can go while they are not off.
    double lower = 40;
    const float dry = unit.getParameter(DRY_VOLUME_TAG), wet = unit.getParameter(WET_VOLUME_TAG);
    // A knob spans 60 dB over 0..1, so one at 0.5 can fall by about 29.99 dB and land at 0.0002,
    // just above the 0.0001 under which it counts as off. The lower knob sets the limit for both,
    // because unequal steps would change the mix of dry and wet; 40 dB is the most taken off.
    for (float v : {dry, wet})
        if (v >= 0.0001f) lower = std::min(lower, LEVEL_KNOB_DECIBELS * (double(v) - 0.0002));
    // With less than 3 dB of room the measurement is given up.
    if (lower < 3) return NAN;
    // A knob that is off stays untouched; subtracting from it would go below zero.
    for (auto [tag, v] : {std::pair<int, float>{DRY_VOLUME_TAG, dry}, {WET_VOLUME_TAG, wet}})
        if (v >= 0.0001f) unit.setParameter(tag, float(double(v) - lower / LEVEL_KNOB_DECIBELS));
    float peak = 0;
    const bool rendered = renderFrames(
        unit, r, mainInput, sideInput, mainSlice, sideSlice, frames,
        [&](const float* l, const float* rr, size_t, int n, std::string&) {
            for (int i = 0; i < n; ++i)
                peak = std::max({peak, std::fabs(l[i]), std::fabs(rr[i])});
            return true;
        },
        error);
    // A silent pass has no level to take a logarithm of, and one that still reaches the limit is
    // clipped itself, so its peak says nothing about the true one.
    if (!rendered || !(peak > 0) || peak >= OUTPUT_LIMIT) return NAN;
    // The 40 dB or less taken off are added back. If the lowered pass peaks at 0.0141, that is 37
    // dB under the limit, so at full level the sound was about 3 dB over it.
    return 20.0 * std::log10(double(peak) / double(OUTPUT_LIMIT)) + lower;
}

} // namespace

// Runs in stages that must keep their order: parse the options, open and check all inputs, fix the
// render's length, check the outputs against the inputs, set up the unit with its sound, create
// the temporary outputs, render, commit, report. Nothing is put in an output's place before
// commitOutputs, so an earlier error return leaves existing targets as they were; only a stream to
// standard output has already gone out by then.
int main(int argc, char** argv) {
    installCleanupOnSignals();
    TOptions o;
    std::string error;
    if (!parseOptions(argc, argv, o, error)) return usageError(error);
    // Help, version and the preset list are answered before any input or the plug-in is looked at,
    // so they work without either.
    if (o.help) {
        std::fputs(usageText(DEMO_PRESET).c_str(), stdout);
        return EXIT_DONE;
    }
    if (o.version) {
        std::printf("merivox-host %s\n", MERIVOX_HOST_VERSION);
        return EXIT_DONE;
    }
    if (o.listPresets) {
        printSoundFolders(hostSoundFolders(), stdout);
        return EXIT_DONE;
    }
    TRender r;
    r.o = &o;
    r.demo =
        !o.listParameters && o.input.empty() && o.sidechain.empty() && o.midiFile.empty() && o.notes.empty();
    const bool snapshot = !o.snapshot.empty();
    // A snapshot alone writes no audio; together with -o it writes both. This has to be settled
    // before the next line gives an empty output its default name, or each snapshot would also
    // leave a WAV file.
    const bool writeAudio = !o.listParameters && (!snapshot || !o.output.empty());
    if (o.output.empty()) o.output = r.demo ? "merivox-demo.wav" : "merivox-out.wav";
    const bool toStandardOutput = writeAudio && o.output == "-";
    // The summary goes where the audio does not.
    std::FILE* report = toStandardOutput ? stderr : stdout;
    const int scaleIndex = o.scale < 0 ? 0 : o.scale;
    // The option wins over the environment variable, and that over the path built into the
    // program.
    if (o.plugin.empty())
        o.plugin = std::getenv("MERIVOX_PLUGIN") ? std::getenv("MERIVOX_PLUGIN") : MERIVOX_PLUGIN_PATH;
    // Replaced this early so that the checks on outputs further down test the name that will
    // really be written.
    if (!o.savePreset.empty()) o.savePreset = presetFileName(o.savePreset);

    // Every input is opened and checked before the unit is touched; audio is read slice by slice.
    std::vector<TNamedInput> inputs;
    TAudioSource mainInput, sideInput;
    // The --rate value holds only while no audio input is given; either input overrides it below.
    r.rate = o.rate;
    std::string modulatorSource;
    if (!o.input.empty()) {
        if (!openAudioInput("-i", o.input, mainInput, inputs, error)) return processingError(error);
        r.rate = mainInput.sampleRate();
    }
    if (!o.sidechain.empty()) {
        if (!openAudioInput("-s", o.sidechain, sideInput, inputs, error)) return processingError(error);
        // One unit renders at one rate, so two inputs must agree exactly. A side chain on its own
        // sets the rate itself.
        if (!o.input.empty() && sideInput.sampleRate() != r.rate)
            return processingError(quoted("-s", o.sidechain) + " is at " +
                                   std::to_string(long(sideInput.sampleRate())) + " Hz and " +
                                   quoted("-i", o.input) + " at " + std::to_string(long(r.rate)) +
                                   " Hz: the host does not resample; give both at one rate");
        r.rate = sideInput.sampleRate();
    }
    if (o.rateGiven && (!o.input.empty() || !o.sidechain.empty()))
        warn("--rate is not used: the render runs at the input's rate, " + std::to_string(long(r.rate)) +
             " Hz");
    if (!o.midiFile.empty()) {
        TFileId id;
        if (!checkInputFile("-m", o.midiFile, id, error)) return processingError(error);
        if (!readMidiFile(o.midiFile, r.midi, error))
            return processingError(quoted("-m", o.midiFile) + ": " + error);
        inputs.push_back({"-m", o.midiFile, id});
    }
    // Notes from the command line join the events of the MIDI file in one list, which is sorted
    // once all are in.
    for (const std::string& spec : o.notes)
        if (!parseNoteSpec(spec, r.midi, error)) return usageError(quoted("-n", spec) + ": " + error);
    // Only checked and recorded here; applySound restores it once the unit is initialised.
    if (!o.loadState.empty()) {
        TFileId id;
        if (!checkInputFile("--load-state", o.loadState, id, error)) return processingError(error);
        inputs.push_back({"--load-state", o.loadState, id});
    }
    if (r.demo) {
        r.demoPhrase = makeDemoModulator(r.rate, modulatorSource);
        // The chords are fitted to the phrase's actual length, which depends on whether espeak-ng
        // or the vowels supplied it.
        r.midi = makeDemoChords(double(r.demoPhrase.frames()) / r.rate);
        mainInput.assign(r.demoPhrase);
    }
    // An alias: findPresetSound fills in r.presetPath through it, and applySound reads that in
    // both passes.
    std::string& presetPath = r.presetPath;
    std::string presetFolder;
    // The demo picks its own preset only when neither a preset nor a state was asked for. Not
    // finding it is just a warning, while a preset named by the user must exist.
    if (r.demo && o.preset.empty() && o.loadState.empty()) {
        bool usage = false;
        if (findPresetSound(DEMO_PRESET, r.preset, presetPath, presetFolder, usage, error)) {
            o.preset = DEMO_PRESET;
            r.hasPreset = true;
        } else {
            warn(std::string("the demo plays the unit's default sound: \"") + DEMO_PRESET +
                 "\" is not found (" + error + ")");
        }
    } else if (!o.preset.empty()) {
        bool usage = false;
        // The usage flag tells which exit status a failed search deserves: a bad request or a
        // failure to read.
        if (!findPresetSound(o.preset, r.preset, presetPath, presetFolder, usage, error))
            return usage ? usageError(quoted("--preset", o.preset) + ": " + error)
                         : processingError(quoted("--preset", o.preset) + ": " + error);
        r.hasPreset = true;
    }
    if (r.hasPreset) {
        TFileId id;
        // The preset's file counts as an input, so --save-preset cannot overwrite the sound being
        // loaded, not even with --force.
        if (fileIdOf(presetPath, id)) inputs.push_back({"--preset", presetPath, id});
    }
    {
        TFileId id;
        if (!checkInputFile("--plugin", o.plugin, id, error)) return processingError(error);
        // The plug-in is listed as an input too, which keeps outputs from replacing it.
        inputs.push_back({"--plugin", o.plugin, id});
    }
    // Both renderFrames and the use of r.midi.back() as the last event below depend on time order.
    sortMidi(r.midi);
    // A MIDI-only render gets one silent main channel.
    r.mainChannels = std::max(std::min(mainInput.channels(), 2), 1);
    r.sideChannels = std::min(sideInput.channels(), 2);

    // The render's length, and the end of what it plays.
    const double inputsEnd = std::max(double(mainInput.frames()), double(sideInput.frames())) / r.rate;
    double contentEnd = inputsEnd;
    if (!r.midi.empty() && r.midi.back().seconds > contentEnd) {
        // Checked before anything is allocated: a far note or a slow tempo would otherwise ask for hours.
        if (o.length < 0 && !(r.midi.back().seconds + TAIL_SECONDS <= MAX_RENDER_SECONDS)) {
            const std::string message =
                "the notes and MIDI events would render " +
                secondsText(r.midi.back().seconds + TAIL_SECONDS) +
                " seconds, more than the 3600 a render may last (--length renders a part)";
            // Notes typed on the command line make this a usage error; if all events come from a
            // file, it is a processing error.
            return o.notes.empty() ? processingError(message) : usageError(message);
        }
        contentEnd = r.midi.back().seconds;
    }
    // Without --length, a 10-second input whose last event is at 12 seconds renders 14 seconds:
    // the content plus the two-second tail.
    const double seconds = o.length > 0 ? o.length : contentEnd + (r.demo ? DEMO_TAIL_SECONDS : TAIL_SECONDS);
    r.total = size_t(seconds * r.rate);
    // The conversion drops fractions of a frame, so 0.00001 seconds at 44100 Hz, or 0.44 frames,
    // comes to nothing and is refused.
    if (r.total == 0)
        return usageError("--length: " + numberText(seconds) + " seconds is less than one frame at " +
                          std::to_string(long(r.rate)) + " Hz");
    const double renderedSeconds = double(r.total) / r.rate;
    // By default the snapshot shows the moment the content ends, before the tail, or the end of
    // the render where --length cuts it short.
    const double moment = o.snapshotAt >= 0 ? o.snapshotAt : std::min(contentEnd, renderedSeconds);
    if (snapshot && moment > renderedSeconds)
        return usageError("--snapshot-at: " + numberText(moment) + " s is after the end of the render, " +
                          numberText(renderedSeconds) + " s");
    if (writeAudio && audioContainerFor(o.output) != SF_FORMAT_FLAC) {
        const int bytes =
            o.sampleFormat == TSampleFormat::pcm16 ? 2 : (o.sampleFormat == TSampleFormat::pcm24 ? 3 : 4);
        // The product is formed in 64 bits, always for two channels. An hour at 192000 Hz is
        // 691,200,000 frames: as 24-bit samples 4,147,200,000 bytes, which fits, as 32-bit floats
        // 5,529,600,000, which does not. FLAC is exempt from this limit.
        if ((unsigned long long)r.total * 2ull * unsigned(bytes) > MAX_RIFF_DATA_BYTES)
            return usageError(quoted("-o", o.output) +
                              ": the render is too long for a WAV or AIFF file (4 GiB); write .flac, 16-bit "
                              "samples or a shorter --length");
    }

    // No output may be an input or another output.
    struct TWanted {
        const char* option;
        std::string path;
    };
    // Lists just the outputs that become files; standard output is checked separately, and listing
    // parameters writes none.
    std::vector<TWanted> wanted;
    if (writeAudio && !toStandardOutput) wanted.push_back({"-o", o.output});
    if (!o.listParameters) {
        if (!o.saveState.empty()) wanted.push_back({"--save-state", o.saveState});
        if (!o.savePreset.empty()) wanted.push_back({"--save-preset", o.savePreset});
        if (snapshot) wanted.push_back({"--snapshot", o.snapshot});
    }
    if (toStandardOutput) {
        if (isatty(STDOUT_FILENO))
            return usageError("-o -: standard output is a terminal, not a file or a pipe");
        TFileId id;
        // Matched by file identity, since a redirected standard output has no name here to
        // compare.
        if (fileIdOf(STDOUT_FILENO, id))
            for (const TNamedInput& in : inputs)
                if (in.id == id)
                    return usageError("-o -: standard output is the file of " + quoted(in.option, in.path) +
                                      ", which the render would replace");
    }
    for (size_t i = 0; i < wanted.size(); ++i) {
        TFileId id;
        const bool exists = fileIdOf(wanted[i].path, id);
        // Identity, not spelling, decides, so a.wav and ./a.wav count as the same file.
        if (exists)
            for (const TNamedInput& in : inputs)
                if (in.id == id)
                    return usageError(quoted(wanted[i].option, wanted[i].path) + " is the file of " +
                                      quoted(in.option, in.path) + ": an output never replaces an input");
        std::error_code ec;
        // Each pair of outputs is compared once. When both exist their identities decide;
        // otherwise their normalised paths do, as a file not yet created has no identity. That way
        // x.wav and ./x.wav clash even before either is there.
        for (size_t j = 0; j < i; ++j) {
            TFileId other;
            const bool same = exists && fileIdOf(wanted[j].path, other)
                                  ? other == id
                                  : std::filesystem::weakly_canonical(wanted[i].path, ec) ==
                                        std::filesystem::weakly_canonical(wanted[j].path, ec);
            if (same)
                return usageError(quoted(wanted[i].option, wanted[i].path) + " and " +
                                  quoted(wanted[j].option, wanted[j].path) +
                                  " are one file: give each its own");
        }
        if (std::string(wanted[i].option) == "--save-preset" && exists && !o.force)
            return usageError(quoted("--save-preset", o.savePreset) +
                              ": the file exists; give --force to replace it");
    }

    // The snapshot's preferences are in place before the plug-in is loaded; they outlive the unit.
    TPrivatePreferences privatePreferences;
    if (snapshot && !privatePreferences.create(scaleIndex, error)) return processingError(error);

    // Declared after privatePreferences on purpose: locals are destroyed in reverse order, so the
    // unit goes first and the preferences it was loaded with last.
    THostUnit unit(o.plugin);
    if (!unit.ok()) return processingError(unit.error());
    std::vector<std::vector<float>> mainSlice, sideSlice;
    if (!setUpUnit(unit, r, mainSlice, sideSlice, error)) return processingError(error);
    // Read while the unit is fresh: its values are the defaults.
    TParameterTable parameters(unit);
    if (!applySound(unit, r, error)) return processingError(error);
    // All settings are resolved before the first is applied, so a mistake in a later --set stops
    // the run with none of them set.
    std::vector<TSetting> settings;
    for (const std::string& s : o.sets) {
        TSetting setting;
        if (!parameters.resolve(s, setting, error)) return usageError(error);
        settings.push_back(setting);
    }
    // Set after the state and preset, so they override both; of two settings for one parameter the
    // later one stays.
    for (const TSetting& s : settings)
        if (!unit.setParameter(s.tag, s.value)) return processingError(unit.error());
    // Leaves before any output is created, so there is nothing to drop.
    if (o.listParameters) {
        parameters.list(stdout);
        return EXIT_DONE;
    }

    // What the sound's mode needs and what it leaves unused.
    const std::string mode = unit.displayText(MODE_TAG, unit.getParameter(MODE_TAG));
    const bool inputCarrier = mode == INPUT_CARRIER_MODE;
    // Kept past the warning here, so that the final message about a silent output can repeat the
    // cause.
    std::string silenceReason;
    if (o.input.empty() && !r.demo) {
        silenceReason = "there is no main input (-i): every mode takes its modulator from it";
        warn(silenceReason + ", so the output will be silent");
    } else if (inputCarrier && o.sidechain.empty()) {
        silenceReason = std::string("the \"") + INPUT_CARRIER_MODE +
                        "\" mode takes its carrier from the side chain (-s), which is not given";
        warn(silenceReason + ": the output will be silent");
    }
    if (!o.sidechain.empty() && !inputCarrier)
        warn(quoted("-s", o.sidechain) + " is not used: the sound plays in the \"" + mode +
             "\" mode; only \"" + INPUT_CARRIER_MODE + "\" takes the side chain");

    // Every output is created (as a temporary file beside its target) before the render starts.
    std::vector<std::unique_ptr<TOutputFile>> files;
    // These point into files, which owns the objects. Each sits behind a unique_ptr, so its
    // address holds while the vector grows.
    TOutputFile* audioFile = nullptr;
    TOutputFile *stateFile = nullptr, *presetFile = nullptr, *snapshotFile = nullptr;
    for (const TWanted& w : wanted) {
        files.push_back(std::make_unique<TOutputFile>());
        if (!files.back()->open(w.option, w.path, error)) return processingError(error);
        const std::string option = w.option;
        TOutputFile* f = files.back().get();
        if (option == "-o")
            audioFile = f;
        else if (option == "--save-state")
            stateFile = f;
        else if (option == "--save-preset")
            presetFile = f;
        else
            snapshotFile = f;
    }
    TAudioSink output;
    if (audioFile && !output.open(*audioFile, r.rate, 2, o.sampleFormat, error))
        return processingError(error);
    // A stream cannot go back to correct its header, so the exact frame count has to be known now;
    // a file's header is completed by finish.
    if (toStandardOutput &&
        !output.openStream(STDOUT_FILENO, "-o -", r.total, r.rate, 2, o.sampleFormat, error))
        return processingError(error);
    // The sound as it stands now, before the render.
    TSound saved;
    if (presetFile) {
        // The sound is named after its file, without folder and extension.
        const std::string name = std::filesystem::path(o.savePreset).stem().string();
        if (!presetFromUnit(unit, name, saved, error) || !presetFile->writeAll(formatSound(saved), error))
            return processingError(error);
    }

    TEditorSnapshot editor;
    // Anything other than "back" shows the front.
    if (snapshot && !editor.open(unit, scaleIndex, o.side != "back", moment, error))
        return processingError(error);
    int snapshotWidth = 0, snapshotHeight = 0;
    bool captured = false;

    float peak = 0;
    size_t clipped[2] = {0, 0};
    // The last frame at the limit; it tells the measuring pass at the end how far it has to
    // render.
    size_t lastClip = 0;
    // Shown only on a terminal and for renders of more than five seconds.
    TProgress progress(!o.quiet && isatty(STDERR_FILENO) && r.total > size_t(r.rate * 5));
    const bool rendered = renderFrames(
        unit, r, mainInput, sideInput, mainSlice, sideSlice, r.total,
        [&](const float* left, const float* right, size_t pos, int n, std::string& err) {
            // A failed write ends the render through err, and main then returns before the commit.
            if (writeAudio && !output.write({left, right}, size_t(n), err)) return false;
            for (int i = 0; i < n; ++i) {
                const float a = std::fabs(left[i]), b = std::fabs(right[i]);
                peak = std::max({peak, a, b});
                if (a >= OUTPUT_LIMIT || b >= OUTPUT_LIMIT) lastClip = pos + size_t(i);
                clipped[0] += a >= OUTPUT_LIMIT;
                clipped[1] += b >= OUTPUT_LIMIT;
            }
            if (snapshot) {
                // The time at the slice's end, as its audio has been rendered by now. The snapshot
                // can therefore only be taken on slice boundaries, at the first one the editor
                // reports as due.
                const double at = double(pos + size_t(n)) / r.rate;
                editor.advance(at);
                if (editor.due(at)) {
                    std::string png;
                    if (!editor.capture(png, err) || !snapshotFile->writeAll(png, err)) return false;
                    captured = true;
                    // The PNG's header gives its size.
                    if (png.size() > 24)
                        for (int k = 0; k < 4; ++k) {
                            // Four bytes, highest first: 0, 0, 3, 32 give 3 * 256 + 32 = 800. The
                            // width starts at byte 16 and the height at byte 20.
                            snapshotWidth =
                                snapshotWidth * 256 + static_cast<unsigned char>(png[16 + size_t(k)]);
                            snapshotHeight =
                                snapshotHeight * 256 + static_cast<unsigned char>(png[20 + size_t(k)]);
                        }
                    editor.release();
                }
            }
            // pos is a multiple of the block, so the quotient is the slice's number and the line
            // is redrawn once in 64 slices.
            if ((pos / size_t(o.block)) % 64 == 0) progress.draw(double(pos), double(r.total));
            return true;
        },
        error);
    if (!rendered) return processingError(error);
    progress.end();
    // The run fails here, before the commit, so the still empty snapshot file does not replace an
    // existing one.
    if (snapshotFile && !captured)
        return processingError(quoted("--snapshot", o.snapshot) + ": the editor was not drawn");
    editor.release();
    // The file must be completed while it is still temporary, so that the commit puts a finished
    // one in place.
    if (writeAudio && !output.finish(error)) return processingError(error);
    if (stateFile) {
        std::string bytes;
        // Taken after the render, so it holds the unit as the render left it, unlike the saved
        // preset, which was taken before.
        if (!unit.stateBytes(bytes))
            return processingError(quoted("--save-state", o.saveState) + ": " + unit.error());
        if (!stateFile->writeAll(bytes, error)) return processingError(error);
    }
    std::vector<TOutputFile*> outputs;
    for (auto& f : files)
        outputs.push_back(f.get());
    // All outputs are committed in one call, once each has its full content; a failure in any of
    // them up to here commits none.
    if (!commitOutputs(outputs, error)) return processingError(error);

    for (const auto* source : {&mainInput, &sideInput})
        if (source->missingFrames() > 0)
            warn("an input ended " + countText(source->missingFrames()) +
                 " frames before its header said; read as silence");

    if (!o.quiet) {
        // The preset is named ahead of the state because applySound applies it last.
        if (r.hasPreset)
            std::fprintf(report, "merivox-host: sound \"%s\" (%s)\n", soundDisplayName(r.preset.name).c_str(),
                         presetFolder.empty()
                             ? ("from '" + presetPath + "'").c_str()
                             : ("folder \"" + presetFolder + "\", '" + presetPath + "'").c_str());
        else if (!o.loadState.empty())
            std::fprintf(report, "merivox-host: sound from the state in '%s'\n", o.loadState.c_str());
        else
            std::fprintf(report, "merivox-host: the unit's default sound\n");
        for (const TSetting& s : settings)
            std::fprintf(report, "merivox-host: set %s to %s\n", parameters.describe(s.tag).c_str(),
                         unit.displayText(s.tag, s.value).c_str());
        if (r.demo) std::fprintf(report, "merivox-host: demo modulator: %s\n", modulatorSource.c_str());
        if (writeAudio) {
            char level[64];
            // Handled first because the logarithm of a zero peak is minus infinity.
            if (silentIn(peak, o.sampleFormat))
                std::snprintf(level, sizeof level, "silent");
            else
                std::snprintf(level, sizeof level, "peak %.1f dBFS", 20.0 * std::log10(peak));
            std::fprintf(report, "merivox-host: wrote %s (%.1f s, %.0f Hz, stereo, %s, %s)\n",
                         toStandardOutput ? "the audio to standard output" : ("'" + o.output + "'").c_str(),
                         renderedSeconds, r.rate, formatText(o.sampleFormat), level);
        }
        if (snapshotFile)
            std::fprintf(report, "merivox-host: wrote the snapshot '%s' (%d x %d, at %.2f s)\n",
                         o.snapshot.c_str(), snapshotWidth, snapshotHeight, moment);
        if (stateFile) std::fprintf(report, "merivox-host: wrote the state '%s'\n", o.saveState.c_str());
        if (presetFile)
            std::fprintf(report, "merivox-host: wrote the sound \"%s\" to '%s'\n", saved.name.c_str(),
                         o.savePreset.c_str());
    }
    // Like the clipping warning below, this one is given even with --quiet, which only drops the
    // summary and the progress line.
    if (writeAudio && silentIn(peak, o.sampleFormat))
        warn("the output is silent" + (silenceReason.empty() ? std::string() : ": " + silenceReason));
    if (writeAudio && clipped[0] + clipped[1] > 0) {
        // Renders again, but only up to the last frame that reached the limit, since nothing after
        // it can need a lower level. This costs time only when the output was clipped.
        const double over = decibelsOverLimit(r, settings, lastClip + 1);
        char gain[160] = "";
        // When the measurement gave NaN, gain stays empty and the warning goes out without advice.
        if (std::isfinite(over))
            std::snprintf(gain, sizeof gain,
                          "; %.1f dB less level (e.g. Wet Volume and Dry Volume) would avoid it",
                          std::ceil(over * 10.0 + 0.01) / 10.0);
        warn(countText(clipped[0] + clipped[1]) + " samples reached the output's limit of +-0.999 (left " +
             countText(clipped[0]) + ", right " + countText(clipped[1]) + "): the output is clipped" + gain);
    }
    return EXIT_DONE;
}
