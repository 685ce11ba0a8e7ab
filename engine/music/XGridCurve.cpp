/*
 * Turns the show time into a phase or a count on the music's grid. One class serves five curve
 * kinds: the factory creates it with a fixed measure, and GetValue asks the grid for that measure
 * at now().
 */
#include "music/XGridCurve.h"

#include <cmath>

#include "music/XMusicValues.h"

namespace {

// The order must match the Measure enum, because getTypeString uses the measure as an index here,
// and the saved element name comes from it.
const char* const kNames[] = {"beatphase", "barphase", "beat", "bar", "row"};

// The factory's creators take no arguments, so the measure is passed as a template parameter,
// giving each kind its own function.
template <XGridCurve::Measure M>
XMusicCurve* create() {
    return new XGridCurve(M);
}

const bool registered = MusicCurveFactory::Instance().Register(kNames[0], create<XGridCurve::BEAT_PHASE>) &&
                        MusicCurveFactory::Instance().Register(kNames[1], create<XGridCurve::BAR_PHASE>) &&
                        MusicCurveFactory::Instance().Register(kNames[2], create<XGridCurve::BEAT>) &&
                        MusicCurveFactory::Instance().Register(kNames[3], create<XGridCurve::BAR>) &&
                        MusicCurveFactory::Instance().Register(kNames[4], create<XGridCurve::ROW>);

}  // namespace

// The progress a modifier passes is not read: the music decides.
float XGridCurve::GetValue(float) {
    const MusicGrid& grid = music().grid();
    const double t = now();
    switch (measure_) {
        case BEAT_PHASE:
            return static_cast<float>(grid.beatPhase(t));
        case BAR_PHASE:
            return static_cast<float>(grid.barPhase(t));
        case BEAT:
            return static_cast<float>(grid.beatAt(t));
        case BAR:
            return static_cast<float>(grid.barAt(t));
        case ROW:
            // The row position has a fraction, which floor removes: 12.75 becomes 12.
            return static_cast<float>(std::floor(grid.rowAt(t)));
    }
    return 0.0f;
}

void XGridCurve::saveXML(std::ostream& os) {
    writeOpen(os);
    writeClose(os);
}

std::string XGridCurve::getTypeString() { return kNames[measure_]; }
