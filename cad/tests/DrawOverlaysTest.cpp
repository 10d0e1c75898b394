// What the drawing control draws over the drawing on each pass: the registered
// after-draw overlays (order, replacement, model space only, a failing one),
// the mask under contour labels, and the coordinate read-out's "EN"/"ChOff"
// switch with its button. The control's tests write screenshots beside the
// test output.
#include "cad/DrawOverlays.h"
#include "cad/CoordinateDisplay.h"
#include "cad/ui/CADctrlWidget.h"
#include "cad/ui/CadWindows.h"
#include "platform/cadengine/Entities.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace cad;
using cadengine::Point3;

namespace {

TEST(DrawOverlaysTest, OverlaysDrawInOrderOnlyInTheirSpaceAndOneFailingLeavesTheOthers) {
    AfterDrawOverlays overlays;
    std::string drawn;
    overlays.Register("a", [&](cadengine::Painter&) { drawn += "a"; });
    overlays.Register(
        "route", [&](cadengine::Painter&) { drawn += "r"; }, OverlaySpace::Model);
    overlays.Register("broken", [](cadengine::Painter&) -> void { throw std::runtime_error("no data"); });
    overlays.Register("b", [&](cadengine::Painter&) { drawn += "b"; });
    overlays.Register("a", [&](cadengine::Painter&) { drawn += "A"; }); // replaced, keeps its place
    cadengine::ViewTransform view;
    cadengine::CountingPainter render(view);
    std::vector<std::string> failures;
    auto report = [&](const std::string& failure) { failures.push_back(failure); };

    overlays.Draw(render, true, {0, 0, 0}, report);
    EXPECT_EQ(drawn, "Arb");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("\"broken\""), std::string::npos) << failures[0];
    EXPECT_NE(failures[0].find("no data"), std::string::npos) << failures[0];

    drawn.clear();
    overlays.Unregister("broken");
    overlays.Draw(render, false, {0, 0, 0}, report); // a layout: the model's overlays stay off
    EXPECT_EQ(drawn, "Ab");
    EXPECT_FALSE(overlays.Registered("broken"));
    EXPECT_EQ(failures.size(), 1u);
}

bool Red(QRgb pixel) {
    return qRed(pixel) > 200 && qGreen(pixel) < 80 && qBlue(pixel) < 80;
}

// Red pixels of the picture inside a box of drawing units.
int RedIn(const QImage& shot, CADctrlWidget& cad, Point3 low, Point3 high) {
    const cadengine::PixelPoint a = cad.View().WorldToPixel(low), b = cad.View().WorldToPixel(high);
    int red = 0;
    for (int y = int(std::min(a.y, b.y)); y <= int(std::max(a.y, b.y)); ++y)
        for (int x = int(std::min(a.x, b.x)); x <= int(std::max(a.x, b.x)); ++x)
            red += shot.valid(x, y) && Red(shot.pixel(x, y));
    return red;
}

void AddText(cadengine::Document& doc, const std::string& text, Point3 at, const std::string& style) {
    auto label = doc.NewEntity<cadengine::TextEntity>();
    label->text = text;
    label->insertion = at;
    label->height = 5;
    label->horizontalJustify = cadengine::kJustifyCentre;
    label->verticalJustify = cadengine::kJustifyMiddle;
    label->styleName = style;
    label->colour = 5;
    doc.Add(std::move(label));
}

// A red contour line through two labels: the contour-style label hides the
// line behind it, the other does not; an overlay registered by a tool draws
// over the pass (a line across the contour at x = 90).
TEST(DrawOverlaysTest, ContourLabelsMaskTheirLineAndOverlaysDrawOverThePass) {
    CADctrlWidget cad;
    cad.resize(500, 360);
    cad.show();
    cadengine::Document& doc = cad.Control().Drawing();
    doc.Model().backgroundColour = 7;
    doc.Tables().TextStyles().Ensure(kContourTextStyle);
    bool closed = false;
    cad.Control().CREATEpoly({{0, 50, 0}, {100, 50, 0}}, "CONTOURS", 1, "", closed, "");
    AddText(doc, "123.5", {60, 50, 0}, kContourTextStyle);
    AddText(doc, "123.5", {15, 50, 0}, "STANDARD");
    int overlayPasses = 0;
    cad.Overlays().Register("test route", [&](cadengine::Painter& render) {
        ++overlayPasses;
        render.SetPenIndex(1);
        render.Polygon({{90, 40, 0}, {90, 60, 0}, {95, 60, 0}}, cadengine::kPolygonOpen);
    });
    cad.Control().Views().ZoomFactor(-1);
    const QImage shot = cad.View().Grab();
    shot.save(QString(VN_TEST_OUTPUT_DIR) + "/cad_overlays.png");

    EXPECT_GT(overlayPasses, 0);
    EXPECT_EQ(RedIn(shot, cad, {57, 49, 0}, {63, 51, 0}), 0) << "the contour shows through its label";
    EXPECT_GT(RedIn(shot, cad, {12, 49, 0}, {18, 51, 0}), 0) << "a plain text masks nothing";
    EXPECT_GT(RedIn(shot, cad, {35, 49, 0}, {40, 51, 0}), 0) << "the contour is drawn";
    EXPECT_GT(RedIn(shot, cad, {89, 55, 0}, {91, 59, 0}), 0) << "the overlay is drawn";
}

// The switch: "EN" turns to "ChOff" only with an alignment, any other caption
// back to "EN"; the read-out gives chainage and offset on the alignment and
// nothing off it.
TEST(CoordinateDisplayTest, SwitchNeedsAnAlignmentAndReadOutFollowsIt) {
    CoordinateDisplay display;
    EXPECT_EQ(display.Toggle(), "EN") << "no road editor wired";
    bool loaded = false;
    display.alignmentLoaded = [&] { return loaded; };
    display.chainageOffset = [](double x, double y, double& c, double& o) {
        if (x < 0 || x > 100) return false; // a straight along y = 0 from 0 to 100
        c = 1000 + x, o = -y;
        return true;
    };
    EXPECT_EQ(display.Toggle(), "EN");
    EXPECT_EQ(display.PositionPart(12.3456, 7.8), "12.346,7.800");
    loaded = true;
    EXPECT_EQ(display.Toggle(), "ChOff");
    EXPECT_EQ(display.PositionPart(12.3456, 7.8), "1012.346,-7.800");
    EXPECT_EQ(display.PositionPart(120, 7.8), "") << "the ends are not extended";
    loaded = false; // the alignment went: easting and northing again
    EXPECT_EQ(display.PositionPart(12.3456, 7.8), "12.346,7.800");
    EXPECT_EQ(display.Toggle(), "EN");
}

// The button under the drawing, clicked: its caption, the read-out of the
// cursor shown again at once, the keyword's read-out at a place; a position
// that is no number is refused.
TEST(CoordinateDisplayTest, ButtonAndKeywordSwitchTheReadOut) {
    CADctrlWidget cad;
    cad.resize(500, 360);
    cad.show();
    std::vector<std::string> shown, feedback;
    cad.Coordinates().coordinatesShown = [&](const std::string& text) { shown.push_back(text); };
    cad.Control().feedback = [&](const std::string& line) { feedback.push_back(line); };
    cad.Coordinates().CoordDisplay().alignmentLoaded = [] { return true; };
    cad.Coordinates().CoordDisplay().chainageOffset = [](double x, double y, double& c, double& o) {
        c = x * 2, o = y;
        return true;
    };
    auto* button = cad.findChild<QPushButton*>("btnCoordDisplay");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), "EN");
    EXPECT_EQ(cad.Coordinates().CoordinateReadOut({1, 2, 0}), std::string(65, ' '));
    cad.View().onStatusText({10, 20, 0}); // the cursor moved
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(button->text(), "ChOff");
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "20.000,20.000");
    QTest::qWait(20);
    cad.grab().save(QString(VN_TEST_OUTPUT_DIR) + "/cad_chainage_readout.png");

    vn::CommandKeywordTable table;
    RegisterCadWindowCommands(table, cad, {});
    table.Find("coorddisplay")->run("3,4");
    EXPECT_EQ(feedback.back(), "Coordinates: 6.000,4.000");
    table.Find("coorddisplay")->run("");
    EXPECT_EQ(feedback.back(), "Coordinate display: EN");
    EXPECT_EQ(button->text(), "EN");
    table.Find("coorddisplay")->run("3,4");
    EXPECT_EQ(feedback.back(), "Coordinates: 3.000,4.000");
    EXPECT_THROW(table.Find("coorddisplay")->run("north"), vn::CommandRefused);
}

} // namespace
