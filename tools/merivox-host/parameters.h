// The unit's parameters at the command line: --list-parameters and --set.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

class THostUnit;

// One --set, resolved.
struct TSetting {
    int tag = 0;
    float value = 0.0f;
};

// The parameters as the unit names them (the editor's names; empty for the two without one).
class TParameterTable {
  public:
    // Reads the names and the values the unit has now, which are its defaults when it is fresh.
    explicit TParameterTable(THostUnit& unit);

    // "NAME=VALUE" or "TAG=VALUE": the name without regard to case and surrounding blanks, the value a
    // number from 0 to 1 or a text as the parameter shows it (read by the unit's typed entry, else
    // matched with the texts it shows). False with a message naming the nearest names or values.
    bool resolve(const std::string& setting, TSetting& out, std::string& error);

    // Every tag: its name, the text of its value now and of its default, and the options of a
    // parameter that shows a few texts.
    void list(std::FILE* out);

    // "Wet Volume (tag 2)", "tag 0".
    std::string describe(int tag) const;

    size_t size() const { return names.size(); }

  private:
    // The texts a parameter shows over its range in order, each with the middle of its run of values.
    struct TShown {
        std::string text;
        float value;
    };
    std::vector<TShown> shownTexts(int tag, int steps);
    // A parameter of a few named options (a switch, a mode), as opposed to a scale of numbers.
    bool isOptionParameter(int tag, const std::vector<TShown>& shown);
    bool valueShowing(int tag, const std::string& text, float& value, std::string& error);

    THostUnit& unit;
    std::vector<std::string> names;
    std::vector<float> defaults;
};
