// Parsing and checking the command line, and the help text.
#include "options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>

#include "snapshot.h"

namespace {

// Holds the help text and turns the command line into a TOptions. parseOptions works in two
// passes: a loop stores each argument through tables that map a spelling to its field, then a run
// of checks looks at ranges and at options that depend on each other, so the order in which
// options are typed does not matter there. The first problem ends the parse with one message in
// error. usageText puts the demo's preset name into the help where the placeholder stands.
constexpr char USAGE[] = R"(usage: merivox-host [options]

Renders audio through the Merivox plug-in into a stereo file. Given none of -i, -s, -m and -n, it
renders the built-in demo: a spoken phrase (espeak-ng when installed, else a sung vowel sequence)
vocoded by a chord progression on the built-in synthesizer, in the sound "%DEMO%" unless
--preset or --load-state says otherwise. Every vocoder mode takes its modulator from the main
input: notes without -i render silence, and the host says so.

Inputs
  -i, --input FILE        main input (the modulator): WAV, AIFF or FLAC, mono or stereo, at 1000
                          to 192000 Hz; - reads standard input
  -s, --sidechain FILE    side-chain input at the main input's rate (no resampling): the carrier
                          of the "Vocoder Input Carrier" mode, unused in the other modes
  -m, --midi FILE         play a standard MIDI file (format 0 or 1)
  -n, --note SPEC         play a note: NOTE[:VELOCITY[:START[:LENGTH]]], e.g. A2:100:0:2; NOTE is
                          0..127 or a name, octaves counted as on the editor's keyboard (C3 = 60,
                          C-2 = 0, G8 = 127); VELOCITY 1..127 (default 100); START and LENGTH
                          in seconds (defaults 0 and 1); may be repeated
      --tempo BPM         the host's tempo (default 120)
      --play              report the host transport as playing
      --rate HZ           sample rate without an input file, 1000 to 192000 (default 44100)
      --length SECONDS    render length, above 0 and at most 3600 (default: to the end of the
                          inputs and notes, plus two seconds; half a second after the demo)
      --block FRAMES      host slice size, 1 to 8192 (default 512)

The sound
      --load-state FILE   restore the unit's state (as --save-state wrote it) before rendering
      --preset NAME|PATH  play a stored sound: a factory or user preset by name (case and blanks
                          around it ignored; a unique beginning is enough), or a sound file by
                          its path (one with a '/' or ending .mvp); after --load-state
  -p, --set NAME=VALUE    set a parameter, after --load-state and --preset; NAME is its name as
                          --list-parameters shows it (case and blanks around it ignored) or its
                          tag number (the only way to a tag without a name); VALUE is a number
                          from 0 to 1, or a value as the parameter shows it, read as the editor's
                          "Set to Value" reads a typed value, e.g. --set "Dry Volume=-6 dB" or
                          --set "Vocoder Bands=16 Bands"; may be repeated

Outputs (all are checked before rendering starts; either all are written, or no target changes)
  -o, --output FILE       the audio: .wav, .aiff or .flac, always stereo; - writes WAV to standard
                          output, a file or a pipe (default: merivox-demo.wav for the demo, else
                          merivox-out.wav)
      --sample-format F   the output's samples: 16 or 24 (bit integers) or 32f (32-bit float, not
                          in FLAC); default 24
      --save-state FILE   save the unit's state after rendering
      --save-preset FILE  save the sound (after --load-state, --preset and --set) as a sound file
                          named after FILE (.mvp added when missing), which --preset and the
                          editor's preset menu load; an existing file is replaced only with --force
      --force             let --save-preset replace an existing file
      --snapshot FILE.png open the editor as a host shows it, tick it along the render, and write
                          the whole editor as a PNG (the audio is written only when -o is given)
      --snapshot-at SECONDS  the moment of the render the snapshot shows (default: the end of the
                          last input or note, for the demo the end of its phrase); the 2.6
                          seconds before it render in real time, so that meters and displays
                          show what a user sees then
      --scale PERCENT     the snapshot's screen size: 100, 125, 150 or 200 (default 100); the size
                          stored in your preferences is left as it is
      --side SIDE         the side of the editor in the snapshot: front (default) or back
An output is never written over an input (-i, -s, -m, --load-state, --preset) or another output; a
symbolic link is written through to its file, which keeps its permissions; a file you may not
write is refused. SIGINT, SIGTERM and SIGHUP leave every target as it was.

Information
      --list-parameters   list every parameter: tag, name, value (after --load-state, --preset
                          and --set), default and, for a parameter of named options, its options,
                          tab-separated; then stop without rendering or writing anything
      --list-presets      list the preset folders and their sounds, damaged ones with the
                          reason, and how many the editor's menu leaves out; then stop
      --plugin FILE       the plug-in's shared object (default: the one built with this host)
  -q, --quiet             no progress line (shown on a terminal for renders over five seconds,
                          with the time taken and an estimate of the rest) and no summary;
                          warnings and errors still show
      --version           the host's version
  -h, --help              this text

The summary names the sound played and every file written; warnings name samples at the output's
limit (+-0.999), with the lower level that avoids them, and a silent output.
Exit status: 0 when every output was written; 1 when a file could not be read or written or the
render failed; 2 when the command line is wrong (an unknown option, a bad value, a name that
matches nothing, an output that is also an input).
)";

bool parseNumber(const std::string& text, double& out) {
    errno = 0;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // An empty text needs its own test: strtod converts nothing, leaves end on the terminating
    // zero and sets no error that can be relied on, so it would pass as 0. The *end test refuses
    // trailing characters as in "48k", and isfinite refuses "inf" and "nan", so later range checks
    // never meet them.
    return !text.empty() && errno == 0 && end && *end == 0 && std::isfinite(out);
}

bool endsWithIgnoringCase(const std::string& text, const std::string& end) {
    if (text.size() < end.size()) return false;
    for (size_t i = 0; i < end.size(); ++i) {
        const char a = text[text.size() - end.size() + i];
        // Only text is lowered, so end must be given in lower case: "Shot.PNG" matches ".png", but
        // nothing would match ".PNG". Just A to Z are folded, whatever the locale.
        if ((a >= 'A' && a <= 'Z' ? char(a - 'A' + 'a') : a) != end[i]) return false;
    }
    return true;
}

// Gives the error messages one form, such as --scale '110', with the value shown as it was typed.
std::string quoted(const std::string& option, const std::string& value) {
    return option + " '" + value + "'";
}

} // namespace

std::string usageText(const std::string& demoPreset) {
    std::string usage = USAGE;
    // Replaces the first placeholder only, 6 being its length. The text must keep it: without it
    // find returns npos and replace throws std::out_of_range.
    usage.replace(usage.find("%DEMO%"), 6, demoPreset);
    return usage;
}

// Values go straight into o as they are read, so after a false return o is partly filled and only
// error is of use. An option given twice keeps its last value, except those in lists, which add
// up.
bool parseOptions(int argc, char** argv, TOptions& o, std::string& error) {
    // Both spellings of an option point at the same field, so the code after the loop need not
    // know which was typed. A new option that takes plain text needs only a line here and its
    // help, but it then also falls under the file name check near the end.
    const std::map<std::string, std::string*> texts = {{"-i", &o.input},
                                                       {"--input", &o.input},
                                                       {"-s", &o.sidechain},
                                                       {"--sidechain", &o.sidechain},
                                                       {"-o", &o.output},
                                                       {"--output", &o.output},
                                                       {"-m", &o.midiFile},
                                                       {"--midi", &o.midiFile},
                                                       {"--load-state", &o.loadState},
                                                       {"--save-state", &o.saveState},
                                                       {"--plugin", &o.plugin},
                                                       {"--snapshot", &o.snapshot},
                                                       {"--side", &o.side},
                                                       {"--preset", &o.preset},
                                                       {"--save-preset", &o.savePreset}};
    const std::map<std::string, std::vector<std::string>*> lists = {
        {"-n", &o.notes}, {"--note", &o.notes}, {"-p", &o.sets}, {"--set", &o.sets}};
    const std::map<std::string, double*> numbers = {{"--tempo", &o.tempo},
                                                    {"--rate", &o.rate},
                                                    {"--length", &o.length},
                                                    {"--snapshot-at", &o.snapshotAt}};
    const std::map<std::string, bool*> switches = {
        {"-h", &o.help},           {"--help", &o.help},
        {"-q", &o.quiet},          {"--quiet", &o.quiet},
        {"--play", &o.play},       {"--list-presets", &o.listPresets},
        {"--version", &o.version}, {"--list-parameters", &o.listParameters},
        {"--force", &o.force}};
    // Keyed by the spelling typed, so -o and --output are separate entries. The checks that ask
    // for a single option by name use ones with just one spelling; an option with a short form
    // would need both looked up.
    std::map<std::string, bool> given;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i], value;
        bool hasValue = false;
        // Only long options take a value after '=', and the first '=' splits: --set=Dry Volume=-6
        // dB becomes --set with the value "Dry Volume=-6 dB". Written as -p=..., the argument
        // stays whole and ends as an unknown option.
        if (arg.rfind("--", 0) == 0 && arg.find('=') != std::string::npos) {
            value = arg.substr(arg.find('=') + 1);
            arg = arg.substr(0, arg.find('='));
            hasValue = true;
        }
        // Fetches the value of the current option, from behind its '=' or from the following
        // argument. In the second case it advances the loop's own i, so the value is not read as
        // an option afterwards; call it once for each value wanted.
        auto next = [&](std::string& out) {
            if (hasValue) {
                out = value;
                return true;
            }
            if (i + 1 >= argc) {
                error = "option " + arg + " needs a value (see --help)";
                return false;
            }
            // Taken as it stands even with a leading dash, which is what lets "-i -" and negative
            // numbers through. It also means that "-i -s" reads "-s" as the file name.
            out = argv[++i];
            return true;
        };
        given[arg] = true;
        if (auto b = switches.find(arg); b != switches.end()) {
            // A switch can only be turned on: --play=0 is refused here, not read as off.
            if (hasValue) {
                error = "option " + arg + " takes no value";
                return false;
            }
            *b->second = true;
        } else if (auto t = texts.find(arg); t != texts.end()) {
            if (!next(*t->second)) return false;
        } else if (auto l = lists.find(arg); l != lists.end()) {
            std::string v;
            if (!next(v)) return false;
            // Notes and settings are kept as typed and in the order given; this function does not
            // look into their text.
            l->second->push_back(v);
        } else if (auto n = numbers.find(arg); n != numbers.end()) {
            std::string v;
            if (!next(v)) return false;
            // Only the form of the number is checked here. Ranges wait until after the loop, where
            // --help can still pass them by.
            if (!parseNumber(v, *n->second)) {
                error = quoted(arg, v) + ": not a number";
                return false;
            }
            // The value alone cannot tell a typed --rate 44100 from the default of the same size.
            if (arg == "--rate") o.rateGiven = true;
        } else if (arg == "--scale") {
            std::string v;
            double percent = 0;
            if (!next(v)) return false;
            // The fraction test comes before the cast, which would otherwise cut 125.5 down to 125
            // and accept it.
            if (!parseNumber(v, percent) || percent != std::floor(percent) ||
                snapshotScaleIndex(int(percent)) < 0) {
                error = quoted(arg, v) + ": the scale is 100, 125, 150 or 200";
                return false;
            }
            // Keeps the index, not the percentage. The --snapshot check below takes any value from
            // 0 up to mean that --scale was given.
            o.scale = snapshotScaleIndex(int(percent));
        } else if (arg == "--block") {
            std::string v;
            double b = 0;
            if (!next(v)) return false;
            // With the range and the whole number settled here, the cast to int below loses
            // nothing.
            if (!parseNumber(v, b) || b != std::floor(b) || b < 1 || b > 8192) {
                error = quoted(arg, v) + ": the slice is a whole number of frames from 1 to 8192";
                return false;
            }
            o.block = int(b);
        } else if (arg == "--sample-format") {
            std::string v;
            if (!next(v)) return false;
            // Compared as text, so "24.0" and "32F" are refused.
            if (v == "16")
                o.sampleFormat = TSampleFormat::pcm16;
            else if (v == "24")
                o.sampleFormat = TSampleFormat::pcm24;
            else if (v == "32f")
                o.sampleFormat = TSampleFormat::float32;
            else {
                error = quoted(arg, v) + ": the sample format is 16, 24 or 32f";
                return false;
            }
        } else {
            error = "unknown option '" + arg + "' (see --help)";
            return false;
        }
    }
    // Help and version skip the checks below, so "--rate 5 --help" still succeeds. Errors found in
    // the loop have already returned: an unknown option wins over --help.
    if (o.help || o.version) return true;
    // Applies to the default as well as to a typed tempo; there is no upper limit here.
    if (!(o.tempo > 0)) {
        error = "--tempo: the tempo is above 0 beats a minute";
        return false;
    }
    // Both limits are themselves allowed. The message and the help text spell the numbers out, so
    // a change to MIN_RATE or MAX_RATE has to be carried into both.
    if (o.rate < MIN_RATE || o.rate > MAX_RATE) {
        error = "--rate: the sample rate is from 1000 to 192000 Hz";
        return false;
    }
    // Checked only when typed, because without --length the help promises a length taken from the
    // inputs and notes, and the field's starting value need not lie in this range.
    if (given["--length"] && !(o.length > 0 && o.length <= MAX_RENDER_SECONDS)) {
        error = "--length: the render length is above 0 and at most 3600 seconds";
        return false;
    }
    // Goes by given, not by whether side is empty, so "--side=" is refused too.
    if (given["--side"] && o.side != "front" && o.side != "back") {
        error = quoted("--side", o.side) + ": the side is front or back";
        return false;
    }
    // These three only shape the snapshot, so without one they are an error instead of being
    // silently ignored. An empty snapshot path counts as none.
    if (o.snapshot.empty() && (o.scale >= 0 || !o.side.empty() || given["--snapshot-at"])) {
        error = "--scale, --side and --snapshot-at go with --snapshot";
        return false;
    }
    // 0 is allowed and means the start of the render. The moment is not compared with the render
    // length here.
    if (given["--snapshot-at"] && !(o.snapshotAt >= 0)) {
        error = "--snapshot-at: the moment is a time from 0 seconds on";
        return false;
    }
    // An empty path passes this test and, if it was typed, is caught by the file name check below.
    if (!o.snapshot.empty() && !endsWithIgnoringCase(o.snapshot, ".png")) {
        error = quoted("--snapshot", o.snapshot) + ": the snapshot is a PNG image: name it .png";
        return false;
    }
    // An output left empty is skipped here, since the help promises a default name for it. A
    // container of 0 means the name fits no known format.
    if (!o.output.empty() && audioContainerFor(o.output) == 0) {
        error = quoted("-o", o.output) +
                ": unknown output format: name it .wav, .aiff or .flac, or give - for WAV on standard output";
        return false;
    }
    // This has to wait for the end of the loop, as --sample-format may come before or after -o.
    if (o.sampleFormat == TSampleFormat::float32 && !o.output.empty() &&
        audioContainerFor(o.output) == SF_FORMAT_FLAC) {
        error = quoted("-o", o.output) + ": FLAC holds 16 or 24-bit samples, not 32f";
        return false;
    }
    // Elsewhere in these checks an empty path reads as "not given", so -o "" or --output= would
    // quietly act as if the option were absent. --side shares the table but is no file, and its
    // value was checked above.
    for (const auto& [option, path] : texts)
        if (given[option] && path->empty() && option != "--side") {
            error = option + " needs a file name";
            return false;
        }
    // Standard input can be read through only once, so the second reader would find nothing left.
    if (o.input == "-" && o.sidechain == "-") {
        error = "-i and -s cannot both read standard input";
        return false;
    }
    return true;
}
