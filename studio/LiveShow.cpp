/*
 * Carries edits of the model into the loaded show. bind pairs each interval as written with its
 * loaded object, and intervalMoved uses those pairs to set new times without a load; keysChanged
 * finds its curve by name instead. loadModel replaces the show from the model's text and binds
 * again, since the pointers in intervals_ are only borrowed from the loaded show.
 */
#include "LiveShow.h"

#include <algorithm>
#include <numeric>

#include "core/Vestara.h"
#include "edit/XEditModel.h"
#include "script/VestaraTree.h"
#include "show/Show.h"
#include "timeline/XInterval.h"
#include "timeline/XLayer.h"
#include "timeline/XLayerManager.h"
#include "values/XCosinusInterp.h"
#include "values/XCurveManagerClass.h"

namespace {

// The places of `keys` in the stable order of their values: the order the
// loader sorts by.
template <class T>
std::vector<size_t> stableOrder(const std::vector<T>& keys) {
    // Sorts indices instead of values: 5, 2, 2 gives 1, 2, 0, the equal ones staying in written
    // order.
    std::vector<size_t> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    return order;
}

}  // namespace

void LiveShow::bind() {
    // Sized even when nothing is loaded; the rows are then empty and intervalMoved returns early.
    intervals_.assign(static_cast<size_t>(model_.layerCount()), {});
    if (!show_.loaded()) return;
    // The loader sorts layers by order and intervals by start, both stably:
    // sorting the written ones the same way pairs them with the loaded ones.
    const XScriptText& script = model_.script();
    const std::vector<int> written = script.layers();
    std::vector<int> orders;
    for (int layer : written) {
        const int order = script.child(layer, "Order");
        // A layer without an Order sorts as 0.
        orders.push_back(order < 0 ? 0 : std::atoi(script.value(order).c_str()));
    }
    std::vector<XLayer*>& loaded = *show_.player().getVestaraTree()->getXLayerManager()->getListLayers();
    const std::vector<size_t> byOrder = stableOrder(orders);
    for (size_t k = 0; k < byOrder.size() && k < loaded.size(); ++k) {
        const size_t layer = byOrder[k];
        std::vector<float> starts;
        for (const XIntervalText& interval : model_.intervals(static_cast<int>(layer)))
            starts.push_back(interval.start);
        const std::vector<XInterval*>& list = *loaded[k]->getListIntervals();
        const std::vector<size_t> byStart = stableOrder(starts);
        intervals_[layer].assign(starts.size(), nullptr);
        // With written starts 5, 2, 2 the first loaded interval goes to written place 1. A written
        // interval without a loaded partner stays null, which intervalMoved passes over.
        for (size_t j = 0; j < byStart.size() && j < list.size(); ++j) intervals_[layer][byStart[j]] = list[j];
    }
}

void LiveShow::intervalMoved(int layer, int interval) {
    if (layer < 0 || layer >= static_cast<int>(intervals_.size())) return;
    const std::vector<XInterval*>& row = intervals_[static_cast<size_t>(layer)];
    if (interval < 0 || interval >= static_cast<int>(row.size()) || !row[static_cast<size_t>(interval)]) return;
    const std::vector<XIntervalText> written = model_.intervals(layer);
    XInterval* loaded = row[static_cast<size_t>(interval)];
    loaded->setStartTime(written[static_cast<size_t>(interval)].start);
    loaded->setEndTime(written[static_cast<size_t>(interval)].end);
}

void LiveShow::keysChanged(const std::string& curve) {
    if (!show_.loaded()) return;
    // A curve that is missing or not of a keyed class gives null here and is left alone.
    auto* loaded = dynamic_cast<XCosinusInterp*>(show_.player().getVestaraTree()->getXCurveManager()->getCurve(curve));
    if (!loaded) return;
    std::vector<CI_Point> points;
    for (const XCurveKey& key : model_.keys(curve)) points.push_back({key.x, key.y});
    loaded->setPoints(points);
}

bool LiveShow::loadModel() {
    if (before_) before_();
    const bool loaded = show_.loadText(model_.text());
    // Runs before after_, so that whoever takes hold again finds the pairs already made.
    bind();
    if (after_) after_(loaded);
    return loaded;
}
