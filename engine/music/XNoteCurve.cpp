/*
 * Turns the notes of one module channel into a decaying value and registers the curve under
 * "note". readSettings takes channel and half-life from the script, and GetValue asks the shared
 * grid for the channel's last note at the show time. The decay is worked out afresh from that note
 * on each call, so the curve keeps nothing between frames and jumps in time need no reset.
 */
#include "music/XNoteCurve.h"

#include <cmath>
#include <cstdlib>
#include <ostream>

#include "music/XMusicValues.h"
#include "script/XScriptContext.h"
#include "script/XUtil.h"
#include "script/XmlNode.h"

namespace {
const bool registered = MusicCurveFactory::Instance().Register("note", createProduct<XMusicCurve, XNoteCurve>);
// A half-life this short or shorter is a flash of one frame.
constexpr float kShortest = 0.001f;
}  // namespace

void XNoteCurve::readSettings(XmlNode* node) {
    const std::string channel = node->findElement("Channel");
    channel_ = channel.empty() ? 1 : std::atoi(channel.c_str());
    const std::string halfLife = node->findElement("HalfLife");
    halfLife_ = halfLife.empty() ? kHalfLife : static_cast<float>(XUtil::readNumber(halfLife));
    // An infinite half-life would never decay, and a NaN would pass through the std::max in
    // GetValue into the result.
    if (!std::isfinite(halfLife_)) halfLife_ = kHalfLife;
    const MusicGrid& grid = music().grid();
    const std::string curve = "note curve \"" + getName() + "\": ";
    if (grid.source() != MusicGrid::MODULE) {
        // A bad channel is only reported: channel_ keeps it, and saveXML writes it back unchanged.
        XScriptContext::error(node, curve + "the music is no module, so no channel plays notes");
    } else if (channel_ < 1 || channel_ > grid.channels()) {
        XScriptContext::error(node->findChild("Channel"), curve + "the module has no channel " +
                                                              std::to_string(channel_) + " (its channels are 1 to " +
                                                              std::to_string(grid.channels()) + ")");
    }
}

float XNoteCurve::GetValue(float) {
    double when = 0;
    const double t = now();
    // Scripts count channels from 1, the grid from 0.
    if (!music().grid().lastNote(channel_ - 1, t, when)) return 0.0f;
    // With a half-life of 0.25, a note 0.5 seconds old gives 2^-2 = 0.25. The floor keeps a
    // half-life of 0 from dividing by zero and a negative one from growing.
    return static_cast<float>(std::exp2(-(t - when) / std::max(halfLife_, kShortest)));
}

void XNoteCurve::saveXML(std::ostream& os) {
    writeOpen(os);
    os << "\t\t<Channel>" << channel_ << "</Channel>\n" << std::flush;
    os << "\t\t<HalfLife>" << halfLife_ << "</HalfLife>\n" << std::flush;
    writeClose(os);
}
