// The element of a document being loaded, so that a problem found while it
// loads (a file that is not there, a name that matches nothing, a value that
// is no number) can be put at its line; and, while a Collect lives, the list
// those problems go to.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "quenda/Report.h"
#include "script/XProblemList.h"

class XmlNode;

class XScriptContext {
public:
    // The innermost element being loaded, or null.
    static const XmlNode* current() { return current_; }

    // Marks `node` as being loaded while it lives.
    class Scope {
    public:
        explicit Scope(const XmlNode* node) : outer_(current_) { current_ = node; }
        ~Scope() { current_ = outer_; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        const XmlNode* outer_;
    };

    // While it lives, the problems of the document `file` go to `list`: the
    // readers' own, and what the engine reports while the document loads.
    // File names in the engine's texts are said below `root` (the show's
    // folder with its separator; empty: as they are).
    class Collect {
    public:
        Collect(XProblemList& list, std::string file, std::string root = std::string());
        ~Collect();
        Collect(const Collect&) = delete;
        Collect& operator=(const Collect&) = delete;

        const std::string& file() const { return file_; }
        // The child names that readers asked elements of this name for.
        const std::vector<std::string>* askedOf(const std::string& kind) const;

    private:
        friend class XScriptContext;
        bool onReport(const quenda::Report& report);
        void add(const XmlNode* node, quenda::Severity severity, const std::string& text, bool stopsLoad,
                 const std::string& missingField = std::string());

        XProblemList& list_;
        std::string file_;
        std::string root_;
        Collect* outer_;
        const XmlNode* outerCurrent_;
        quenda::ReportListener before_;
        // The names asked of elements of a kind. A reader asks every element
        // of a kind for the same fields: a few elements tell them all.
        struct Kind {
            std::vector<std::string> names;
            int elements = 0;
        };
        static constexpr int kElementsToLearnFrom = 16;
        std::unordered_map<std::string, Kind> asked_;
        // A reader asks one element for its fields one after another, and
        // elements of a kind mostly stand together.
        const XmlNode* lastAsked_ = nullptr;
        std::string lastKind_;
        Kind* lastKindAsked_ = nullptr;
        std::vector<std::string> unmade_;
    };

    // The Collect that lives, or null.
    static Collect* collecting() { return collect_; }

    // A problem at `node` (null: the element being loaded). Without a
    // Collect it goes to stderr as the engine's reports do.
    static void error(const XmlNode* node, const std::string& text, bool stopsLoad = false);
    // An error about a field that `node` lacks; taken back when a misspelt
    // field of `node` turns out to be the one meant.
    static void missing(const XmlNode* node, const std::string& field, const std::string& text);
    static void forgetMissing(const XmlNode* node, const std::string& field);
    static void warning(const XmlNode* node, const std::string& text);

    // A reader looked for the child `name` of `parent` (found or not): its
    // known fields, for telling what a misspelt one was meant to be.
    static void asked(const XmlNode* parent, const std::string& name);

    // A resource of a kind no factory makes is told once: what names it does
    // not make a problem of its own.
    static void noteUnmade(const std::string& name);
    static bool unmade(const std::string& name);

private:
    static const XmlNode* current_;
    static Collect* collect_;
};
