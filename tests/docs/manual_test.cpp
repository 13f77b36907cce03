// The manual the build makes: a whole PDF of the pages the typesetter laid out, whose reference
// tables name every parameter, source and destination as the engine does.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/uPlugin.h"
#include "engine/uPluginStrings.h"
#include "recording_host.h"
#include "temp_prefs.h"

namespace {

// Compares the generated manual with the engine it describes. Files are read whole, and the
// markdown tables are split into cells that can be matched against names taken from a live effect
// instance or from the engine's string lists. The PDF itself is checked by its raw bytes, with the
// laid-out text file giving the page and picture counts to expect.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Strips spaces but no tabs or newlines. For "  a b " the first kept index is 2 and the last is 4,
// so 3 characters are copied; a string of spaces gives an empty one.
std::string trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// The cells of a row of the markup's tables, with its escapes undone.
std::vector<std::string> cells(const std::string& row) {
    std::vector<std::string> out;
    std::string cur;
    // Starts at 1 to step over the opening bar. A cell is stored when its closing bar is met, so
    // text after the last bar is dropped, and an escaped bar stays inside its cell.
    for (size_t i = 1; i < row.size(); ++i) {
        if (row[i] == '\\' && i + 1 < row.size()) {
            cur += row[++i];
        } else if (row[i] == '|') {
            out.push_back(trimmed(cur));
            cur.clear();
        } else {
            cur += row[i];
        }
    }
    return out;
}

// Header rows are returned too, so callers skip them where it matters. A separator written as
// |---| fails the prefix test.
std::vector<std::vector<std::string>> tableRows(const std::string& file) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(readAll(file));
    for (std::string line; std::getline(in, line);)
        if (line.rfind("| ", 0) == 0) rows.push_back(cells(line));
    return rows;
}

// Members are built in declaration order, so the preferences and host exist before the effect is
// created, and the effect is destroyed before them.
class Manual : public ::testing::Test {
  protected:
    Manual() : fx(static_cast<APlugin*>(createEffectInstance(&RecordingHost::callback))) {}
    std::string name(int tag) {
        char text[256] = {};
        fx->getParameterName(tag, text);
        return text;
    }
    TempPrefs prefs;
    RecordingHost host;
    std::unique_ptr<APlugin> fx;
};

TEST_F(Manual, IsAWholePdfOfThePagesLaidOut) {
    const std::string pdf = readAll(MANUAL_PDF);
    ASSERT_EQ(pdf.rfind("%PDF-1.", 0), 0u);
    // Searching from 8 bytes before the end leaves room for a line ending after the marker.
    EXPECT_NE(pdf.find("%%EOF", pdf.size() - 8), std::string::npos);
    // The cross-reference table is where the trailer says.
    const size_t start = pdf.rfind("startxref");
    ASSERT_NE(start, std::string::npos);
    // 9 is the length of "startxref"; stoul skips the line break before the number.
    const size_t offset = std::stoul(pdf.substr(start + 9));
    EXPECT_EQ(pdf.compare(offset, 4, "xref"), 0);

    const std::string text = readAll(std::string(MANUAL_GENERATED) + "/manual-text.txt");
    int laidOut = 0;
    std::set<std::string> pictures;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("=== page ", 0) == 0) ++laidOut;
        // The set counts a repeated picture line once, which is why the PDF may hold more images
        // than this but not fewer.
        if (line.rfind("[picture ", 0) == 0) pictures.insert(line);
    }
    std::smatch count;
    // Stopping at '>' keeps the match within the page tree's own dictionary.
    ASSERT_TRUE(std::regex_search(pdf, count, std::regex("/Type /Pages[^>]*/Count (\\d+)")));
    EXPECT_EQ(std::stoi(count[1]), laidOut);
    EXPECT_GT(laidOut, 20);
    // Every picture of the editor went in.
    size_t images = 0;
    for (size_t at = pdf.find("/Subtype /Image"); at != std::string::npos;
         at = pdf.find("/Subtype /Image", at + 1))
        ++images;
    EXPECT_GE(images, pictures.size());
    EXPECT_GE(pictures.size(), 15u);
}

TEST_F(Manual, TheParameterTableNamesEveryParameterAsTheEngineDoes) {
    std::map<int, std::pair<int, std::vector<std::string>>> rowByFirstTag;
    for (const auto& row : tableRows(std::string(MANUAL_GENERATED) + "/parameters.md")) {
        if (row.size() != 4 || row[0] == "Tag") continue;
        const size_t dash = row[0].find("\xE2\x80\x93");
        const int first = std::stoi(row[0]);
        // The en dash takes 3 bytes in UTF-8. For "12–15", stoi reads 12 and stops at the dash,
        // then reads 15 from dash + 3.
        const int last = dash == std::string::npos ? first : std::stoi(row[0].substr(dash + 3));
        rowByFirstTag[first] = {last, row};
    }
    int named = 0;
    for (int tag = 0; tag < NUM_PARAMETERS; ++tag) {
        const std::string n = name(tag);
        auto it = rowByFirstTag.upper_bound(tag);
        // Steps back to the last row starting at or before the tag. With rows 10–14 and 20, tag 12
        // finds row 10 and is covered, while tag 16 finds it too but 14 is too low. The begin test
        // must come first, since stepping back from begin is undefined.
        const bool covered = it != rowByFirstTag.begin() && (--it)->second.first >= tag;
        // A tag the engine names this way must not fall inside a table row.
        if (n == "~~~") {
            EXPECT_FALSE(covered) << "tag " << tag << " has no name";
            continue;
        }
        ++named;
        ASSERT_TRUE(covered) << "tag " << tag << " \"" << n << "\" is missing";
        const int first = it->first, last = it->second.first;
        const std::string& shown = it->second.second[1];
        if (first == last)
            EXPECT_EQ(shown, n) << "tag " << tag;
        else
            EXPECT_EQ(shown, name(first) + " \xE2\x80\xA6 " + name(last))
                << "tags " << first << " to " << last;
    }
    EXPECT_GT(named, 700);

    // The laid-out pages carry the table: each parameter's name is on them.
    std::string pages = readAll(std::string(MANUAL_GENERATED) + "/manual-text.txt");
    // A name may wrap across lines on the page, so line breaks become spaces before the search.
    for (char& c : pages)
        if (c == '\n') c = ' ';
    for (const auto& [first, row] : rowByFirstTag)
        EXPECT_NE(pages.find(row.second[1]), std::string::npos) << row.second[1];
}

TEST_F(Manual, TheModulationTablesListEverySourceAndDestination) {
    std::set<std::string> sources, destinations;
    for (const auto& row : tableRows(std::string(MANUAL_GENERATED) + "/sources.md"))
        if (row.size() > 1) sources.insert(row[1]);
    for (const auto& row : tableRows(std::string(MANUAL_GENERATED) + "/destinations.md"))
        if (row.size() > 1) destinations.insert(row[1]);
    // Both loops start at entry 1; entry 0 of either list is not looked for.
    for (size_t s = 1; s < MOD_SOURCE_STRING.size(); ++s)
        EXPECT_TRUE(sources.count(MOD_SOURCE_STRING[s])) << MOD_SOURCE_STRING[s];
    for (size_t d = 1; d < MOD_DESTINATION_STRING.size(); ++d)
        EXPECT_TRUE(destinations.count(MOD_DESTINATION_STRING[d])) << MOD_DESTINATION_STRING[d];
}

} // namespace
