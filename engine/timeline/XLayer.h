#pragma once

#include <iosfwd>
#include <string>
#include <vector>

class XInterval;

// A row of the timeline: intervals searched front to back, at most one of
// them active at a time. The layer owns its intervals.
//
// Once sorted, the search by time is a binary search that finds what the
// walk from the front finds. The layer keeps its search index up to date
// through its own operations and its intervals' setters; the list handed
// out by getListIntervals is indexed again at the next search.
class XLayer {
public:
    explicit XLayer(int order);
    XLayer(XInterval* first, int order);
    ~XLayer();
    XLayer(const XLayer&) = delete;
    XLayer& operator=(const XLayer&) = delete;

    int getOrder() const { return order_; }
    void setOrder(int order) { order_ = order; }
    bool operator<(const XLayer* other) const { return order_ < other->order_; }
    bool operator>=(const XLayer* other) const { return order_ >= other->order_; }

    bool addInterval(XInterval* interval);
    // Removes every occurrence; the interval belongs to the caller again.
    void removeInterval(XInterval* interval);
    // By start time; equal starts keep their order.
    void sortIntervals();

    XInterval* getInterval(float time) const;
    // As getInterval; when nothing is active, retires one finished interval.
    XInterval* getInterval2(float time);
    XInterval* getIntervalFromPos(int position) const;
    XInterval* getInterval(const std::string& effectName) const;
    float getMaxTime() const;
    std::vector<XInterval*>* getListIntervals() {
        intervalsChanged();
        return &intervals_;
    }
    // The search index is built again at the next search.
    void intervalsChanged() { indexed_ = false; }

    void saveXML(std::ostream& os) const;

private:
    void index() const;

    int order_;
    std::vector<XInterval*> intervals_;
    std::vector<XInterval*> retired_;
    // The search index, for a list sorted by start: the latest end among
    // each interval and those before it.
    mutable bool indexed_ = false;
    mutable bool sorted_ = false;
    mutable std::vector<float> reach_;
};
