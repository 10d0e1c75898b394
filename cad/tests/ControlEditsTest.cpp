// The control's edit members as the keywords call them: the interactive
// parallel with a signed offset and with a picked side, and the construction
// points through handles.
#include "cad/ui/CADctrlWidget.h"
#include "platform/headless/AnswerQueue.h"
#include "platform/headless/PickQueue.h"

#include <gtest/gtest.h>

using namespace cad;

namespace {

class ControlEditsTest : public ::testing::Test {
protected:
    void SetUp() override { vn::ui::SetHeadless(true); } // dialogs take the answer queue
    void TearDown() override {
        vn::ui::SetHeadless(false);
        vn::ui::AnswerQueue::Instance().Clear();
        vn::ui::PickQueue::Instance().Set({});
    }
    const cadengine::PolylineEntity* Last() {
        const auto& list = cad.Control().Drawing().Model().entities;
        return cadengine::As<cadengine::PolylineEntity>(list.Item(list.Count() - 1));
    }
    std::string NorthPolyline() {
        bool closed = false;
        const std::string h = cad.Control().CREATEpoly({{100, 0, 0}, {100, 10, 0}}, "P", 1, "", closed, "");
        cad.Control().Selection().doSelect("CLR", "");
        cad.Control().Click().Add(cad.Control().Drawing().FindByHandle(h));
        return h;
    }
    CADctrlWidget cad;
};

} // namespace

TEST_F(ControlEditsTest, AParallelBySignedOffsetOrByAPickedSide) {
    NorthPolyline();
    vn::ui::AnswerQueue::Instance().Set({"-3"});
    cad.Control().Edits().AddPfig();
    ASSERT_EQ(cad.Control().Drawing().Model().entities.Count(), 2u);
    EXPECT_NEAR(Last()->vertices.front().point.x, 97, 1e-9) << "3 towards the west";

    vn::ui::AnswerQueue::Instance().Set({"3"});
    vn::ui::PickQueue::Instance().Set({{150, 5, 0}});
    cad.Control().Edits().AddPfig();
    ASSERT_EQ(cad.Control().Drawing().Model().entities.Count(), 3u);
    EXPECT_NEAR(Last()->vertices.front().point.x, 103, 1e-9) << "3 towards the picked side";
}

TEST_F(ControlEditsTest, ConstructionPointsThroughHandles) {
    const std::string north = NorthPolyline();
    std::vector<double> near{100, 9, 0};
    ASSERT_TRUE(cad.Control().Edits().doExtendConstruction(north, 5, near));
    EXPECT_NEAR(near[1], 15, 1e-9);
    bool closed = false;
    const std::string across = cad.Control().CREATEpoly({{90, 20, 0}, {95, 20, 0}}, "P", 1, "", closed, "");
    std::vector<double> at{0, 0, 0};
    ASSERT_TRUE(cad.Control().Edits().doIntersectionConstruction(north, across, at)) << "both ends extended";
    EXPECT_NEAR(at[0], 100, 1e-9);
    EXPECT_NEAR(at[1], 20, 1e-9);
    const std::string line = cad.Control().CREATEline({0, 0, 0}, {1, 1, 0}, "L", 1);
    EXPECT_FALSE(cad.Control().Edits().doIntersectionConstruction(north, line, at))
        << "a line is no polyline";
}
