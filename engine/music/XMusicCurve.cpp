/*
 * Creates music curves by kind and handles what they share: the name, the link to the music values
 * and the enclosing element when saving.
 */
#include "music/XMusicCurve.h"

#include <algorithm>
#include <ostream>

#include "music/XMusicValues.h"
#include "script/XUtil.h"
#include "script/XmlNode.h"

XMusicCurve* XMusicCurve::create(const std::string& kind) {
    const std::vector<std::string> kinds = MusicCurveFactory::Instance().RegisteredIds();
    // The name is looked up among the registered kinds first, so an unknown one gives null without
    // reaching CreateObject.
    if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) return nullptr;
    return MusicCurveFactory::Instance().CreateObject(kind);
}

// The grid is found now, while the show loads, not in its first frame.
void XMusicCurve::loadXMLNode(XmlNode* node, std::shared_ptr<XMusicValues> music) {
    // The music is stored before readSettings runs, because a kind may already call music() there,
    // as the band curve does to size its cache.
    music_ = std::move(music);
    setName(node->findElement("Name"));
    music_->grid();
    readSettings(node);
}

double XMusicCurve::now() const { return music_ ? music_->time() : 0.0; }

void XMusicCurve::writeOpen(std::ostream& os) {
    os << "\t<" << getTypeString() << ">\n" << std::flush;
    os << "\t\t<Name>" << XmlText(getName()) << "</Name>\n" << std::flush;
}

void XMusicCurve::writeClose(std::ostream& os) { os << "\t</" << getTypeString() << ">\n" << std::flush; }
