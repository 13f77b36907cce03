// merivox_manual_tables: writes the manual's reference tables from the engine's own tables, so the
// manual names every parameter, option, modulation source and destination and factory sound as the
// instrument does.
//
//   merivox_manual_tables BANK_DESCRIPTION OUTPUT_FOLDER SCRATCH_FOLDER
//
// Each table is a file of the manual's markup in OUTPUT_FOLDER: parameters.md, options.md,
// sources.md, destinations.md, factory-sounds.md, preferences.md and version.md. The engine built
// here keeps its preferences in SCRATCH_FOLDER, never in the user's.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cf/cfpreferences.h"
#include "editor/uEditor.h"
#include "engine/sounds/uSoundBank.h"
#include "engine/sounds/uSoundFile.h"
#include "engine/uPlugin.h"
#include "engine/uPluginStrings.h"
#include "engine/uPluginTables.h"
#include "platform/uPrefs.h"

namespace fs = std::filesystem;

namespace {

// Answers each call from the engine with 0, whatever is asked, so the instrument can be built and
// questioned here with no real host behind it.
VstIntPtr silentHost(AEffect*, VstInt32, VstInt32, VstIntPtr, void*, float) {
    return 0;
}

// A cell's text with the markup's special characters taken literally.
std::string cell(const std::string& s) {
    std::string out;
    for (char c : s) {
        // A bare bar would end the table cell early and shift the rest of the row, so "A|B" goes
        // out as "A\|B". The backslash itself is escaped too, otherwise one already in the text
        // would swallow the character after it.
        if (c == '|' || c == '*' || c == '`' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

std::string joined(const char* const* names, size_t count, const char* separator = ", ") {
    std::string s;
    for (size_t i = 0; i < count; ++i) {
        // The separator goes before every name but the first, so one name stands alone and an
        // empty list gives an empty string.
        if (i) s += separator;
        s += names[i];
    }
    return s;
}

// Takes the count from the array's type, so a list that grows in the engine is printed whole
// without a number to keep in step here.
template <size_t N> std::string joined(const std::array<const char*, N>& names) {
    return joined(names.data(), N);
}

// Asks the engine for names and displayed texts and folds them into table rows. It holds a
// reference to the plugin and does not own it, so the plugin must outlive this object.
class Tables {
  public:
    explicit Tables(APlugin& fx) : fx(fx) {}

    std::string name(int tag) {
        // The buffer starts zeroed, so a call that writes nothing yields an empty string, which
        // parameterRows() treats as no name.
        char text[256] = {};
        fx.getParameterName(tag, text);
        return text;
    }
    std::string display(int tag, float value) {
        char text[256] = {};
        fx.getParameterDisplayForValue(tag, value, text);
        return text;
    }

    // What the parameter shows over its travel: every text when there are a few, else both ends.
    std::string values(int tag) {
        std::vector<std::string> seen;
        // Samples the travel at up to 1025 points, 0/1024 to 1024/1024, and stops as soon as a
        // ninth text turns up, since the list is then too long to print. Just neighbouring repeats
        // are merged: a switch whose text changes once at half travel gives two entries, while a
        // text that comes back later counts again.
        for (int i = 0; i <= 1024 && seen.size() <= 8; ++i) {
            const std::string t = display(tag, float(i) / 1024.0f);
            if (seen.empty() || seen.back() != t) seen.push_back(t);
        }
        if (seen.size() <= 8) {
            std::string s;
            for (size_t i = 0; i < seen.size(); ++i)
                s += (i ? ", " : "") + seen[i];
            return s;
        }
        // The loop stopped early, so the end of the travel may not have been sampled; both ends
        // are asked for afresh.
        return display(tag, 0.0f) + " \xE2\x80\xA6 " + display(tag, 1.0f);
    }

    static std::string orDash(const std::string& s) {
        // A text of nothing but blanks and commas would look like an empty cell. Two blank texts "
        // " and "" join to " , ", which has no other character and so becomes the dash.
        return s.find_first_not_of(" ,") == std::string::npos ? "\xE2\x80\x94" : s;
    }

    // One line of the parameter table. For a single parameter first equals last and name equals
    // lastName; for a run they are its two ends, and the default and values texts hold for each
    // member.
    struct Row {
        int first, last;
        std::string name, lastName, defaultText, valuesText;
    };

    // The named parameters in tag order; runs of one numbered family (same text but for one number
    // that counts up) become one row.
    std::vector<Row> parameterRows() {
        std::vector<Row> rows;
        for (int tag = 0; tag < NUM_PARAMETERS; ++tag) {
            const std::string n = name(tag);
            // An unnamed tag gets no row, and it also ends a run, because the next tag no longer
            // follows prev.last directly.
            if (n == "~~~" || n.empty()) continue;
            Row r{tag, tag, n, n, orDash(display(tag, fx.getDefaultValue(tag))), orDash(values(tag))};
            if (!rows.empty()) {
                Row& prev = rows.back();
                // The offset is measured from the first tag of the run, not the latest, because
                // the row keeps the first name for comparison. With "Band 1", "Band 2" and "Band
                // 3" at tags 10 to 12, tag 12 has offset 2, and 3 equals 1 + 2, so the row becomes
                // 10 to 12.
                if (prev.last + 1 == tag && sameFamily(prev, r, tag - prev.first)) {
                    prev.last = tag;
                    prev.lastName = n;
                    continue;
                }
            }
            rows.push_back(r);
        }
        return rows;
    }

  private:
    // The numbers in a name, and the name with each number replaced by '#'.
    static std::string pattern(const std::string& s, std::vector<long>& numbers) {
        // "Band 12 Level 3" comes back as "Band # Level #" with 12 and 3 appended to numbers, left
        // to right. A run of digits counts as one number, so names with 9 and 10 still share a
        // pattern.
        std::string p;
        for (size_t i = 0; i < s.size();) {
            // std::isdigit needs a value in the range of unsigned char; a plain char from a UTF-8
            // name could be negative.
            if (std::isdigit(static_cast<unsigned char>(s[i]))) {
                size_t j = i;
                while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])))
                    ++j;
                numbers.push_back(std::stol(s.substr(i, j - i)));
                p += '#';
                i = j;
            } else {
                p += s[i++];
            }
        }
        return p;
    }
    static bool sameFamily(const Row& run, const Row& next, int offset) {
        std::vector<long> a, b;
        // Names without a number never form a family, even when they are identical. Equal patterns
        // give equal number counts, so the loop below can walk both lists with one index.
        if (pattern(run.name, a) != pattern(next.name, b) || a.size() != b.size() || a.empty()) return false;
        int differing = 0;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i]) {
                // A number may stay the same or run ahead by exactly the offset. From "Group 1
                // Band 1", the name "Group 1 Band 2" one tag on fits; "Group 2 Band 1" four tags
                // on does not, since 2 is not 1 + 4, and starts a new row.
                if (b[i] != a[i] + offset) return false;
                ++differing;
            }
        // Just one number may count, and the default and values must match too, because the merged
        // row prints the texts of its first member for the whole run.
        return differing == 1 && run.defaultText == next.defaultText && run.valuesText == next.valuesText;
    }

    APlugin& fx;
};

// Sections of the parameter table, by tag range.
struct Section {
    int first, last;
    const char* title;
};
// The ranges must follow one another without a gap or an overlap, from 0 to the last tag. A tag in
// a gap would vanish from the manual, and one covered twice would be listed twice.
constexpr Section SECTIONS[] = {
    {0, 5, "Levels and bypass"},
    {6, 23, "Filter bank, followers and tuned modes"},
    {24, 29, "Output filters"},
    {30, 57, "Carrier synthesizer"},
    {58, 94, "Effects"},
    {95, 108, "XY pad"},
    {109, 112, "Volume follower"},
    {113, 123, "Modulation amounts"},
    {124, 258, "Keyboard"},
    {259, 269, "Vocoder settings"},
    {270, 279, "Synthesizer settings"},
    {280, 308, "XY pad settings"},
    {309, 309, "Volume follower source"},
    {310, 339, "Modulation matrix"},
    {340, 349, "Keyboard settings"},
    {350, 499, "Band table"},
    {500, 899, "Band groups"},
    {900, NUM_PARAMETERS - 1, "Notes held by the keyboard latch"},
};

bool writeFile(const fs::path& path, const std::string& text) {
    // Opening truncates a file left by an earlier run. When the folder is missing or cannot be
    // written to, the stream fails and the result is false.
    std::ofstream out(path);
    out << text;
    return bool(out);
}

std::string parametersTable(Tables& t) {
    std::ostringstream md;
    const std::vector<Tables::Row> rows = t.parameterRows();
    for (const Section& s : SECTIONS) {
        std::ostringstream table;
        int count = 0;
        for (const Tables::Row& r : rows) {
            // A row is filed by its first tag alone, so a run that reaches past the end of a
            // section is listed once, whole, under the section where it begins.
            if (r.first < s.first || r.first > s.last) continue;
            const std::string tags = r.first == r.last
                                         ? std::to_string(r.first)
                                         : std::to_string(r.first) + "\xE2\x80\x93" + std::to_string(r.last);
            const std::string names = r.first == r.last ? r.name : r.name + " \xE2\x80\xA6 " + r.lastName;
            table << "| " << tags << " | " << cell(names) << " | " << cell(r.defaultText) << " | "
                  << cell(r.valuesText) << " |\n";
            ++count;
        }
        // The rows are gathered in their own stream first, so a section with no named parameter
        // leaves no heading or empty table behind.
        if (count == 0) continue;
        md << "### " << s.title << "\n\n| Tag | Name | Default | Values |\n|---|---|---|---|\n"
           << table.str() << "\n";
    }
    return md.str();
}

std::string optionsTable(Tables& t) {
    struct OptionList {
        std::vector<int> tags;
        std::string options;
    };
    // Each entry ties tags to the engine's list of texts for them by hand, so a tag that moves in
    // the engine must be changed here as well. Parameters that share a list, such as 340 and 341,
    // share a row.
    const OptionList lists[] = {
        {{259}, joined(VOCODER_MODE_STRING)},
        {{260}, joined(VOCODER_BANDS_STRING)},
        {{261}, joined(BAND_VAR_STRING)},
        {{264}, joined(COMB_FILTER_TYPE_STRING)},
        {{270}, joined(PLAY_MODE_STRING)},
        {{271}, joined(PORTAMENTO_MODE_STRING)},
        {{272}, joined(CHORD_MODE_STRING)},
        {{280}, joined(XY_RECORD_MODE_STRING)},
        {{281}, joined(XY_LOOP_MODE_STRING)},
        {{282}, joined(XY_PLAY_MODE_STRING)},
        {{283}, joined(XY_TEMPO_SYNC_TO_PERIOD_STRING)},
        {{284}, joined(XY_POINT_QUANTIZATION_STRING)},
        {{285}, joined(XY_TIME_QUANTIZATION_STRING)},
        {{286}, joined(XY_SPACE_QUANTIZATION_STRING)},
        {{309}, joined(FOLLOWER_SOURCE_STRING)},
        {{340, 341}, joined(PITCH_BEND_STRING)},
        {{343}, joined(KEYBOARD_OCTAVE_STRING)},
    };
    std::ostringstream md;
    md << "| Tag | Parameter | Options |\n|---|---|---|\n";
    for (const OptionList& l : lists) {
        std::string tags, names;
        for (size_t i = 0; i < l.tags.size(); ++i) {
            tags += (i ? ", " : "") + std::to_string(l.tags[i]);
            names += (i ? ", " : "") + t.name(l.tags[i]);
        }
        md << "| " << tags << " | " << cell(names) << " | " << cell(l.options) << " |\n";
    }
    md << "\nTempo divisions (\"T\" a triplet, \"*\" dotted) take the place of times and speeds when their "
          "sync "
          "switch is on; the flanger's and the phaser's speeds are always tempo divisions:\n\n";
    md << "| Used by | Divisions |\n|---|---|\n";
    // The parameter names are fetched by tag, so a renamed parameter is renamed here too; the
    // pairing of tags with a list of divisions is fixed in these lines.
    md << "| " << cell(t.name(53) + ", " + t.name(56)) << " (with their sync switches) | "
       << cell(joined(LFO_TEMPO_SYNCED_PERIOD_STRING)) << " |\n";
    md << "| " << cell(t.name(49) + ", " + t.name(50) + " and the other pitch-envelope times") << " (with "
       << cell(t.name(273)) << ") | " << cell(joined(ENVELOPE_SYNCED_LENGTH_STRING)) << " |\n";
    md << "| " << cell(t.name(81) + ", " + t.name(82)) << " (with " << cell(t.name(83)) << ") | "
       << cell(joined(DELAY_LEN_STRING)) << " |\n";
    md << "| " << cell(t.name(69) + ", " + t.name(77)) << " | " << cell(joined(FX_PERIOD_STRING)) << " |\n";
    md << "\nThe settings side's menus:\n\n| Setting | Options |\n|---|---|\n";
    md << "| MIDI input channel | " << cell(joined(MIDI_CHANNEL_STRING)) << " |\n";
    md << "| Band display response | " << cell(joined(BAR_RESPOND_TIME_STRING)) << " |\n";
    md << "| Screen size at the next opening | " << cell(joined(SCREEN_SIZE_STRING)) << " |\n";
    return md.str();
}

std::string sourcesTable() {
    std::ostringstream md;
    md << "| No. | Source | Menu | Per voice |\n|---|---|---|---|\n";
    // Source 0 is left out. Sources 1 to 31 belong to the first menu heading and those from 32 on
    // to the second.
    for (size_t s = 1; s < MOD_SOURCE_STRING.size(); ++s) {
        const char* group = s < 32 ? MOD_SOURCE_HEADER_STRING[0] : MOD_SOURCE_HEADER_STRING[1];
        md << "| " << s << " | " << cell(MOD_SOURCE_STRING[s]) << " | " << group << " | "
           << (MOD_SOURCE_PER_VOICE[s] ? "yes" : "") << " |\n";
    }
    return md.str();
}

std::string destinationsTable(Tables& t) {
    std::map<int, std::vector<std::string>> knobs;
    for (int tag = 0; tag < NUM_PARAMETERS; ++tag) {
        // Turns the engine's tag-to-destination table round: each destination collects the names
        // of the parameters it moves, in tag order. Tags with 0 or a negative entry have no
        // destination.
        const int d = DESTINATION_FOR_TAG[size_t(tag)];
        if (d > 0) knobs[d].push_back(t.name(tag));
    }
    auto kind = [](int d) -> const char* {
        switch (DESTINATION_KIND[size_t(d)]) {
        case MOD_KIND_GAIN:
            return "level";
        case MOD_KIND_PITCH:
            return "pitch";
        case MOD_KIND_RATE:
            return "rate";
        default:
            return "adds";
        }
    };
    std::ostringstream md;
    // The table holds borders, not groups: each group runs from its own start up to the next one,
    // and the last entry just closes the last group. Starts of 1, 5 and 9 would give two groups, 1
    // to 4 and 5 to 8.
    for (size_t g = 0; g + 1 < MOD_DESTINATION_SUBMENU_START.size(); ++g) {
        md << "### " << MOD_DESTINATION_HEADER_STRING[g]
           << "\n\n| No. | Destination | Moves | Kind |\n|---|---|---|---|\n";
        for (int d = MOD_DESTINATION_SUBMENU_START[g]; d < MOD_DESTINATION_SUBMENU_START[g + 1]; ++d) {
            std::string moves;
            // Several tags may carry the same name; the set lets each name through once, while the
            // text keeps the order of the tags.
            std::set<std::string> unique;
            for (const std::string& k : knobs[d])
                if (unique.insert(k).second) moves += (moves.empty() ? "" : ", ") + k;
            md << "| " << d << " | " << cell(MOD_DESTINATION_STRING[size_t(d)]) << " | "
               << (moves.empty() ? "\xE2\x80\x94" : cell(moves)) << " | " << kind(d) << " |\n";
        }
        md << "\n";
    }
    return md.str();
}

// The description's remarks on each sound: the comment lines right under its "sound" line.
std::map<std::string, std::string> soundRemarks(const std::string& description) {
    std::map<std::string, std::string> remarks;
    std::ifstream in(description);
    std::string current;
    bool open = false;
    // "open" is true from a "sound" line until the first line that is neither a remark nor another
    // "sound" line. Under "sound Warm Pad", the lines "# Soft," and "# slow" give "Soft, slow"; a
    // blank line after them ends the remark, so a later comment is not taken for it. A description
    // that cannot be opened gives an empty map.
    for (std::string line; std::getline(in, line);) {
        const size_t a = line.find_first_not_of(" \t");
        const std::string t = a == std::string::npos ? "" : line.substr(a);
        if (t.rfind("sound ", 0) == 0) {
            current = t.substr(6);
            // Trailing blanks, and the carriage return of a file with Windows line ends, would
            // keep the name from matching the sound's name in factoryTable().
            while (!current.empty() && (current.back() == ' ' || current.back() == '\r'))
                current.pop_back();
            open = true;
        } else if (open && t.rfind("#", 0) == 0 && !current.empty()) {
            std::string text = t.substr(1);
            while (!text.empty() && text.front() == ' ')
                text.erase(0, 1);
            while (!text.empty() && (text.back() == ' ' || text.back() == '\r'))
                text.pop_back();
            remarks[current] += (remarks[current].empty() ? "" : " ") + text;
        } else {
            open = false;
        }
    }
    return remarks;
}

bool factoryTable(Tables& t, const std::string& description, std::string& md, std::string& error) {
    const std::map<std::string, std::string> remarks = soundRemarks(description);
    const std::vector<TSoundFolder> folders = listSoundFolders(factoryBankFolder(), "");
    std::ostringstream out;
    int sounds = 0;
    for (const TSoundFolder& f : folders) {
        if (!f.factory) continue;
        out << "### " << f.name << "\n\n| No. | Sound | Mode | Bands | Character |\n|---|---|---|---|---|\n";
        for (size_t i = 0; i < f.sounds.size(); ++i) {
            TSound sound;
            // One unreadable sound ends the whole table. md is assigned at the very end, so the
            // caller never gets a partial one.
            if (!readSoundFile(f.soundPath(int(i)), sound, error)) return false;
            const auto r = remarks.find(f.sounds[i].name);
            // Numbering restarts at 1 in each folder. The mode and band count are the texts the
            // engine shows for the values stored in the sound, and a sound without a remark gets
            // an empty last cell.
            out << "| " << i + 1 << " | " << cell(f.sounds[i].name) << " | "
                << cell(t.display(259, sound.values[259])) << " | " << cell(t.display(260, sound.values[260]))
                << " | " << (r == remarks.end() ? "" : cell(r->second)) << " |\n";
            ++sounds;
        }
        out << "\n";
    }
    if (sounds == 0) {
        error = "no factory sounds in " + factoryBankFolder();
        return false;
    }
    md = out.str();
    return true;
}

std::string preferencesTable() {
    std::ostringstream md;
    md << "| Key | Kind | Default |\n|---|---|---|\n";
    // The rows are grouped by kind: paths, then switches, then numbers, each in the order of the
    // engine's list.
    for (const PathPrefKey& k : PATH_PREF_KEYS)
        md << "| " << k.key << " | folder or file | " << cell(k.defaultValue) << " |\n";
    for (const SwitchPrefKey& k : SWITCH_PREF_KEYS)
        md << "| " << k.key << " | switch, Y or N | " << (k.defaultOn ? "Y" : "N") << " |\n";
    for (const IntPrefKey& k : INT_PREF_KEYS)
        md << "| " << cell(k.key) << " | number, " << k.minimum << " to " << k.maximum << " | " << k.fallback
           << " |\n";
    return md.str();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: merivox_manual_tables BANK_DESCRIPTION OUTPUT_FOLDER SCRATCH_FOLDER\n", stderr);
        return 2;
    }
    const fs::path output = argv[2];
    std::error_code ec;
    fs::create_directories(output, ec);
    // The scratch folder is deleted with everything in it, so each run starts from default
    // preferences. It must never name a folder whose contents matter.
    fs::remove_all(argv[3], ec);
    fs::create_directories(argv[3], ec);
    ::setenv(kCFPreferencesFolderVariable, argv[3], 1);
    // The folder variable is set and the caches dropped before the engine is built, because the
    // engine may read preferences as soon as it exists.
    CFPreferencesDropCaches();

    // The engine is deleted when main() returns. Tables is declared after it and so goes first,
    // which keeps its reference valid.
    std::unique_ptr<APlugin> fx(static_cast<APlugin*>(createEffectInstance(&silentHost)));
    Tables tables(*fx);

    std::string factory, error;
    // This table can fail on its input, so it is made before any file is written; a bad sound
    // leaves the output folder's files as they were.
    if (!factoryTable(tables, argv[1], factory, error)) {
        std::fprintf(stderr, "merivox_manual_tables: %s\n", error.c_str());
        return 1;
    }
    const int v = fx->getVendorVersion();
    char version[64];
    // The version number carries one part in each of its three low bytes: 0x010203 prints as
    // "1.2.3".
    std::snprintf(version, sizeof version, "%d.%d.%d", (v >> 16) & 255, (v >> 8) & 255, v & 255);

    // The chain stops at the first file that cannot be written; those before it stay in the
    // folder.
    const bool ok =
        writeFile(output / "parameters.md", parametersTable(tables)) &&
        writeFile(output / "options.md", optionsTable(tables)) &&
        writeFile(output / "sources.md", sourcesTable()) &&
        writeFile(output / "destinations.md", destinationsTable(tables)) &&
        writeFile(output / "factory-sounds.md", factory) &&
        writeFile(output / "preferences.md", preferencesTable()) &&
        writeFile(output / "version.md", std::string("<!-- subtitle Vocoder Synthesizer \xC2\xB7 "
                                                     "User\xE2\x80\x99s Manual \xC2\xB7 Version ") +
                                             version + " -->\n");
    if (!ok) {
        std::fprintf(stderr, "merivox_manual_tables: cannot write into %s\n", output.c_str());
        return 1;
    }
    return 0;
}
