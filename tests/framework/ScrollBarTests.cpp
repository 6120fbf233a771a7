// The scroll bar's position and its change event: once per actual change,
// never when the position stays, always within Min..Max.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/controls/ScrollBar.h"

using namespace quenlix;

namespace {

// Drives a scroll bar from -100 to 100 and records in seen the position that its change handler
// reads. The tests compare this record with the moves they made, so a missing event and a
// superfluous one both show. The handler is attached last in SetUp, which keeps the setting of the
// range out of the record.
class ScrollBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        bar = owner.Create<TScrollBar>();
        bar->SetMax(100);
        bar->SetMin(-100);
        bar->SetSmallChange(1);
        bar->SetLargeChange(5);
        bar->OnChange = [this](TObject* Sender) {
            EXPECT_EQ(Sender, bar);
            seen.push_back(bar->Position());
        };
    }
    TComponent owner{nullptr};
    TScrollBar* bar = nullptr;
    std::vector<int> seen;
};

TEST_F(ScrollBarTest, ChangeRunsOncePerChangedPositionAndNeverWhenItStays) {
    struct Step {
        const char* what;
        std::function<void(TScrollBar&)> act;
        std::vector<int> events;  // positions reported by this step
    };
    // The steps share one bar, and each starts where the one before it ended. At 100, a request
    // for 105 is cut back to 100 and so changes nothing; -1000 becomes -100, which is a move.
    // SetParams takes position, minimum and maximum in that order. Raising the minimum to -50
    // pushes the bar from -100 to -50, with one event.
    const Step steps[] = {
        {"same position", [](TScrollBar& b) { b.SetPosition(0); }, {}},
        {"one step right", [](TScrollBar& b) { b.SetPosition(1); }, {1}},
        {"to the right end", [](TScrollBar& b) { b.SetPosition(100); }, {100}},
        {"past the right end", [](TScrollBar& b) { b.SetPosition(105); }, {}},
        {"past the left end", [](TScrollBar& b) { b.SetPosition(-1000); }, {-100}},
        {"range that keeps the position", [](TScrollBar& b) { b.SetParams(-100, -200, 200); }, {}},
        {"range that moves it", [](TScrollBar& b) { b.SetMin(-50); }, {-50}},
        {"params with the same values", [](TScrollBar& b) { b.SetParams(-50, -50, 200); }, {}},
        {"steps do not move it", [](TScrollBar& b) { b.SetSmallChange(7); b.SetLargeChange(9); }, {}},
    };
    for (const Step& step : steps) {
        // Cleared before each step, so that only the events of this step are compared.
        seen.clear();
        step.act(*bar);
        EXPECT_EQ(seen, step.events) << step.what;
    }
}

TEST_F(ScrollBarTest, PositionIsReadableInsideItsOwnChangeEvent) {
    bar->SetPosition(-35);
    // The handler stores what Position() returns, so this shows the new value is in place before
    // the event runs.
    EXPECT_EQ(seen, (std::vector<int>{-35}));
    EXPECT_EQ(bar->Position(), -35);
}

TEST_F(ScrollBarTest, SetParamsRejectsAnInvertedRangeAndChangesNothing) {
    bar->SetPosition(10);
    seen.clear();
    // The minimum of 10 lies above the maximum of -10. The call must fail before it stores any of
    // the three values, and without an event.
    EXPECT_THROW(bar->SetParams(0, 10, -10), EInvalidOperation);
    EXPECT_EQ(bar->Min(), -100);
    EXPECT_EQ(bar->Max(), 100);
    EXPECT_EQ(bar->Position(), 10);
    EXPECT_TRUE(seen.empty());
}

TEST_F(ScrollBarTest, MinAndMaxSetInAnyOrderKeepARange) {
    TScrollBar* other = owner.Create<TScrollBar>();
    // A new bar runs from 0 to 100, so each call here crosses the opposite limit. The limit set
    // last wins, the other one moves to it, and the position is carried along into the single
    // value that remains.
    other->SetMin(200);  // above the default Max: Max follows
    EXPECT_EQ(other->Max(), 200);
    EXPECT_EQ(other->Position(), 200);
    other->SetMax(-5);  // below Min: Min follows
    EXPECT_EQ(other->Min(), -5);
    EXPECT_EQ(other->Position(), -5);
}

TEST(ScrollBarDefaults, AreThoseOfTheFramework) {
    TComponent owner(nullptr);
    TScrollBar* bar = owner.Create<TScrollBar>();
    EXPECT_EQ(bar->Kind(), sbHorizontal);
    EXPECT_EQ(bar->Min(), 0);
    EXPECT_EQ(bar->Max(), 100);
    EXPECT_EQ(bar->Position(), 0);
    EXPECT_EQ(bar->SmallChange(), 1);
    // The default large step is 1, the same as the small one; the 5 used in the fixture is set
    // there explicitly.
    EXPECT_EQ(bar->LargeChange(), 1);
    EXPECT_TRUE(bar->TabStop());
}

}  // namespace
