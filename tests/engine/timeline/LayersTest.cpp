/*
 * These tests check how layers of timed intervals answer the question of what is active at a given
 * time. Most build an XLayerManager from plain numbers, with null effects, and recognise each
 * interval by its start time. The manager asks its layers in order and takes at most one interval
 * from each. Others edit layers, compare the search by time with a plain walk, or load and save a
 * Layers section through the script tree.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

#include "ScriptTest.h"
#include "quenda/Seams.h"
#include "timeline/XEffectManagerClass.h"
#include "timeline/XInterval.h"
#include "timeline/XLayer.h"
#include "timeline/XLayerManager.h"

namespace {

// Builds a manager from layers given as {order, {{start, end}, ...}}.
struct LayerSpec {
    int order;
    std::vector<std::pair<float, float>> intervals;
};

// Fills the manager and closes with endInsertion, which belongs after the last addLayer. The tests
// look at sorting, numbering and maximum time after that call.
void build(XLayerManager& m, const std::vector<LayerSpec>& specs) {
    for (const LayerSpec& spec : specs) {
        XLayer* layer = new XLayer(spec.order);
        for (const auto& i : spec.intervals) layer->addInterval(new XInterval(i.first, i.second, nullptr));
        m.addLayer(layer);
    }
    m.endInsertion();
}

std::vector<float> activeStarts(const XLayerManager& m, float time) {
    // The entry is not a valid address: if the query kept it, the loop below would dereference it.
    std::vector<XInterval*> list{reinterpret_cast<XInterval*>(1)};  // emptied first
    m.getActiveIntervalsNoClear(time, list);
    std::vector<float> starts;
    for (const XInterval* i : list) starts.push_back(i->getStartTime());
    return starts;
}

TEST(XLayerManager, BothBoundsAreInclusive) {
    XLayerManager m;
    build(m, {{0, {{2, 5}}}});
    EXPECT_EQ(activeStarts(m, 2), std::vector<float>{2});
    EXPECT_EQ(activeStarts(m, 5), std::vector<float>{2});
    // The next float after 5 is already outside. NaN compares false with both bounds, so it
    // matches no interval.
    EXPECT_TRUE(activeStarts(m, std::nextafter(5.0f, 6.0f)).empty());
    EXPECT_TRUE(activeStarts(m, std::nanf("")).empty());
}

TEST(XLayerManager, TheEarlierStartWinsInOneLayer) {
    XLayerManager m;
    build(m, {{0, {{2, 4}, {0, 2}}}, {1, {{3, 4}, {1, 6}}}});
    // At 2 both intervals of the first layer match, one ending and one starting there, and the one
    // starting at 0 wins although it was added second. In the second layer only 1 to 6 contains 2.
    EXPECT_EQ(activeStarts(m, 2), (std::vector<float>{0, 1}));
    // At 3.5 the first layer has just 2 to 4 left, while in the second both intervals match and
    // start 1 beats start 3.
    EXPECT_EQ(activeStarts(m, 3.5f), (std::vector<float>{2, 1}));
}

TEST(XLayerManager, LayersAreSortedRenumberedAndMeasured) {
    XLayerManager m;
    build(m, {{5, {{0, 12.5f}}}, {1, {{1, 30}}}, {3, {}}, {1, {{2, 3}}}});
    std::vector<float> firstStarts;
    for (XLayer* l : *m.getListLayers()) {
        // -1 marks a layer that has no intervals.
        firstStarts.push_back(l->getIntervalFromPos(0) ? l->getIntervalFromPos(0)->getStartTime() : -1);
    }
    EXPECT_EQ(firstStarts, (std::vector<float>{1, 2, -1, 0})) << "orders 1, 1, 3, 5; equal orders keep file order";
    // The given orders serve for sorting and are then replaced by the positions 0 to 3.
    for (int i = 0; i < 4; ++i) EXPECT_EQ((*m.getListLayers())[static_cast<size_t>(i)]->getOrder(), i);
    // The latest end over all the layers, not the end of the last layer.
    EXPECT_EQ(m.getMaxTime(), 30);

    XLayerManager negative;
    build(negative, {{0, {{-5, -1}}}});
    // The maximum never falls below 0, even when the only interval ends at -1.
    EXPECT_EQ(negative.getMaxTime(), 0);
}

TEST(XLayer, PositionsOutsideTheListGiveNull) {
    XLayer layer(0);
    layer.addInterval(new XInterval(0, 1, nullptr));
    EXPECT_NE(layer.getIntervalFromPos(0), nullptr);
    // Position 1 equals the size of the list, the first one past its end.
    EXPECT_EQ(layer.getIntervalFromPos(1), nullptr);
    EXPECT_EQ(layer.getIntervalFromPos(-1), nullptr);
}

TEST(XLayerManager, PlayingForwardRetiresFinishedIntervals) {
    XLayerManager m;
    build(m, {{0, {{0, 2}, {4, 6}}}});
    std::vector<XInterval*> list;
    m.getActiveIntervals(1, list);
    ASSERT_EQ(list.size(), 1u);
    m.getActiveIntervals(3, list);
    EXPECT_TRUE(list.empty());
    // The query at time 3 has removed the interval 0 to 2 from its layer, so this query changes
    // what it searches.
    EXPECT_EQ(m.getXLayer(0)->getListIntervals()->size(), 1u);
    m.getActiveIntervals(5, list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->getStartTime(), 4);
    // Going back in time does not bring a retired interval back: 0 to 2 would contain 1 but is
    // gone, and 4 to 6 has not started.
    m.getActiveIntervals(1, list);
    EXPECT_TRUE(list.empty());
    std::ostringstream os;
    m.saveXML(os);
    EXPECT_EQ(os.str().find("<Start>0</Start>"), std::string::npos) << "retired intervals are not written";
}

TEST(XLayerManager, MoveLayerPutsALayerInFrontOfAnother) {
    XLayerManager m;
    build(m, {{0, {{0, 1}}}, {1, {{1, 2}}}, {2, {{2, 3}}}});
    auto firstStarts = [&m]() {
        std::vector<float> s;
        for (XLayer* l : *m.getListLayers()) s.push_back(l->getIntervalFromPos(0)->getStartTime());
        return s;
    };
    // Takes the layer at index 2 out and puts it before index 0; the others keep their relative
    // order and all are renumbered.
    m.moveLayer(2, 0);
    EXPECT_EQ(firstStarts(), (std::vector<float>{2, 0, 1}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ((*m.getListLayers())[static_cast<size_t>(i)]->getOrder(), i);
    // A source out of range, a target out of range, and a layer moved onto itself all change
    // nothing. Writing out the first pair fixes the type for the other two.
    for (auto bad : {std::pair<int, int>{7, 0}, {0, 7}, {1, 1}}) {
        m.moveLayer(bad.first, bad.second);
        EXPECT_EQ(firstStarts(), (std::vector<float>{2, 0, 1})) << bad.first << " to " << bad.second;
        EXPECT_EQ(m.getListLayers()->size(), 3u);
    }
    m.deleteLayer(1);
    m.deleteLayer(9);
    // Index 1 held the layer starting at 0 after the move. Index 9 is out of range and ignored.
    EXPECT_EQ(firstStarts(), (std::vector<float>{2, 1}));
    EXPECT_EQ(m.getMaxTime(), 3) << "editing leaves the maximum time";
}

TEST(XLayerManager, GetActiveEffectsLeavesItsListAlone) {
    XLayerManager m;
    build(m, {{0, {{0, 10}}}});
    std::vector<XEffect*> effects{nullptr, nullptr};
    m.getActiveEffects(5, effects);
    // One interval is active at time 5, yet the list is neither cleared nor extended.
    EXPECT_EQ(effects.size(), 2u);
}

TEST(XLayer, RemoveIntervalGivesItBack) {
    XLayer layer(0);
    XInterval* kept = new XInterval(0, 1, nullptr);
    XInterval* removed = new XInterval(2, 3, nullptr);
    layer.addInterval(removed);
    layer.addInterval(kept);
    // The same interval is now listed twice, and one removeInterval has to take out both entries;
    // one left over would dangle after the delete below.
    layer.addInterval(removed);
    layer.removeInterval(removed);
    EXPECT_EQ(layer.getListIntervals()->size(), 1u);
    EXPECT_EQ(layer.getInterval(2.5f), nullptr);
    // The layer has let go of the interval, so freeing it is up to the caller.
    delete removed;
}

// What a walk from the front of the list finds.
XInterval* walk(const XLayer& layer, float time) {
    // The loop ends at the null that getIntervalFromPos gives past the last position. The first
    // match in list order is the reference that getInterval has to equal.
    for (int i = 0; XInterval* interval = layer.getIntervalFromPos(i); ++i) {
        if (interval->contains(time)) return interval;
    }
    return nullptr;
}

TEST(XLayer, TheSearchByTimeFindsWhatAWalkFromTheFrontFinds) {
    // The fixed seed makes each run test the same intervals.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> tenths(0, 200);
    for (int round = 0; round < 50; ++round) {
        XLayer layer(0);
        // Overlaps, equal starts, empty and reversed spans, all on a grid
        // of tenths so that times land on bounds.
        for (int i = 0; i < 1 + round % 12; ++i) {
            // Starts lie between 0 and 20, lengths between -0.5 and 4.5 in steps of 0.025. A draw
            // of 20 gives an empty span, and a smaller one an end before its start.
            const float start = tenths(random) / 10.0f, length = (tenths(random) - 20) / 40.0f;
            layer.addInterval(new XInterval(start, start + length, nullptr));
        }
        layer.sortIntervals();
        auto compare = [&](const char* what) {
            // Times from -1.0 to 26.0 reach past both ends: the latest possible end is 24.5, or
            // 25.5 after the move below.
            for (int t = -10; t <= 260; ++t) {
                const float time = t / 10.0f;
                // A failing ASSERT leaves just this lambda, so the later comparisons still run.
                ASSERT_EQ(layer.getInterval(time), walk(layer, time)) << what << ", round " << round << " at " << time;
            }
            EXPECT_EQ(layer.getInterval(std::nanf("")), nullptr) << what;
        };
        compare("sorted");
        // Moved by hand: the list is out of order now.
        XInterval* last = layer.getIntervalFromPos(static_cast<int>(layer.getListIntervals()->size()) - 1);
        // The earliest start now sits at the end of the list. A search that relies on sorted
        // starts has to notice this, though the change went through the interval and not through
        // the layer.
        last->setStartTime(-0.5f);
        last->setEndTime(last->getEndTime() + 1.0f);
        compare("one interval moved");
        // A NaN end defeats any ordering or maximum taken over the ends, so this case is compared
        // without sorting again.
        layer.getListIntervals()->front()->setEndTime(std::nanf(""));
        compare("an end that is not a number");
        layer.sortIntervals();
        // 30 to 31 lies beyond the times compared, so adding it after the sort must not change any
        // answer.
        layer.addInterval(new XInterval(30, 31, nullptr));
        compare("sorted again and one added");
    }
}

class LayersSectionTest : public ScriptTest {};

TEST_F(LayersSectionTest, IntervalsFindTheirEffectsAndAreWrittenBack) {
    loadScript(
        "<ZRK><Effects><Effect><Name>A</Name></Effect></Effects><Layers>"
        "<Layer><Order>5</Order><Intervals><Interval><Start>0.1</Start><End>100</End><Effect>A</Effect></Interval>"
        "<Note/><Interval><Start>1.23456789</Start><End>2</End><Effect>Missing</Effect></Interval></Intervals></Layer>"
        "<Layer><Intervals/></Layer><Comment/></Layers></ZRK>");
    XLayerManager& m = *tree.getXLayerManager();
    ASSERT_EQ(m.getListLayers()->size(), 2u);
    // The layer without an Order element sorts before the one of order 5. Its empty Intervals
    // element is enough to make it valid.
    XLayer* empty = m.getXLayer(0);
    XLayer* full = m.getXLayer(1);
    EXPECT_TRUE(empty->getListIntervals()->empty());
    EXPECT_EQ(full->getInterval(50)->getEffect(), XEffectManager::Instance().getEffect("A"));
    // An unknown effect name does not drop the interval; it stays in the list with a null effect.
    // The Note element between the two intervals takes no position.
    EXPECT_EQ(full->getIntervalFromPos(1)->getEffect(), nullptr);
    EXPECT_EQ(full->getInterval(std::string("A")), full->getIntervalFromPos(0));
    EXPECT_EQ(full->getInterval(std::string("Missing")), nullptr);
    std::ostringstream os;
    m.saveXML(os);
    // Numbers are written with six significant digits, so 1.23456789 becomes 1.23457. The
    // unresolved name Missing is written as an empty Effect.
    EXPECT_EQ(os.str(),
              "<Layers>\n\t<Layer>\n\t\t<Order>0</Order>\n\t\t<Intervals>\n\t\t</Intervals>\n\t</Layer>\n"
              "\t<Layer>\n\t\t<Order>1</Order>\n\t\t<Intervals>\n"
              "\t\t\t<Interval>\n\t\t\t\t<Start>0.1</Start>\n\t\t\t\t<End>100</End>\n\t\t\t\t<Effect>A</Effect>\n"
              "\t\t\t</Interval>\n"
              "\t\t\t<Interval>\n\t\t\t\t<Start>1.23457</Start>\n\t\t\t\t<End>2</End>\n\t\t\t\t<Effect></Effect>\n"
              "\t\t\t</Interval>\n"
              "\t\t</Intervals>\n\t</Layer>\n</Layers>\n");
}

TEST_F(LayersSectionTest, ALayerWithoutIntervalsIsFatal) {
    try {
        // The Intervals element itself is absent here, unlike in the empty layer of the test
        // above, and loading stops with a fatal message.
        loadScript("<ZRK><Layers><Layer><Order>1</Order></Layer></Layers></ZRK>");
        FAIL() << "no fatal message";
    } catch (const quenda::seams::FatalMessage& e) {
        EXPECT_STREQ(e.what(), "Error in layers nodes");
        EXPECT_EQ(e.caption, "Vestara Error");
    }
}

}  // namespace
