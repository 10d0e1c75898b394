// The day's project on screen (offscreen). The survey properties pane: a kerb
// point renamed in its Point ID box, the rename undone from the toolbar and
// the point renamed again; each kerb string stays one polyline, and the string
// edited is drawn at once, without waiting for another redraw; so is the
// string a point joins when its Feature is changed there. Triangles
// clicked and hidden: the view draws them no more.
#include "ShellFixture.h"
#include "cad/ui/CADctrlWidget.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/Entities.h"
#include "platform/cadengine/Painter.h"
#include "platform/cadengine/ui/DocumentRenderer.h"
#include "shell/ui/frmAlphaView.h"
#include "testsupport/HeadlessRun.h"
#include "testsupport/PickAnswers.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QImage>
#include <QLineEdit>
#include <QMenu>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <set>

namespace {

using vn::test::StartedProgram;

struct Kerb {
    std::vector<cadengine::Point3> vertices;
};

std::vector<Kerb> Kerbs(const cadengine::Document& drawing) {
    std::vector<Kerb> kerbs;
    for (const auto& e : drawing.Model().entities)
        if (const auto* polyline = cadengine::As<cadengine::PolylineEntity>(e.get());
            polyline && polyline->layer == "KB") {
            kerbs.emplace_back();
            for (const auto& v : polyline->vertices) kerbs.back().vertices.push_back(v.point);
        }
    return kerbs;
}

class DayOnScreen : public testing::Test {
protected:
    DayOnScreen() : p(true), cad(p.program->CadWidget()) {
        const vn::test::ProgramRun run =
            vn::test::MakeTheDaysProject(p.folder, {"day/import", "day/reprocess"});
        EXPECT_EQ(run.status, 0) << run.output << run.errors;
        p.run("open " + p.folder.root() + "/Day.VN5");
        window = p.program->Window();
        window->resize(1000, 800);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        p.run("ze");
        QTest::qWait(100);
    }
    // Waits until the drawing's size has held for a few paints: a status bar
    // shown for a while (a progress bar) resizes it, and a picture taken
    // during that is of another size.
    void Settle() {
        QSize last = cad.View().size();
        int steady = 0;
        for (int wait = 0; wait < 60 && steady < 4; ++wait) {
            QTest::qWait(50);
            steady = cad.View().size() == last ? steady + 1 : 0;
            last = cad.View().size();
        }
    }
    QPoint PixelOf(const cadengine::Point3& at) {
        const cadengine::PixelPoint px = cad.View().WorldToPixel(at);
        return {int(std::lround(px.x)), int(std::lround(px.y))};
    }
    // Whether the view shows anything but its background in a small square there.
    bool Drawn(const QImage& view, QPoint at, QRgb background) {
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy)
                if (view.valid(at.x() + dx, at.y() + dy) &&
                    view.pixel(at.x() + dx, at.y() + dy) != background)
                    return true;
        return false;
    }
    // The point clicked in the drawing, shown in the pane (View > Survey
    // Properties), its Point ID box typed and left with Tab.
    void Rename(const cadengine::Point3& point, const QString& id) {
        const QPoint at = PixelOf(point);
        QTest::mouseClick(&cad.View(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::qWait(50);
        window->Menu("mnuView")->findChild<QAction*>("toolsurveyprop")->trigger();
        QTest::qWait(50);
        QDockWidget* pane = window->Pane("barSurveyProp");
        ASSERT_NE(pane, nullptr);
        ASSERT_TRUE(pane->isVisible());
        QLineEdit* box = pane->widget()->findChildren<QLineEdit*>().front();
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, id);
        QTest::keyClick(box, Qt::Key_Tab);
        QTest::qWait(50);
    }

    StartedProgram p;
    cad::CADctrlWidget& cad;
    frmAlphaView* window = nullptr;
};

TEST_F(DayOnScreen, APointRenamedUndoneAndRenamedAgainDrawsEachStringOnceAndAtOnce) {
    const std::vector<Kerb> before = Kerbs(cad.Control().Drawing());
    ASSERT_EQ(before.size(), 2u) << "KB1 and KB2";
    // Kerb point 1014 of KB2 and the middle of its leg to the point before.
    const Kerb& kb2 = *std::find_if(before.begin(), before.end(), [](const Kerb& k) {
        return std::any_of(k.vertices.begin(), k.vertices.end(),
                           [](const cadengine::Point3& v) { return std::abs(v.x - 5076.001) < 0.01; });
    });
    const auto at = std::find_if(kb2.vertices.begin(), kb2.vertices.end(),
                                 [](const cadengine::Point3& v) { return std::abs(v.x - 5076.001) < 0.01; });
    ASSERT_NE(at, kb2.vertices.begin());
    const cadengine::Point3 point = *at, leg = {(at->x + (at - 1)->x) / 2, (at->y + (at - 1)->y) / 2, 0.0};
    const QImage first = cad.View().grab().toImage();
    const QRgb background = first.pixel(2, 2);
    ASSERT_TRUE(Drawn(first, PixelOf(leg), background)) << "the kerb is drawn to begin with";

    Rename(point, "1014A");
    const QImage renamed = cad.View().grab().toImage();
    renamed.save(VN_TEST_OUTPUT_DIR "/VN51-survey-properties-renamed.png");
    EXPECT_TRUE(Drawn(renamed, PixelOf(leg), background)) << "the string edited is shown at once";

    window->findChild<QAction*>("undo")->trigger();
    QTest::qWait(50);
    QLineEdit* box = window->Pane("barSurveyProp")->widget()->findChildren<QLineEdit*>().front();
    EXPECT_EQ(box->text(), "1014") << "the pane shows the point as the undo left it";

    Rename(point, "1014B");
    const std::vector<Kerb> after = Kerbs(cad.Control().Drawing());
    ASSERT_EQ(after.size(), 2u) << "one polyline per kerb string";
    for (const Kerb& kerb : after) {
        const bool same = std::any_of(before.begin(), before.end(), [&](const Kerb& b) {
            return b.vertices.size() == kerb.vertices.size() &&
                   std::equal(
                       b.vertices.begin(), b.vertices.end(), kerb.vertices.begin(),
                       [](const auto& u, const auto& v) { return std::hypot(u.x - v.x, u.y - v.y) < 0.001; });
        });
        EXPECT_TRUE(same) << "a kerb through other points";
    }
    EXPECT_TRUE(Drawn(cad.View().grab().toImage(), PixelOf(leg), background));
    EXPECT_EQ(p.alpha().CommandsFailed, 0) << p.alpha().Status().FeedBack();
}

} // namespace
namespace {

// Three triangles clicked with "trieach" and hidden ("trihide", the Triangle
// Properties menu's Hide): the view draws three triangles fewer, and so it
// does after a redraw.
TEST_F(DayOnScreen, TrianglesClickedAndHiddenAreDrawnNoMore) {
    p.run("tri");
    QTest::qWait(100);
    const auto drawn = [&] {
        cadengine::CountingPainter painter(cad.View().Transform());
        cad.Control().Surface().SurfacePass(painter, false);
        return painter.polylines + painter.fills;
    };
    const std::size_t before = drawn();
    // Each click made once its pick waits, however soon after the last pick
    // the next begins; the pick after the last click ended.
    vn::test::PickAnswers picks(cad.View().Input(), [this] { cad.View().Input().EndInput(); });
    for (const cadengine::Point3& click :
         {cadengine::Point3{5050, 8030, 0}, {5060, 8040, 0}, {5070, 8050, 0}})
        picks.Then([this, click] {
            QTest::mouseClick(&cad.View(), Qt::LeftButton, Qt::NoModifier, PixelOf(click));
        });
    p.run("trieach");
    ASSERT_TRUE(picks.Done());
    EXPECT_EQ(picks.Rested(), 1) << "the pick after the third triangle ended";
    EXPECT_EQ(drawn(), before) << "picked, still drawn";
    p.run("trihide");
    QTest::qWait(50);
    EXPECT_EQ(drawn(), before - 3);
    p.run("redraw");
    QTest::qWait(50);
    EXPECT_EQ(drawn(), before - 3);
}

} // namespace
namespace {

// Kerb point 1014, at the end of KB2, moved to the fence in the pane's
// Feature box: the fence string it joins, and its cross, are drawn at once;
// the picture is the one a redraw gives.
TEST_F(DayOnScreen, AFeatureChangedInThePaneDrawsTheStringThePointJoinsAtOnce) {
    const cadengine::Point3 point{5076.001, 8029.394, 0};
    cad.View().ZoomWindow({5066, 8019, 0}, {5086, 8039, 0});
    QTest::qWait(50);
    QTest::mouseClick(&cad.View(), Qt::LeftButton, Qt::NoModifier, PixelOf(point));
    QTest::qWait(50);
    window->Menu("mnuView")->findChild<QAction*>("toolsurveyprop")->trigger();
    Settle();
    QComboBox* feature = window->Pane("barSurveyProp")->widget()->findChildren<QComboBox*>().front();
    ASSERT_TRUE(QTest::qWaitFor([&] { return feature->currentText() == "KB"; }, 2000))
        << "the pane shows " << feature->currentText().toStdString();
    const int fence = feature->findText("FN");
    ASSERT_GE(fence, 0);
    feature->setCurrentIndex(fence);
    emit feature->activated(fence); // as a choice from the list
    Settle();
    const QImage changed = cad.View().grab().toImage();
    changed.save(VN_TEST_OUTPUT_DIR "/VN51-survey-properties-feature-changed.png");

    // The fence leg that ends at the point now.
    std::optional<cadengine::Point3> leg;
    for (const auto& e : cad.Control().Drawing().Model().entities)
        if (const auto* line = cadengine::As<cadengine::PolylineEntity>(e.get()))
            for (std::size_t v = 1; v < line->vertices.size(); ++v)
                if (const cadengine::Point3 from = line->vertices[v - 1].point;
                    std::hypot(line->vertices[v].point.x - point.x, line->vertices[v].point.y - point.y) <
                        0.01 &&
                    std::abs(from.y - point.y) > 5) {
                    const double length = std::hypot(from.x - point.x, from.y - point.y);
                    leg = cadengine::Point3{point.x + 3 * (from.x - point.x) / length,
                                            point.y + 3 * (from.y - point.y) / length, 0}; // 3 m along it
                }
    ASSERT_TRUE(leg) << "the point joined no fence string";
    ASSERT_TRUE(changed.valid(PixelOf(*leg)));
    EXPECT_TRUE(Drawn(changed, PixelOf(*leg), changed.pixel(2, 2))) << "the fence string drawn at once";
    p.run("redraw");
    Settle();
    EXPECT_TRUE(changed == cad.View().grab().toImage()) << "a redraw shows what the change had not";
    EXPECT_EQ(p.alpha().CommandsFailed, 0) << p.alpha().Status().FeedBack();
}

} // namespace
namespace {

// The faces the drawing holds on a layer.
std::size_t FacesOn(const cadengine::Document& drawing, const std::string& layer) {
    std::size_t faces = 0;
    for (const auto& e : drawing.Model().entities)
        faces += e && e->layer == layer && e->Kind() == cadengine::EntityKind::Face3D;
    return faces;
}

// The pixels of the triangles' colour (green, however a 3D view shades it) in
// a picture of the view.
int GreenPixels(const QImage& view) {
    int green = 0;
    for (int y = 0; y < view.height(); ++y)
        for (int x = 0; x < view.width(); ++x) {
            const QRgb p = view.pixel(x, y);
            green += qGreen(p) > 100 && qRed(p) < qGreen(p) / 2 && qBlue(p) < qGreen(p) / 2;
        }
    return green;
}

// The 3D views show the surface the plan shows: going into 3D ("go3d")
// captures the surface display as faces and contour lines of the drawing,
// drawn in every render mode ("goshade", "gowire"), once however often the
// view changes mode; back in plan the capture goes. A standard view from the
// plan ("go3dview") draws the surface as the plan does. A picture of each view
// is kept beside the test output.
TEST_F(DayOnScreen, TheThreeDViewsShowTheSurface) {
    p.run("tri");
    QTest::qWait(100);
    const cadengine::Document& drawing = cad.Control().Drawing();
    const int plan = GreenPixels(cad.View().grab().toImage());
    ASSERT_GT(plan, 1000) << "the plan shows the triangles";
    vn::test::PickAnswers rotation(cad.View().Input(),
                                   [this] { QTest::keyClick(&cad.View(), Qt::Key_Escape); });
    auto shown = [&](const char* keyword) {
        SCOPED_TRACE(keyword);
        p.run(keyword);
        QTest::qWait(50);
        const QImage view = cad.View().grab().toImage();
        EXPECT_GT(GreenPixels(view), plan / 4) << "the surface is shown";
        const std::string name = std::string(keyword).substr(0, std::string(keyword).find(' '));
        view.save(QString(VN_TEST_OUTPUT_DIR) + "/VN51-" + QString::fromStdString(name) + ".png");
    };
    shown("go3dview 7");
    EXPECT_EQ(FacesOn(drawing, "$DTM-ON"), 0u) << "a standard view of the plan captures nothing";
    p.run("go2d");
    shown("go3d");
    const std::size_t faces = FacesOn(drawing, "$DTM-ON");
    EXPECT_GT(faces, 100u);
    for (const char* mode : {"goshade", "gowire", "go3d"}) shown(mode);
    EXPECT_EQ(FacesOn(drawing, "$DTM-ON"), faces) << "in 3D nothing is captured again";
    p.run("go2d");
    EXPECT_EQ(FacesOn(drawing, "$DTM-ON"), 0u) << "the plan draws the surface itself";
    EXPECT_EQ(p.alpha().CommandsFailed, 0) << p.alpha().Status().FeedBack();
}

// The tones of the triangles' green in a picture: a shaded surface shows its
// slopes as many tones, a surface painted flat as one or two.
std::size_t GreenTones(const QImage& view) {
    std::set<int> tones;
    for (int y = 0; y < view.height(); ++y)
        for (int x = 0; x < view.width(); ++x) {
            const QRgb p = view.pixel(x, y);
            if (qGreen(p) > 100 && qRed(p) < qGreen(p) / 2 && qBlue(p) < qGreen(p) / 2)
                tones.insert(qGreen(p));
        }
    return tones.size();
}

// The shaded 3D views light each face by its slope, and what lies on the
// surface (the kerb strings, the shots) is drawn over its faces, from above
// and from the side alike. "goshade" typed in the plan changes only how the
// drawing is drawn, and says so and how to get the plan back.
TEST_F(DayOnScreen, TheShadedViewsShadeTheSurfaceUnderTheStrings) {
    p.run("tri");
    vn::test::PickAnswers rotation(cad.View().Input(),
                                   [this] { QTest::keyClick(&cad.View(), Qt::Key_Escape); });
    const QRgb background = cad.View().grab().toImage().pixel(0, 0);
    const cadengine::Document& drawing = cad.Control().Drawing();
    const std::vector<Kerb> kerbs = Kerbs(drawing);
    ASSERT_FALSE(kerbs.empty());
    // The kerbs' colour as drawn: theirs, or their layer's.
    int colourIndex = cadengine::kColourByLayer;
    for (const auto& e : drawing.Model().entities)
        if (e->layer == "KB" && e->Kind() == cadengine::EntityKind::Polyline) colourIndex = e->colour;
    if (colourIndex == cadengine::kColourByLayer) colourIndex = drawing.Layers().Find("KB")->colour;
    const cadengine::Rgb kerbRgb =
        cadengine::DrawnColour(colourIndex, {std::uint8_t(qRed(background)), std::uint8_t(qGreen(background)),
                                             std::uint8_t(qBlue(background))});
    const QRgb kerbColour = qRgb(kerbRgb.r, kerbRgb.g, kerbRgb.b);
    const auto kerbDrawnNear = [&](const QImage& picture, QPoint at) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (picture.valid(at.x() + dx, at.y() + dy) &&
                    picture.pixel(at.x() + dx, at.y() + dy) == kerbColour)
                    return true;
        return false;
    };
    for (const char* view : {"go3d", "goshade", "go3dview 7"}) {
        SCOPED_TRACE(view);
        p.run(view);
        QTest::qWait(50);
        const QImage picture = cad.View().grab().toImage();
        picture.save(QString(VN_TEST_OUTPUT_DIR) + "/VN51-shaded-" + QString(view).replace(' ', '-') +
                     ".png");
        EXPECT_GT(GreenTones(picture), 20u) << "the faces lit by their slope";
        int onTop = 0, inside = 0;
        for (const Kerb& kerb : kerbs)
            for (const cadengine::Point3& vertex : kerb.vertices) {
                const QPoint at = PixelOf(vertex);
                if (!picture.valid(at)) continue;
                ++inside;
                onTop += kerbDrawnNear(picture, at);
            }
        EXPECT_GT(inside, 10);
        EXPECT_GT(onTop, inside * 3 / 4) << "the kerbs are drawn over the faces";
    }
    p.run("go2d");
    EXPECT_EQ(p.alpha().Status().FeedBack().find("returns to the plan"), std::string::npos)
        << "goshade and gowire in 3D say nothing";
    p.run("goshade");
    EXPECT_NE(p.alpha().Status().FeedBack().find("\"go2d\" returns to the plan"), std::string::npos)
        << p.alpha().Status().FeedBack();
    EXPECT_EQ(p.alpha().CommandsFailed, 0) << p.alpha().Status().FeedBack();
}

} // namespace
