// The element of the script being loaded, so that a problem the engine
// reports while it loads (a file that is not there, a name that matches
// nothing, a value that is no number) can be put at its line.
#pragma once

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

private:
    static const XmlNode* current_;
};
