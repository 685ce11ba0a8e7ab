/*
 * Computes the level of a frequency band as a peak that decays with time. GetValue turns the show
 * time into a spectrum block, looks back over the blocks before it, weakens each by its age and
 * keeps the largest. readSettings sizes a ring of cached levels to that look-back and has to run
 * before GetValue, which returns 0 while the ring is empty.
 */
#include "music/XBandCurve.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "music/XMusicValues.h"
#include "quenda/MusicSpectrum.h"
#include "script/XUtil.h"
#include "script/XmlNode.h"

namespace {
const bool registered = MusicCurveFactory::Instance().Register("band", createProduct<XMusicCurve, XBandCurve>);

// The fallback also replaces infinities and NaN, which would otherwise spread into the slot count
// and the levels.
float numberOr(const std::string& text, float otherwise) {
    const float value = text.empty() ? otherwise : static_cast<float>(XUtil::readNumber(text));
    return std::isfinite(value) ? value : otherwise;
}
}  // namespace

void XBandCurve::readSettings(XmlNode* node) {
    low_ = numberOr(node->findElement("Low"), 0.0f);
    high_ = numberOr(node->findElement("High"), 22050.0f);
    smoothing_ = std::max(0.0f, numberOr(node->findElement("Smoothing"), 0.0f));
    // Room for every block the smoothing looks back over, made once.
    MusicSpectrum* spectrum = music().spectrum();
    const double blocksPerSecond = spectrum ? spectrum->rate() / static_cast<double>(MusicSpectrum::kHop) : 0.0;
    // After 8 half-lives 1/256 of a level is left, so older blocks hardly count. A smoothing of
    // 0.5 looks back 4 s, and one of 2 is cut from 16 s to 10 s.
    const double lookBack = std::min(8.0 * smoothing_, kLongestLookBack);
    // The extra slot is for the current block, so a smoothing of 0 still has one.
    const size_t slots = static_cast<size_t>(std::ceil(lookBack * blocksPerSecond)) + 1;
    // INT64_MIN marks a slot as holding no block yet.
    blocks_.assign(slots, INT64_MIN);
    levels_.assign(slots, 0.0f);
    lastBlock_ = INT64_MIN;
}

float XBandCurve::levelOf(int64_t block) {
    const int64_t n = static_cast<int64_t>(blocks_.size());
    // The second modulo keeps the slot in range for blocks before the music's start: with 5 slots,
    // block -1 gives -1, then 4.
    const size_t slot = static_cast<size_t>(((block % n) + n) % n);
    if (blocks_[slot] != block) {
        blocks_[slot] = block;
        levels_[slot] = music().spectrum()->bandLevel(block, low_, high_);
    }
    return levels_[slot];
}

// A function of the show time alone: the blocks looked back over are the
// same however the show got there.
float XBandCurve::GetValue(float) {
    MusicSpectrum* spectrum = music().spectrum();
    if (!spectrum || blocks_.empty()) return 0.0f;
    const int64_t block = spectrum->blockAt(now());
    // Several frames can fall within one block, and they share its result.
    if (block == lastBlock_) return lastValue_;
    const double blockSeconds = MusicSpectrum::kHop / static_cast<double>(spectrum->rate());
    float level = 0.0f;
    const int64_t back = static_cast<int64_t>(blocks_.size()) - 1;
    for (int64_t j = block - back; j <= block; ++j) {
        // With a smoothing of 0.5, a level from 0.5 s ago counts half and one from 1 s ago a
        // quarter.
        const double fall = smoothing_ > 0 ? std::exp2(-(block - j) * blockSeconds / smoothing_) : 1.0;
        level = std::max(level, static_cast<float>(levelOf(j) * fall));
    }
    lastBlock_ = block;
    lastValue_ = level;
    return level;
}

void XBandCurve::saveXML(std::ostream& os) {
    writeOpen(os);
    os << "\t\t<Low>" << low_ << "</Low>\n" << std::flush;
    os << "\t\t<High>" << high_ << "</High>\n" << std::flush;
    os << "\t\t<Smoothing>" << smoothing_ << "</Smoothing>\n" << std::flush;
    writeClose(os);
}
