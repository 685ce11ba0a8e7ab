// A curve that follows the music: its value is a function of the show time
// (the beat, a channel's notes, the sound), whatever progress a modifier
// passes it. Each kind is made by element name through MusicCurveFactory.
#pragma once

#include <memory>
#include <string>

#include "core/XFactory.h"
#include "values/XCurve.h"

class XMusicValues;
class XmlNode;

class XMusicCurve : public XCurve {
public:
    // The curve kind of every curve that follows the music.
    static constexpr int32_t kKind = 2;

    // A new curve of the kind named `kind`, or null for a name no kind has.
    static XMusicCurve* create(const std::string& kind);

    // Reads the element; the curve reads the show's music through `music`.
    virtual void loadXMLNode(XmlNode* node, std::shared_ptr<XMusicValues> music);

protected:
    explicit XMusicCurve(int32_t kind = kKind) : XCurve(kind) {}
    // What the kind reads of its element besides the name.
    virtual void readSettings(XmlNode*) {}
    // The show time of the frame being drawn.
    double now() const;
    XMusicValues& music() const { return *music_; }
    // The element's first line and last, around what the kind writes.
    void writeOpen(std::ostream& os);
    void writeClose(std::ostream& os);

private:
    std::shared_ptr<XMusicValues> music_;
};

using MusicCurveFactory = XFactory<XMusicCurve>;
