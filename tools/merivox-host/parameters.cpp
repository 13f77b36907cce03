// Listing the unit's parameters, and resolving and applying --set.
#include "parameters.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdlib>

#include "names.h"
#include "unit.h"

namespace {

// Display texts are matched over this many steps of the range (as the factory bank's table is read).
constexpr int MATCH_STEPS = 8192;
// The listing looks at this many steps of each range, and names the options of a parameter that
// shows at most OPTION_LIMIT texts.
constexpr int LIST_STEPS = 512;
constexpr size_t OPTION_LIMIT = 64;

std::string trimmed(const std::string& s) {
    // The early return for a blank text means the next search is sure to find a character, so the
    // length is at least 1.
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// A text that is a number with perhaps a unit ("-30dB", "4 Bands"), or "Off".
bool numberLike(const std::string& text) {
    return text == "Off" || (!text.empty() && (std::isdigit(static_cast<unsigned char>(text[0])) ||
                                               text[0] == '-' || text[0] == '+' || text[0] == '.'));
}

// The whole text has to be a number: "0.5" passes, while "0.5 dB" leaves `end` at the blank and
// fails. errno is cleared first because strtod sets it on overflow but does not reset it. "inf"
// and "nan" parse and are refused by isfinite. `out` is written even when the answer is false.
bool plainNumber(const std::string& text, double& out) {
    errno = 0;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && errno == 0 && end && *end == 0 && std::isfinite(out);
}

} // namespace

// `names` and `defaults` are both indexed by tag. The defaults are read once, here, so a table
// built after settings were applied would list those settings as defaults.
TParameterTable::TParameterTable(THostUnit& u) : unit(u), names(u.parameterNames()) {
    defaults.reserve(names.size());
    for (size_t t = 0; t < names.size(); ++t)
        defaults.push_back(unit.getParameter(int(t)));
}

// The tag must already lie within `names`; it is not checked here.
std::string TParameterTable::describe(int tag) const {
    const std::string& name = names[size_t(tag)];
    return name.empty() ? "tag " + std::to_string(tag) : "'" + name + "' (tag " + std::to_string(tag) + ")";
}

// Walks the range and closes a run each time the text changes. With 512 steps, a text shown from
// step 0 to 256 gets (0 + 256) / 2 / 512 = 0.25. A text that comes back later in the range keeps
// its first run and is not listed twice.
std::vector<TParameterTable::TShown> TParameterTable::shownTexts(int tag, int steps) {
    std::vector<TShown> shown;
    int first = 0;
    std::string current;
    for (int i = 0; i <= steps + 1; ++i) {
        const std::string text = i <= steps ? unit.displayText(tag, float(i) / float(steps)) : std::string();
        // The turn at steps + 1 has no text of its own and is there to close the last run. It is
        // tested by its index, since a last text that is itself empty would not differ from it.
        if (i > 0 && (i > steps || text != current)) {
            bool seen = false;
            for (const TShown& s : shown)
                seen = seen || s.text == current;
            if (!seen) shown.push_back({current, float(double(first + i - 1) / 2.0 / double(steps))});
            first = i;
        }
        current = text;
    }
    return shown;
}

// Gives the middle of the first run of steps that show the text: a run from 4096 to 8192 gives
// 12288 / 2 / 8192 = 0.75. The middle keeps clear of the run's edges, where a small rounding could
// show the neighbouring text. Without a match `value` stays as it was and `error` offers examples.
bool TParameterTable::valueShowing(int tag, const std::string& text, float& value, std::string& error) {
    const std::string wanted = matchKey(text);
    int first = -1, last = -1;
    for (int i = 0; i <= MATCH_STEPS; ++i) {
        const bool match = matchKey(unit.displayText(tag, float(i) / float(MATCH_STEPS))) == wanted;
        if (match) {
            if (first < 0) first = i;
            last = i;
        } else if (first >= 0) {
            // Stops at the end of the first run; a later run of the same text would pull the
            // middle onto values that show something else.
            break;
        }
    }
    if (first >= 0) {
        value = float((double(first) + double(last)) / 2.0 / double(MATCH_STEPS));
        return true;
    }
    const std::vector<TShown> shown = shownTexts(tag, LIST_STEPS);
    std::vector<std::string> texts;
    for (const TShown& s : shown)
        texts.push_back(s.text);
    std::vector<std::string> examples;
    const bool options = isOptionParameter(tag, shown);
    if (options) {
        examples = nearestNames(text, texts, 6);
        // Nothing resembles the text, so the first options in range order, at most eight, stand in
        // as examples.
        if (examples.empty())
            examples.assign(texts.begin(), texts.begin() + std::ptrdiff_t(std::min<size_t>(texts.size(), 8)));
    } else if (!texts.empty())
        examples = {texts.front(), texts[texts.size() / 2], texts.back()};
    error = describe(tag) + " takes a number from 0 to 1 or a value as it shows it, not '" + text + "' (" +
            (options ? (examples.size() < texts.size() ? "its options include " : "its options are ")
                     : "it shows e.g. ") +
            quotedList(examples) + ")";
    return false;
}

bool TParameterTable::resolve(const std::string& setting, TSetting& out, std::string& error) {
    // Splits at the first '=', so the value may hold further ones. Without any '=' the whole text
    // becomes the key and the check below refuses it.
    const size_t eq = setting.find('=');
    const std::string key = trimmed(setting.substr(0, eq));
    const std::string valueText = eq == std::string::npos ? "" : trimmed(setting.substr(eq + 1));
    if (eq == std::string::npos || key.empty() || valueText.empty()) {
        error = "--set '" + setting + "': give NAME=VALUE or TAG=VALUE, e.g. --set 'Wet Volume=-6 dB'";
        return false;
    }
    double number = 0;
    int tag = -1;
    // A whole number is taken as a tag before names are tried, so "2" and "2.0" both mean tag 2,
    // while "2.5" is looked up as a name.
    if (plainNumber(key, number) && number == std::floor(number)) {
        // The range is checked while the number is still a double, because converting one too
        // large for int is undefined.
        if (number < 0 || number >= double(names.size())) {
            error = "--set '" + setting + "': there is no tag " + key + " (tags are 0 to " +
                    std::to_string(names.size() - 1) + ")";
            return false;
        }
        tag = int(number);
    } else {
        const std::string wanted = matchKey(key);
        std::vector<int> found;
        // Unnamed parameters are passed over here and can be set by tag alone.
        for (size_t t = 0; t < names.size(); ++t)
            if (!names[t].empty() && matchKey(names[t]) == wanted) found.push_back(int(t));
        if (found.size() > 1) {
            std::vector<std::string> tags;
            for (int t : found)
                tags.push_back(std::to_string(t));
            std::string list;
            for (size_t i = 0; i < tags.size(); ++i)
                list += (i == 0 ? "" : (i + 1 == tags.size() ? " and " : ", ")) + tags[i];
            error = "--set '" + setting + "': '" + names[size_t(found[0])] + "' is the name of tags " + list +
                    ": give the tag, e.g. --set '" + tags[0] + "=" + valueText + "'";
            return false;
        }
        if (found.empty()) {
            const std::vector<std::string> near = nearestNames(key, names, 5);
            error = "--set '" + setting + "': no parameter is called '" + key + "'" +
                    (near.empty() ? std::string() : "; nearest: " + quotedList(near)) +
                    " (--list-parameters lists them all)";
            return false;
        }
        tag = found[0];
    }
    // The tag is stored before the value is read, so `out` may be half filled when the result is
    // false.
    out.tag = tag;
    // A bare number from 0 to 1 is the raw value, even for a parameter that displays other units:
    // "1" is the top of the range. "-6" or "5" falls through to the unit's typed entry.
    if (plainNumber(valueText, number) && number >= 0 && number <= 1) {
        out.value = float(number);
        return true;
    }
    // As the editor's "Set to Value" reads typed text, else a text the parameter shows.
    if (unit.valueFromText(tag, valueText, out.value)) return true;
    std::string why;
    if (valueShowing(tag, valueText, out.value, why)) return true;
    error = "--set '" + setting + "': " + why;
    return false;
}

// One text is no choice, and two are a switch even if both are numbers, which is why that case is
// settled before the typed entry is asked.
bool TParameterTable::isOptionParameter(int tag, const std::vector<TShown>& shown) {
    if (shown.size() < 2 || shown.size() > OPTION_LIMIT) return false;
    if (shown.size() == 2) return true;
    // A parameter with a typed entry takes numbers; many numbers are a scale, not options.
    float ignored = 0;
    // "0" is a probe: whether the unit accepts it matters, not the value it gives.
    if (unit.valueFromText(tag, "0", ignored)) return false;
    bool allNumbers = true;
    for (const TShown& s : shown)
        allNumbers = allNumbers && numberLike(s.text);
    // Up to 16 number texts still count as options and 17 or more are a scale. "Off" counts as a
    // number here, so a scale that starts with it is still a scale.
    return !(allNumbers && shown.size() > 16);
}

void TParameterTable::list(std::FILE* out) {
    std::fprintf(out, "tag\tname\tvalue\tdefault\toptions\n");
    for (size_t t = 0; t < names.size(); ++t) {
        const int tag = int(t);
        // Asks the unit for 513 texts per tag, the coarser walk; valueShowing uses the finer one
        // to match a text.
        const std::vector<TShown> shown = shownTexts(tag, LIST_STEPS);
        std::string options;
        if (isOptionParameter(tag, shown))
            for (size_t i = 0; i < shown.size(); ++i)
                options += (i == 0 ? "" : " | ") + shown[i].text;
        std::fprintf(out, "%d\t%s\t%s\t%s\t%s\n", tag, names[t].c_str(),
                     unit.displayText(tag, unit.getParameter(tag)).c_str(),
                     unit.displayText(tag, defaults[t]).c_str(), options.c_str());
    }
}
