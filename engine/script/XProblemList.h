// What is wrong with a show, found while it loads: each problem with its file,
// line and severity, told the same way by every program that loads a show.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "quenda/Report.h"

struct XProblem {
    std::string file;  // as the program names it: "shows/x/script/demo.zrk"
    int line = 0;
    quenda::Severity severity = quenda::Severity::Error;
    std::string text;
    // The show cannot be loaded as a whole: the document does not parse, or
    // an element is of a kind no factory makes.
    bool stopsLoad = false;
    // The field whose absence the problem is about ("FileName"), when it is.
    std::string missingField;

    // "file:line: error: text", as compilers say it.
    std::string describe() const;
    // A line as describe() writes it, read back (a program reading another's
    // report); false for any other line.
    static bool parse(const std::string& line, XProblem& problem);
};

class XProblemList {
public:
    void add(XProblem problem) { problems_.push_back(std::move(problem)); }
    void add(const std::string& file, int line, quenda::Severity severity, const std::string& text,
             bool stopsLoad = false);
    // Takes out the problems at that file and line about the absence of `field`.
    void forgetMissing(const std::string& file, int line, const std::string& field);
    // Takes out the problems of the file `file`.
    void forgetFile(const std::string& file);
    void clear() { problems_.clear(); }
    // The problems from `first` on that name a file of the show by its name
    // below the show's folder ("shaders/x.glsl") name it as `shown` says it.
    void showFiles(size_t first, const std::function<std::string(const std::string&)>& shown);
    size_t size() const { return problems_.size(); }

    const std::vector<XProblem>& all() const { return problems_; }
    bool empty() const { return problems_.empty(); }
    int errors() const;
    int warnings() const { return static_cast<int>(problems_.size()) - errors(); }
    bool stopsLoad() const;
    // The first error, else the first warning; null when there is none.
    const XProblem* first() const;

    // In the order of the files as they were first met, each file's problems
    // by line (a line's in the order found).
    void sort();
    // One line each, in the list's order.
    void print(std::FILE* out) const;
    // "1 error, 2 warnings".
    std::string summary() const;

private:
    std::vector<XProblem> problems_;
};
