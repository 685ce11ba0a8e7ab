/*
 * Finds the known name closest to a misspelt one. A name that differs in letter case alone wins at
 * once; otherwise the smallest edit distance decides, measured on lower-case copies and limited by
 * the length of the written name.
 */
#include "script/NearestName.h"

#include <algorithm>
#include <cctype>

namespace {

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Edits from a to b: insertions, deletions, changes, and swaps of neighbours.
size_t editDistance(const std::string& a, const std::string& b) {
    const size_t n = a.size(), m = b.size();
    // d[i][j] is the distance between the first i letters of a and the first j of b. For ab and
    // ba, d[2][2] is 2 by single edits, then the swap step lowers it to d[0][0] + 1 = 1.
    std::vector<std::vector<size_t>> d(n + 1, std::vector<size_t>(m + 1));
    for (size_t i = 0; i <= n; ++i) d[i][0] = i;
    for (size_t j = 0; j <= m; ++j) d[0][j] = j;
    for (size_t i = 1; i <= n; ++i) {
        for (size_t j = 1; j <= m; ++j) {
            const size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[n][m];
}

}  // namespace

std::string nearestName(const std::string& written, const std::vector<std::string>& known) {
    const std::string wanted = lower(written);
    for (const std::string& name : known) {
        if (name != written && lower(name) == wanted) return name;
    }
    // Short names tolerate one slip, longer ones a few.
    const size_t allowed = wanted.size() <= 2 ? 0 : wanted.size() <= 4 ? 1 : wanted.size() <= 10 ? 2 : 3;
    std::string best;
    // One above the limit, so that the strict comparison below accepts distances up to the limit
    // and keeps the earlier name on a tie.
    size_t bestDistance = allowed + 1;
    for (const std::string& name : known) {
        if (name == written) continue;
        const size_t distance = editDistance(wanted, lower(name));
        if (distance < bestDistance) {
            best = name;
            bestDistance = distance;
        }
    }
    return best;
}
