#include "timeline/XLayer.h"

#include <algorithm>
#include <ostream>

#include "timeline/XEffect.h"
#include "timeline/XInterval.h"

XLayer::XLayer(int order) : order_(order) {}

XLayer::XLayer(XInterval* first, int order) : order_(order) { intervals_.push_back(first); }

XLayer::~XLayer() {
    for (XInterval* i : intervals_) delete i;
    for (XInterval* i : retired_) delete i;
}

bool XLayer::addInterval(XInterval* interval) {
    intervals_.push_back(interval);
    return true;
}

void XLayer::removeInterval(XInterval* interval) {
    intervals_.erase(std::remove(intervals_.begin(), intervals_.end(), interval), intervals_.end());
}

void XLayer::sortIntervals() {
    std::stable_sort(intervals_.begin(), intervals_.end(),
                     [](const XInterval* a, const XInterval* b) { return *a < b; });
}

XInterval* XLayer::getInterval(float time) const {
    for (XInterval* i : intervals_) {
        if (i->contains(time)) return i;
    }
    return nullptr;
}

XInterval* XLayer::getInterval2(float time) {
    auto finished = intervals_.end();
    for (auto it = intervals_.begin(); it != intervals_.end(); ++it) {
        if ((*it)->contains(time)) return *it;
        if ((*it)->getEndTime() < time) finished = it;
    }
    if (finished != intervals_.end()) {
        retired_.push_back(*finished);
        intervals_.erase(finished);
    }
    return nullptr;
}

XInterval* XLayer::getIntervalFromPos(int position) const {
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
