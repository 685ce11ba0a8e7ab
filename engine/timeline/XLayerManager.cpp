/*
 * Keeps the layers of the timeline and asks each one for its active interval, so the resulting
 * list follows layer order. Layers are added unsorted; endInsertion must follow to sort layers and
 * intervals, number the layers and compute the maximum time. The two queries differ in that
 * getActiveIntervals lets layers drop finished intervals and so changes them.
 */
#include "timeline/XLayerManager.h"

#include <algorithm>
#include <ostream>

#include "timeline/XInterval.h"
#include "timeline/XLayer.h"

XLayerManager::~XLayerManager() {
    for (XLayer* l : layers_) delete l;
}

bool XLayerManager::addLayer(XLayer* layer) {
    layers_.push_back(layer);
    return true;
}

void XLayerManager::endInsertion() {
    // Stable, so layers with equal orders keep the sequence in which they were added before they
    // get distinct numbers.
    std::stable_sort(layers_.begin(), layers_.end(), [](const XLayer* a, const XLayer* b) { return *a < b; });
    maxTime_ = 0.0f;
    int counter = 0;
    for (XLayer* l : layers_) {
        l->setOrder(counter++);
        l->sortIntervals();
        const float layerMax = l->getMaxTime();
        if (layerMax > maxTime_) maxTime_ = layerMax;
    }
}

XLayer* XLayerManager::getXLayer(int order) const {
    for (XLayer* l : layers_) {
        if (l->getOrder() == order) return l;
    }
    return nullptr;
}

// The remaining layers keep their numbers, so a gap stays until endInsertion or moveLayer numbers
// them again.
void XLayerManager::deleteLayer(int order) {
    auto it = std::find_if(layers_.begin(), layers_.end(), [order](const XLayer* l) { return l->getOrder() == order; });
    if (it == layers_.end()) return;
    delete *it;
    layers_.erase(it);
}

void XLayerManager::moveLayer(int order, int target) {
    auto from = std::find_if(layers_.begin(), layers_.end(), [order](const XLayer* l) { return l->getOrder() == order; });
    if (from == layers_.end()) return;
    XLayer* moving = *from;
    auto to = std::find_if(layers_.begin(), layers_.end(),
                           [&](const XLayer* l) { return l != moving && l->getOrder() == target; });
    // Checked before the erase, so that a missing target leaves the list whole.
    if (to == layers_.end()) return;
    layers_.erase(from);
    // The erase may have shifted the target and invalidated the iterator, so it is looked up
    // again.
    to = std::find_if(layers_.begin(), layers_.end(),
                      [&](const XLayer* l) { return l != moving && l->getOrder() == target; });
    // With layers A, B, C, D numbered 0 to 3, moveLayer(3, 1) gives A, D, B, C.
    layers_.insert(to, moving);
    int counter = 0;
    for (XLayer* l : layers_) l->setOrder(counter++);
}

void XLayerManager::getActiveIntervalsNoClear(float time, std::vector<XInterval*>& list) const {
    list.clear();
    for (const XLayer* l : layers_) {
        if (XInterval* i = l->getInterval(time)) list.push_back(i);
    }
}

void XLayerManager::getActiveIntervals(float time, std::vector<XInterval*>& list) {
    list.clear();
    for (XLayer* l : layers_) {
        if (XInterval* i = l->getInterval2(time)) list.push_back(i);
    }
}

void XLayerManager::getActiveEffects(float, std::vector<XEffect*>&) const {}

void XLayerManager::saveXML(std::ostream& os) const {
    os << "<Layers>\n" << std::flush;
    for (const XLayer* l : layers_) l->saveXML(os);
    os << "</Layers>\n" << std::flush;
}
