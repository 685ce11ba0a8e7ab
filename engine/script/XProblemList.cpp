/*
 * Gathers the problems found while a show loads in one vector and answers questions about them.
 * Problems are appended in the order found; forgetting, renaming and sorting act on that same
 * vector, and the counts, the first error and the printed lines are worked out afresh at each
 * call. One problem can be written as a line and read back, but only its file, line, severity and
 * text survive that trip.
 */
#include "script/XProblemList.h"

#include <algorithm>
#include <utility>

std::string XProblem::describe() const {
    return file + ":" + std::to_string(line) + ": " + (severity == quenda::Severity::Error ? "error" : "warning") +
           ": " + text;
}

bool XProblem::parse(const std::string& line, XProblem& problem) {
    // The first ": error: " or ": warning: " after a ":line" ends the file's
    // name, which may hold colons of its own.
    for (size_t at = line.find(": "); at != std::string::npos; at = line.find(": ", at + 1)) {
        const bool error = line.compare(at, 9, ": error: ") == 0;
        if (!error && line.compare(at, 11, ": warning: ") != 0) continue;
        const size_t colon = line.rfind(':', at - 1);
        // Both a file name and a number must stand before the severity. With `at` 0 the search
        // above wraps round to the whole line, and the colon it finds then fails the last test.
        if (colon == std::string::npos || colon == 0 || colon + 1 >= at) continue;
        const std::string number = line.substr(colon + 1, at - colon - 1);
        // Nine digits at most, so the largest number, 999999999, still fits the int that std::stoi
        // returns and it cannot throw.
        if (number.find_first_not_of("0123456789") != std::string::npos || number.size() > 9) continue;
        problem = XProblem();
        problem.file = line.substr(0, colon);
        problem.line = std::stoi(number);
        problem.severity = error ? quenda::Severity::Error : quenda::Severity::Warning;
        problem.text = line.substr(at + (error ? 9 : 11));
        return true;
    }
    return false;
}

void XProblemList::add(const std::string& file, int line, quenda::Severity severity, const std::string& text,
                       bool stopsLoad) {
    // missingField stays empty here, so forgetMissing called with a field's name leaves such a
    // problem in the list.
    XProblem problem;
    problem.file = file;
    problem.line = line;
    problem.severity = severity;
    problem.text = text;
    problem.stopsLoad = stopsLoad;
    problems_.push_back(std::move(problem));
}

void XProblemList::forgetMissing(const std::string& file, int line, const std::string& field) {
    problems_.erase(
        std::remove_if(problems_.begin(), problems_.end(),
                       [&](const XProblem& p) { return p.file == file && p.line == line && p.missingField == field; }),
        problems_.end());
}

void XProblemList::showFiles(size_t first, const std::function<std::string(const std::string&)>& shown) {
    for (size_t i = first; i < problems_.size(); ++i) problems_[i].file = shown(problems_[i].file);
}

void XProblemList::forgetFile(const std::string& file) {
    problems_.erase(
        std::remove_if(problems_.begin(), problems_.end(), [&](const XProblem& p) { return p.file == file; }),
        problems_.end());
}

int XProblemList::errors() const {
    return static_cast<int>(std::count_if(problems_.begin(), problems_.end(),
                                          [](const XProblem& p) { return p.severity == quenda::Severity::Error; }));
}

bool XProblemList::stopsLoad() const {
    return std::any_of(problems_.begin(), problems_.end(), [](const XProblem& p) { return p.stopsLoad; });
}

const XProblem* XProblemList::first() const {
    for (const XProblem& p : problems_) {
        if (p.severity == quenda::Severity::Error) return &p;
    }
    // The pointer leads into the vector, so it must not be kept across a call that adds, removes
    // or sorts problems.
    return problems_.empty() ? nullptr : &problems_.front();
}

void XProblemList::sort() {
    // Each problem's place: its file's, as first met, then its line.
    std::vector<std::string> files;
    std::vector<std::pair<size_t, int>> keys;
    keys.reserve(problems_.size());
    for (const XProblem& p : problems_) {
        // A file not met before gets the index files.size(), which the push_back below then makes
        // its own. Problems at b:9, a:2, b:3 get the keys (0,9), (1,2), (0,3) and end up as b:3,
        // b:9, a:2.
        size_t file = std::find(files.begin(), files.end(), p.file) - files.begin();
        if (file == files.size()) files.push_back(p.file);
        keys.emplace_back(file, p.line);
    }
    std::vector<size_t> order(problems_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Stable, because problems at the same line have equal keys and must keep the order they were
    // found in.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    std::vector<XProblem> sorted;
    sorted.reserve(problems_.size());
    // The keys are copies and the sort is over, so moving the problems out disturbs nothing; each
    // index occurs once in `order`.
    for (size_t i : order) sorted.push_back(std::move(problems_[i]));
    problems_ = std::move(sorted);
}

void XProblemList::print(std::FILE* out) const {
    for (const XProblem& p : problems_) std::fprintf(out, "%s\n", p.describe().c_str());
    std::fflush(out);
}

std::string XProblemList::summary() const {
    const int e = errors(), w = warnings();
    return std::to_string(e) + (e == 1 ? " error, " : " errors, ") + std::to_string(w) +
           (w == 1 ? " warning" : " warnings");
}
