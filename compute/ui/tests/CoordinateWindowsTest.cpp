// The coordinate transformation and COGO windows offscreen (synthetic clicks
// and typing, a screenshot of each beside the test output), Apply on a drawing,
// and the commands run headless end to end.
#include "CoordTransApply.h"
#include "Document.h"
#include "DrawingToSymbol.h"
#include "Entities.h"
#include "HeadlessRun.h"
#include "QivAngles.h"
#include "TempAppFolder.h"
#include "frmCoGoWindow.h"
#include "frmCoordTransWindow.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace vn::compute {
namespace {

void Screenshot(QWidget& w, const char* name) {
    w.show();
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().save(QString(VN_TEST_OUTPUT_DIR) + "/" + name));
}

QPushButton* Button(QWidget& w, const QString& text) {
    for (auto* b : w.findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

// A drawing of one survey point and one line.
struct SmallDrawing {
    cadengine::Document doc;
    cadengine::PointEntity* point;
    cadengine::LineEntity* line;
    SmallDrawing() {
        auto p = doc.NewEntity<cadengine::PointEntity>();
        p->position = {1000, 2000, 50};
        point = doc.Add(std::move(p));
        auto l = doc.NewEntity<cadengine::LineEntity>();
        l->start = {0, 0, 0};
        l->end = {100, 0, 10};
        line = doc.Add(std::move(l));
    }
};

TEST(CoordTransWindow, PicksComputeAndScreenshot) {
    frmCoordTransWindow w;
    const std::pair<double, double> picks[] = {{0, 0},       {1000, 2000}, {100, 0},
                                               {1000, 1900}, {0, 100},     {1100, 2000}};
    for (const auto& [x, y] : picks) w.NewPick(x, y, 0);
    auto* grd = w.findChild<QTableWidget*>();
    ASSERT_TRUE(grd);
    EXPECT_EQ(grd->rowCount(), 4);
    EXPECT_EQ(grd->item(0, 0)->checkState(), Qt::Checked);
    EXPECT_EQ(grd->item(2, 3)->text(), "1100.000,2000.000,0.000");
    EXPECT_EQ(grd->item(2, 4)->text(), "0.000,0.000,0.000");
    EXPECT_NEAR(w.Logic().Params().Theta, Qivutils::kHalfPi, 1e-9);
    Screenshot(w, "frmCoordTrans.png");
}

TEST(CoordTransWindow, AllFixedScaleAppliesAboutTheOrigin) {
    SmallDrawing drawing;
    frmCoordTransWindow w;
    for (auto* box : w.findChildren<QCheckBox*>())
        if (box->text() == "Fix") box->setChecked(true);
    auto* scale = w.findChildren<QLineEdit*>()[2];
    scale->selectAll();
    QTest::keyClicks(scale, "0.001");
    w.applied = [&](const frmCoordTrans& logic) {
        ApplyTransformation(drawing.doc, logic.Params(), logic.chk2D, TransformFilter{});
    };
    QTest::mouseClick(Button(w, "Apply"), Qt::LeftButton);
    EXPECT_NEAR(drawing.point->position.x, 1.0, 1e-12);
    EXPECT_NEAR(drawing.point->position.y, 2.0, 1e-12);
    EXPECT_NEAR(drawing.point->position.z, 50.0, 1e-12); // heights are not scaled
    EXPECT_NEAR(drawing.line->end.x, 0.1, 1e-12);
}

TEST(CoordTransApply, FilterAndTwoDimensions) {
    CoordTransParams shift;
    shift.X0 = 10, shift.Z0 = 5;
    struct Case {
        const char* filter;
        bool twoD;
        double pointE, lineEndZ;
        int surveyWrites;
    };
    for (const Case& c : {Case{"", false, 1010, 15, 1}, Case{"", true, 1010, 10, 1},
                          Case{"NOT VDPOINT", false, 1000, 15, 0}, Case{"NOT SURVEY", false, 1010, 15, 0}}) {
        SmallDrawing drawing;
        int writes = 0;
        ApplyTransformation(drawing.doc, shift, c.twoD, TransformFilter{c.filter},
                            [&](const std::string&, double, double, double) { ++writes; });
        EXPECT_EQ(drawing.point->position.x, c.pointE) << c.filter;
        EXPECT_EQ(drawing.line->end.z, c.lineEndZ) << c.filter;
        EXPECT_EQ(writes, c.surveyWrites) << c.filter;
    }
}

TEST(CoGoWindow, DoSendsTypedCoordinatesAndScreenshot) {
    frmCoGoWindow w;
    std::vector<std::string> sent;
    w.Logic().sendCommand = [&](const std::string& line) { sent.push_back(line); };
    w.Logic().tabMethod_Click(4);
    w.NewPick(1000, 2000, 0);
    w.NewPick(1000, 2100, 0);
    w.Logic().txtFor = "10";
    w.Logic().DoitFunc(6);
    w.ShowState();
    QTest::mouseClick(Button(w, "Continue Forward"), Qt::LeftButton);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], "XYZ:1000.000,2110.000,0.000");
    Screenshot(w, "frmCoGo.png");
}

TEST(CoordinateCommands, HeadlessScript) {
    vn::test::TempAppFolder folder;
    const vn::test::ProgramRun run = vn::test::RunScenario(folder, "compute/coordinates");
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    for (const char* line : {"COGO XYZ:1000.000,2110.000,0.000", "COGO XYZ:1005.000,2100.000,0.000",
                             "COGO XYZ:1234.500,678.000,0.000", "rotation 090.00'00\", scale 1."})
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
}

} // namespace
} // namespace vn::compute

namespace vn::compute {
namespace {

TEST(DrawingToSymbol, OneAndTwoPointSymbols) {
    SmallDrawing one; // point (1000, 2000), line (0, 0)-(100, 0)
    ASSERT_TRUE(TransformToOnePointSymbol(one.doc));
    const cadengine::Box box = one.doc.Extents();
    EXPECT_NEAR(box.hi.y - box.lo.y, 1.0, 1e-12); // the larger side (2000 high) becomes 1
    EXPECT_NEAR((box.lo.y + box.hi.y) / 2, 0.0, 1e-12);

    SmallDrawing two;
    ASSERT_TRUE(TransformToTwoPointSymbol(two.doc, {0, 0, 0}, {100, 0, 0}));
    EXPECT_NEAR(two.line->start.x, 0.0, 1e-12);
    EXPECT_NEAR(two.line->start.y, -0.5, 1e-12);
    EXPECT_NEAR(two.line->end.y, 0.5, 1e-12);
    EXPECT_FALSE(TransformToTwoPointSymbol(two.doc, {5, 5, 0}, {5, 5, 0}));
}

} // namespace
} // namespace vn::compute
