/*
 * Holds a row of intervals and answers which one is active at a given time. The first search after
 * a change builds an index of running latest ends, and later searches reuse it; each operation
 * that alters the list must therefore clear indexed_. A list that cannot be indexed is walked from
 * the front instead, with the same answer.
 */
#include "timeline/XLayer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>

#include "timeline/XEffect.h"
#include "timeline/XInterval.h"

XLayer::XLayer(int order) : order_(order) {}

XLayer::XLayer(XInterval* first, int order) : order_(order) { addInterval(first); }

XLayer::~XLayer() {
    for (XInterval* i : intervals_) delete i;
    for (XInterval* i : retired_) delete i;
}

bool XLayer::addInterval(XInterval* interval) {
    intervals_.push_back(interval);
    if (interval) interval->layer_ = this;
    indexed_ = false;
    return true;
}

void XLayer::removeInterval(XInterval* interval) {
    intervals_.erase(std::remove(intervals_.begin(), intervals_.end(), interval), intervals_.end());
    if (interval) interval->layer_ = nullptr;
    indexed_ = false;
}

void XLayer::sortIntervals() {
    std::stable_sort(intervals_.begin(), intervals_.end(),
                     [](const XInterval* a, const XInterval* b) { return *a < b; });
    indexed_ = false;
}

void XLayer::index() const {
    indexed_ = true;
    reach_.clear();
    sorted_ = true;
    float start = -std::numeric_limits<float>::infinity();
    float reach = -std::numeric_limits<float>::infinity();
    for (const XInterval* i : intervals_) {
        // A bound that is not a number, or a list out of order, is walked.
        if (std::isnan(i->getStartTime()) || std::isnan(i->getEndTime()) || i->getStartTime() < start) {
            // A partly filled reach_ may remain here; getInterval does not read it while sorted_
            // is false.
            sorted_ = false;
            return;
        }
        start = i->getStartTime();
        // Intervals 0-4, 1-2 and 5-9 give the reaches 4, 4 and 9. The running maximum never falls,
        // which the binary search depends on.
        reach = std::max(reach, i->getEndTime());
        reach_.push_back(reach);
    }
}

XInterval* XLayer::getInterval(float time) const {
    if (!indexed_) index();
    if (!sorted_) {
        for (XInterval* i : intervals_) {
            if (i->contains(time)) return i;
        }
        return nullptr;
    }
    // The first interval that reaches `time` is the first that contains it,
    // if it has started by then.
    const size_t first = static_cast<size_t>(std::lower_bound(reach_.begin(), reach_.end(), time) - reach_.begin());
    if (first == intervals_.size()) return nullptr;
    XInterval* found = intervals_[first];
    // With those intervals, time 3 finds 0-4, while time 4.5 finds 5-9, which has not started.
    // Later intervals start no earlier, so null is right.
    return found->contains(time) ? found : nullptr;
}

XInterval* XLayer::getInterval2(float time) {
    auto finished = intervals_.end();
    for (auto it = intervals_.begin(); it != intervals_.end(); ++it) {
        if ((*it)->contains(time)) return *it;
        // Overwritten on each match, so the last finished interval in the list is the one retired:
        // with 0-1 and 2-3 at time 5, 2-3 goes first and 0-1 on the next call.
        if ((*it)->getEndTime() < time) finished = it;
    }
    if (finished != intervals_.end()) {
        // Kept until the layer dies instead of deleted, so pointers handed out earlier stay valid.
        retired_.push_back(*finished);
        intervals_.erase(finished);
        indexed_ = false;
    }
    return nullptr;
}

XInterval* XLayer::getIntervalFromPos(int position) const {
    // A negative position becomes a huge unsigned value and fails the range check.
    const unsigned index = static_cast<unsigned>(position);
    return index < intervals_.size() ? intervals_[index] : nullptr;
}

XInterval* XLayer::getInterval(const std::string& effectName) const {
    for (XInterval* i : intervals_) {
        if (i->getEffect() && i->getEffect()->getName() == effectName) return i;
    }
    return nullptr;
}

float XLayer::getMaxTime() const {
    float max = 0.0f;
    for (const XInterval* i : intervals_) {
        if (i->getEndTime() > max) max = i->getEndTime();
    }
    return max;
}

void XLayer::saveXML(std::ostream& os) const {
    os << "\t<Layer>\n" << std::flush;
    os << "\t\t<Order>" << order_ << "</Order>\n" << std::flush;
    os << "\t\t<Intervals>\n" << std::flush;
    for (const XInterval* i : intervals_) i->saveXML(os);
    os << "\t\t</Intervals>\n" << std::flush;
    os << "\t</Layer>\n" << std::flush;
}
