// Matching typed names against the plug-in's names, ignoring case and blanks.
#include "names.h"

#include <algorithm>
#include <cctype>

namespace {

// Finds the names closest to a typed one and words them for a message. nearestNames reduces the
// query and the candidates to matchKey form, ranks them by how they contain the query and then by
// editDistance, and returns the original spellings. quotedList joins such a list into text.
size_t editDistance(const std::string& a, const std::string& b) {
    // One row is enough: row[j] holds the distance from the part of a read so far to the first j
    // characters of b.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            // Saved before it is overwritten, as the next column needs it as its diagonal.
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

} // namespace

std::string matchKey(const std::string& name) {
    std::string key;
    bool blank = false;
    for (char c : name) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            blank = true;
            continue;
        }
        // The space waits for the next character, so blanks at the end add none.
        if (blank && !key.empty()) key.push_back(' ');
        blank = false;
        key.push_back(char(std::tolower(static_cast<unsigned char>(c))));
    }
    return key;
}

std::vector<std::string> nearestNames(const std::string& query, const std::vector<std::string>& candidates,
                                      size_t count) {
    const std::string q = matchKey(query);
    struct TScored {
        int rank;
        size_t distance;
        size_t order;
        const std::string* name;
    };
    std::vector<TScored> scored;
    std::vector<std::string> keys;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const std::string key = matchKey(candidates[i]);
        if (key.empty() || std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
        keys.push_back(key);
        const int rank =
            !q.empty() && key.rfind(q, 0) == 0 ? 0 : (!q.empty() && key.find(q) != std::string::npos ? 1 : 2);
        // The limit below grows with the query: 2 edits up to 8 characters, 3 from 9, 4 from 12.
        const size_t distance = editDistance(q, key);
        // A name that neither begins with nor holds the query is near only within a few edits.
        if (rank == 2 && distance > std::max<size_t>(2, q.size() / 3)) continue;
        scored.push_back({rank, distance, i, &candidates[i]});
    }
    std::sort(scored.begin(), scored.end(), [](const TScored& a, const TScored& b) {
        if (a.rank != b.rank) return a.rank < b.rank;
        if (a.distance != b.distance) return a.distance < b.distance;
        // std::sort is not stable, so the candidates' own order settles ties.
        return a.order < b.order;
    });
    std::vector<std::string> names;
    for (size_t i = 0; i < scored.size() && names.size() < count; ++i)
        names.push_back(*scored[i].name);
    return names;
}

std::string quotedList(const std::vector<std::string>& names, const char* last) {
    std::string text;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) text += i + 1 == names.size() ? std::string(" ") + last + " " : ", ";
        text += "'" + names[i] + "'";
    }
    return text;
}
