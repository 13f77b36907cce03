// merivox_bankgen: makes the factory bank's sound files from its readable description.
//
//   merivox_bankgen DESCRIPTION OUTPUT_FOLDER SCRATCH_FOLDER
//
// The description (factory-bank.txt) lists folders and sounds; each sound gives only the values that
// differ from the defaults, by parameter name (or tag number) and either a number from 0 to 1 or the
// text the parameter shows (for example "Vocoder Mode = Tuned Comb", "Reverb Mix = 50% Wet"). Settings
// apply in order, so a text that depends on another parameter (a synced speed) follows its switch.
// The output folder is made anew: one folder per description folder, "NN Name.mvp" per sound.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cf/cfpreferences.h"
#include "engine/sounds/uSoundFile.h"
#include "engine/uPlugin.h"

namespace fs = std::filesystem;

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr int XY_POINTS = 128;
// The path's X values fill tags 640 to 767 and its Y values 768 to 895, so XY_POINTS cannot grow
// without the two blocks overlapping.
constexpr int XY_X_TAG = 640;
constexpr int XY_Y_TAG = 768;
// The four band rows follow each other from here: band index b of row r has tag 350 +
// NUM_BANDS_MAX * r + b.
constexpr int BAND_ROW_TAG = 350;
// Display texts are matched over this many steps of the range.
constexpr int DISPLAY_STEPS = 8192;

struct TSoundSpec {
    std::string name;
    TSound sound;
};
struct TFolderSpec {
    std::string name;
    std::vector<TSoundSpec> sounds;
};

// Answers 0 to whatever the engine asks, so the engine can be built and used without a real host.
VstIntPtr silentHost(AEffect*, VstInt32, VstInt32, VstIntPtr, void*, float) {
    return 0;
}

// Text made of blanks alone gives an empty string, which read() relies on to skip blank lines.
std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// The whole text has to be a number: "0.5" passes, while "50% Wet" stops at the percent sign and
// is refused, as are infinity and NaN. `out` is written even on failure, so test the result first.
bool parseNumber(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == 0 && std::isfinite(out);
}

// Commas and blanks both separate, so "0.1,0.2 0.3" gives three values. A part that is no number
// clears `ok` but still adds an entry, so the vector means nothing until `ok` has been checked.
std::vector<double> numbers(const std::string& text, bool& ok) {
    std::vector<double> out;
    std::istringstream in(text);
    std::string word;
    ok = true;
    while (in >> word) {
        for (char& c : word)
            if (c == ',') c = ' ';
        std::istringstream pair(word);
        std::string part;
        while (pair >> part) {
            double v = 0;
            if (!parseNumber(part, v)) ok = false;
            out.push_back(v);
        }
    }
    return out;
}

// read() fills `folders` and write() saves them. The engine serves as a reference for parameter
// names, defaults and display texts, and follows each setting as it is read. The maker keeps a
// reference, so the engine has to outlive it.
class TBankMaker {
  public:
    explicit TBankMaker(APlugin& engine) : engine(engine) {
        std::map<std::string, int> count;
        for (int tag = 0; tag < NUM_PARAMETERS; ++tag) {
            char name[64] = {};
            engine.getParameterName(tag, name);
            // Names starting with '~' stay out of the map, so such a parameter can be set by its
            // tag number but not by name.
            if (name[0] == '~') continue;
            ++count[name];
            tagByName[name] = tag;
        }
        for (const auto& [name, n] : count)
            if (n > 1) tagByName[name] = -1; // shared by two tags: use the tag number
    }

    // Reads the description; false with "file:line: message" on stderr.
    bool read(const std::string& path) {
        std::ifstream in(path);
        if (!in) return fail(path, 0, "cannot be read");
        std::string raw;
        int lineNumber = 0;
        // Points into the last folder's vector, which may move its elements when it grows. It is
        // therefore cleared at each folder line and taken again right after each new sound is
        // added.
        TSoundSpec* sound = nullptr;
        while (std::getline(in, raw)) {
            ++lineNumber;
            // A comment inside a line needs a blank before the '#', so a value such as "C#" keeps
            // its sign. Without a match `hash` is npos and substr keeps the whole line.
            const size_t hash = raw.find(" #");
            std::string line = trim(raw[0] == '#' ? std::string() : raw.substr(0, hash));
            if (line.empty()) continue;
            if (line.rfind("folder ", 0) == 0) {
                folders.push_back({trim(line.substr(7)), {}});
                sound = nullptr;
                if (!safeName(folders.back().name))
                    return fail(path, lineNumber, "a folder name of plain text");
                continue;
            }
            if (line.rfind("sound ", 0) == 0) {
                if (folders.empty()) return fail(path, lineNumber, "a sound before any folder");
                const std::string name = trim(line.substr(6));
                if (!safeName(name) || name.size() > SOUND_NAME_LENGTH)
                    return fail(path, lineNumber, "a sound name of plain text, at most 27 characters");
                // Names have to be unique across the whole bank, not just within one folder.
                for (const auto& f : folders)
                    for (const auto& s : f.sounds)
                        if (s.name == name) return fail(path, lineNumber, "a second sound called " + name);
                folders.back().sounds.push_back({name, {}});
                sound = &folders.back().sounds.back();
                startSound(*sound);
                continue;
            }
            if (!sound) return fail(path, lineNumber, "a setting outside a sound");
            // The first '=' splits the line, so the value may contain further ones but the
            // parameter name may not.
            const size_t eq = line.find('=');
            if (eq == std::string::npos) return fail(path, lineNumber, "NAME = VALUE");
            std::string error;
            if (!apply(*sound, trim(line.substr(0, eq)), trim(line.substr(eq + 1)), error))
                return fail(path, lineNumber, error);
        }
        return true;
    }

    // Writes the folders anew and reads every file back.
    bool write(const fs::path& out) {
        std::error_code ec;
        fs::remove_all(out, ec);
        fs::create_directories(out, ec);
        if (ec) return fail(out.string(), 0, "cannot be made: " + ec.message());
        int total = 0;
        for (const TFolderSpec& folder : folders) {
            const fs::path dir = out / folder.name;
            fs::create_directories(dir, ec);
            for (size_t i = 0; i < folder.sounds.size(); ++i) {
                const TSoundSpec& spec = folder.sounds[i];
                // Holds the longest 64-bit number with its blank and end mark. The count starts at
                // 1 in each folder: the first sound gets "01 ", the hundredth "100 ".
                char number[24];
                std::snprintf(number, sizeof number, "%02zu ", i + 1);
                const std::string file = (dir / (number + soundFileNameFor(spec.name))).string();
                std::string error;
                TSound back;
                // The file is read back only if writing succeeded, and `error` then holds the
                // message of whichever step failed.
                if (!writeSoundFile(file, spec.sound, error) || !readSoundFile(file, back, error))
                    return fail(file, 0, error);
                // Values are compared bit by bit, so even a change from 0 to -0 counts as a
                // difference, which == would miss.
                for (int t = 0; t < NUM_PARAMETERS; ++t)
                    if (std::memcmp(&back.values[t], &spec.sound.values[t], sizeof(float)) != 0 ||
                        back.name != spec.name)
                        return fail(file, 0, "does not read back as written");
                ++total;
            }
        }
        std::printf("merivox_bankgen: %d sounds in %zu folders\n", total, folders.size());
        return true;
    }

  private:
    // Names become parts of paths, so separators and a leading dot or dash are refused. Bytes
    // beyond ASCII fail too: where char is signed they are negative and fall under the first test,
    // otherwise they exceed 126.
    static bool safeName(const std::string& name) {
        if (name.empty() || name[0] == '.' || name[0] == '-') return false;
        for (char c : name)
            if (c < 32 || c > 126 || c == '/' || c == '\\') return false;
        return true;
    }

    static bool fail(const std::string& file, int line, const std::string& message) {
        if (line > 0)
            std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), line, message.c_str());
        else
            std::fprintf(stderr, "%s: %s\n", file.c_str(), message.c_str());
        return false;
    }

    // Every value back to its default, in the engine too (display texts may read other tags).
    void startSound(TSoundSpec& spec) {
        spec.sound.name = spec.name;
        for (int tag = 0; tag < NUM_PARAMETERS; ++tag) {
            spec.sound.values[tag] = engine.defaultValues[tag];
            engine.setParameter(tag, engine.defaultValues[tag]);
        }
    }

    // Writes the sound and the engine together. If the engine missed a value, later display texts
    // that depend on it would be searched in the wrong state.
    void set(TSoundSpec& spec, int tag, float value) {
        // Switches are stored as exactly 0 or 1: 0.49 becomes 0 and 0.5 becomes 1.
        if (engine.isSwitchTag[tag]) value = value < 0.5f ? 0.0f : 1.0f;
        spec.sound.values[tag] = value;
        engine.setParameter(tag, value);
    }

    // The path and band-row keys are tried first because they stand for many tags. After them a
    // whole number in range is taken as a tag, and anything else is looked up as a name.
    bool apply(TSoundSpec& spec, const std::string& key, const std::string& text, std::string& error) {
        if (key == "XY Path") return xyPath(spec, text, error);
        static const std::map<std::string, int> ROWS = {
            {"Band Volume", 0}, {"Band Pan", 1}, {"Band Modulator Shift", 2}, {"Band Carrier Shift", 3}};
        if (auto row = ROWS.find(key); row != ROWS.end()) return bandRow(spec, row->second, text, error);

        int tag = -1;
        double number = 0;
        // "640" is a tag here, while "12.5" or a number beyond the last tag falls through to the
        // name lookup.
        if (parseNumber(key, number) && number == std::floor(number) && number >= 0 &&
            number < NUM_PARAMETERS) {
            tag = int(number);
        } else if (auto it = tagByName.find(key); it != tagByName.end()) {
            tag = it->second;
            if (tag < 0) {
                error = "'" + key + "' names two parameters: give the tag number";
                return false;
            }
        } else {
            error = "no parameter called '" + key + "'";
            return false;
        }
        double value = 0;
        // A number from 0 to 1 is taken as the raw value before any text is searched, so "1" means
        // the top of the range even if the parameter shows "1" elsewhere. "7" lies outside and is
        // searched as a display text.
        if (parseNumber(text, value) && value >= 0 && value <= 1) {
            set(spec, tag, float(value));
            return true;
        }
        // Anything else is a text the parameter shows (such as the chord mode "+7").
        float shownValue = 0;
        if (!valueShowing(tag, text, shownValue, error)) return false;
        set(spec, tag, shownValue);
        return true;
    }

    // The middle of the first run of values whose display text is `text`.
    bool valueShowing(int tag, const std::string& text, float& out, std::string& error) {
        // Both ends of the matching run are step indices and inclusive; -1 means no match so far.
        int first = -1, last = -1;
        std::string near;
        char shown[APlugin::DISPLAY_TEXT_SIZE + 8];
        // Counts up to and including DISPLAY_STEPS, so that exactly 0 and exactly 1 are both
        // tried.
        for (int i = 0; i <= DISPLAY_STEPS; ++i) {
            engine.getParameterDisplayForValue(tag, float(i) / float(DISPLAY_STEPS), shown);
            if (text == shown) {
                if (first < 0) first = i;
                last = i;
            } else if (first >= 0) {
                // The run has ended. Going on could stretch `last` to a later run with the same
                // text, and the middle would then fall on a different text.
                break;
            }
            // Collects the text at every 1024th step, nine in all from 0 to 1, as a hint for the
            // error message.
            if (i % (DISPLAY_STEPS / 8) == 0)
                near += std::string(near.empty() ? "" : ", ") + "'" + shown + "'";
        }
        if (first < 0) {
            error =
                "no value of tag " + std::to_string(tag) + " shows '" + text + "' (it shows " + near + ")";
            return false;
        }
        // The middle lies as far as possible from both neighbouring texts, so small rounding does
        // not change what is shown. A run from 2048 to 4095 gives 3071.5 / 8192, about 0.375.
        out = float((double(first) + double(last)) / 2.0 / double(DISPLAY_STEPS));
        return true;
    }

    // "ramp A B" (band 1 to band 32), "alternate A B" (odd bands A, even bands B), "all A".
    bool bandRow(TSoundSpec& spec, int row, const std::string& text, std::string& error) {
        std::istringstream in(text);
        std::string shape;
        in >> shape;
        std::string rest;
        std::getline(in, rest);
        bool ok = true;
        const std::vector<double> v = numbers(rest, ok);
        // An unknown shape also gets 2 here, but the next test refuses it by name.
        const size_t want = shape == "all" ? 1 : 2;
        if (!ok || v.size() != want || (shape != "ramp" && shape != "alternate" && shape != "all")) {
            error = "a band row is 'ramp A B', 'alternate A B' or 'all A'";
            return false;
        }
        // Checked before the first set(), so a refused row changes no band.
        for (double x : v)
            if (x < 0 || x > 1) {
                error = "band values from 0 to 1";
                return false;
            }
        for (int b = 0; b < NUM_BANDS_MAX; ++b) {
            double x = v[0];
            // Dividing by one less than the band count makes the last band land on B: with "ramp
            // 0.2 0.8", index 0 gets 0.2 and index 31 gets 0.8.
            if (shape == "ramp") x = v[0] + (v[1] - v[0]) * b / (NUM_BANDS_MAX - 1);
            // b counts from 0, so an even index is an odd-numbered band and takes A.
            if (shape == "alternate") x = b % 2 == 0 ? v[0] : v[1];
            set(spec, BAND_ROW_TAG + NUM_BANDS_MAX * row + b, float(x));
        }
        return true;
    }

    // The 128-point path: a shape around the centre, points held in turn, or a closed polyline.
    bool xyPath(TSoundSpec& spec, const std::string& text, std::string& error) {
        std::istringstream in(text);
        std::string shape;
        in >> shape;
        std::string rest;
        std::getline(in, rest);
        bool ok = true;
        std::vector<double> p = numbers(rest, ok);
        if (!ok) {
            error = "XY Path numbers";
            return false;
        }
        // Gives the number at place i, or the fallback if the description left it out: "circle"
        // alone has radius 0.4.
        auto arg = [&p](size_t i, double fallback) { return i < p.size() ? p[i] : fallback; };
        double x[XY_POINTS], y[XY_POINTS];
        for (int i = 0; i < XY_POINTS; ++i) {
            // t runs from 0 to 127/128 and stays below 1, so a closed shape does not repeat its
            // first point and the point indices below stay in range.
            const double t = double(i) / XY_POINTS;
            const double a = 2 * PI * t;
            if (shape == "circle") {
                x[i] = 0.5 + arg(0, 0.4) * std::cos(a);
                y[i] = 0.5 + arg(0, 0.4) * std::sin(a);
            } else if (shape == "eight") {
                x[i] = 0.5 + arg(0, 0.4) * std::sin(a);
                // The doubled angle makes y swing twice while x swings once, so the curve crosses
                // itself at the centre.
                y[i] = 0.5 + arg(0, 0.4) * std::sin(2 * a);
            } else if (shape == "zigzag") {
                const double n = arg(0, 4);
                // The fraction of the current tooth, from 0 up to 1. With n = 4, point 16 has t *
                // n = 0.5, so y is at its top of 0.95; point 32 starts the next tooth at 0.05.
                const double phase = t * n - std::floor(t * n);
                x[i] = 0.05 + 0.9 * t;
                y[i] = 0.05 + 0.9 * (phase < 0.5 ? 2 * phase : 2 - 2 * phase);
            } else if (shape == "steps" || shape == "points") {
                // Coordinates come in pairs and two points are the least, so the indexing below
                // can rely on an even count of at least four.
                if (p.size() < 4 || p.size() % 2 != 0) {
                    error = "XY Path = " + shape + " x1,y1 x2,y2 ... (two or more points)";
                    return false;
                }
                if (shape == "steps") {
                    // Each point held for an equal share of the path.
                    const size_t k = size_t(t * double(p.size() / 2));
                    // With three points, index 42 gives 0.98 and still holds the first, while
                    // index 43 gives 1.008 and moves to the second.
                    x[i] = p[2 * k];
                    y[i] = p[2 * k + 1];
                    continue;
                }
                const int n = int(p.size() / 2);
                const double pos = t * n; // the polyline closes back to its first point
                const int k = int(pos);
                const double f = pos - k;
                // The last point's neighbour is the first. With four points, index 112 has pos =
                // 3.5, which lies halfway from the fourth point back to the first.
                const int j = (k + 1) % n;
                x[i] = p[2 * size_t(k)] + (p[2 * size_t(j)] - p[2 * size_t(k)]) * f;
                y[i] = p[2 * size_t(k) + 1] + (p[2 * size_t(j) + 1] - p[2 * size_t(k) + 1]) * f;
            } else {
                error = "XY Path is circle [r], eight [r], zigzag [n], steps x,y ... or points x,y ...";
                return false;
            }
        }
        for (int i = 0; i < XY_POINTS; ++i) {
            // Shapes are not clipped to the pad. "circle 0.6" fails at the first point, where x is
            // 1.1.
            if (x[i] < 0 || x[i] > 1 || y[i] < 0 || y[i] > 1) {
                error = "the XY path leaves the pad";
                return false;
            }
            set(spec, XY_X_TAG + i, float(x[i]));
            set(spec, XY_Y_TAG + i, float(y[i]));
        }
        return true;
    }

    APlugin& engine;
    std::map<std::string, int> tagByName;
    std::vector<TFolderSpec> folders;
};

} // namespace

// Exit code 2 means wrong usage, 1 a description or file that failed, and 0 a finished bank.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: merivox_bankgen DESCRIPTION OUTPUT_FOLDER SCRATCH_FOLDER\n", stderr);
        return 2;
    }
    // The engine writes its folder defaults into the preferences: keep them out of the user's own.
    std::error_code ec;
    fs::create_directories(argv[3], ec);
    ::setenv(kCFPreferencesFolderVariable, argv[3], 1);
    // Built after the preferences variable is set, because creating the engine may already touch
    // the preferences.
    std::unique_ptr<APlugin> engine(static_cast<APlugin*>(createEffectInstance(&silentHost)));
    TBankMaker maker(*engine);
    // write() runs only after a complete read, so a mistake in the description leaves the existing
    // output folder as it was.
    return maker.read(argv[1]) && maker.write(argv[2]) ? 0 : 1;
}
