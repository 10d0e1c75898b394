// The surface drawn on screen: a hill with colour bands, major and minor
// contours, labels along the view's diagonal and flow arrows, rendered by the
// CAD control's own view offscreen, written as a PNG beside the test output
// and compared with the reference picture by tolerance.
#include "DrawnSurfaceFixture.h"
#include "ImageCompare.h"

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>

#include <cmath>
#include <cstdlib>
#include <filesystem>

using drawing_test::PictureDifference;
using drawing_test::SurfaceFixture;

namespace {

const std::string kReference = std::string(VN_TESTDATA_DIR) + "/drawing/surface_render.png";
constexpr double kTolerance = 0.01; // share of pixels allowed without a near match

class SurfaceRenderTest : public SurfaceFixture {
protected:
    void SetUp() override {
        SurfaceFixture::SetUp();
        model.bBanding = true;
        model.bContAnno = true;
        model.iFlow = true;
        model.bTRI = false;
        model.dMinContour = 1.0;
        model.dMajContour = 5.0;
        model.iNumContourBands = 4;
        model.strRanges = "0\t140|10\t50|13\t30|16\t10";
        model.lMajColor = 5;
        MakeModel(drawing_test::PlaneDump(21, 5.0,
                                          [](double x, double y) {
                                              return 16.0 -
                                                     0.0016 * ((x - 50) * (x - 50) + (y - 50) * (y - 50)) +
                                                     0.03 * x;
                                          }),
                  0, 0, 100, 100);
    }
    QImage Render() {
        cad.Control().Surface().keepGoing = [] { return true; };
        return cad.View().grab().toImage();
    }
};

TEST_F(SurfaceRenderTest, BandsContoursLabelsAndArrowsMatchTheReference) {
    const QImage picture = Render();
    const std::string written = std::string(VN_TEST_OUTPUT_DIR) + "/surface_render.png";
    picture.save(QString::fromStdString(written));
    // Updating the reference is a step of its own: the run that writes it compares
    // nothing and never passes.
    if (std::getenv("VN_UPDATE_REFERENCE")) {
        ASSERT_TRUE(picture.save(QString::fromStdString(kReference)));
        FAIL() << "reference written to " << kReference
               << "; look at it, then run without VN_UPDATE_REFERENCE";
    }
    const QImage reference(QString::fromStdString(kReference));
    ASSERT_FALSE(reference.isNull()) << kReference;
    EXPECT_LT(PictureDifference(picture, reference), kTolerance) << "see " << written;

    // The tolerance: a one-pixel shift passes, a missing band does not.
    QImage oneColumnOver = reference.copy(1, 0, reference.width(), reference.height());
    EXPECT_LT(PictureDifference(oneColumnOver, reference), kTolerance) << "shifted by one pixel";

    model.strRanges = "0\t140|10\t50|13\t50|16\t10"; // the third band gone into the second
    const QImage missingBand = Render();
    missingBand.save(
        QString::fromStdString(std::string(VN_TEST_OUTPUT_DIR) + "/surface_render_missing_band.png"));
    EXPECT_GT(PictureDifference(missingBand, reference), kTolerance);
}

// Escape during a long surface draw stops it: what was drawn stays, the rest of
// the stream is let go, no half contour is kept for the next draw, and the
// next draw is whole again.
TEST_F(SurfaceRenderTest, EscapeStopsTheSurfaceDrawCleanly) {
    cad::SurfaceDisplay& surface = cad.Control().Surface();
    std::string said;
    surface.feedback = [&](const std::string& line) { said = line; };
    surface.keepGoing = [] { return false; }; // Escape at the first poll
    cadengine::CountingPainter stopped(cad.View().Transform());
    surface.SurfacePass(stopped, false);
    EXPECT_EQ(said, "Draw Aborted");
    EXPECT_TRUE(surface.ContourNodeList.empty());
    surface.keepGoing = [] { return true; };
    said.clear();
    cadengine::CountingPainter whole(cad.View().Transform());
    surface.SurfacePass(whole, false);
    EXPECT_EQ(said, "");
    EXPECT_GT(whole.polylines + whole.fills, stopped.polylines + stopped.fills);
}

// A redraw on screen lets the window handle its input now and then; a paint
// of the view that arrives meanwhile waits for the pass instead of drawing
// into the picture being made.
TEST_F(SurfaceRenderTest, RedrawOnScreenYieldsWithoutBreakingThePicture) {
    cad.show();
    cad.View().update();
    cad.View().repaint();
    const QImage picture = cad.View().grab().toImage();
    picture.save(QString::fromStdString(std::string(VN_TEST_OUTPUT_DIR) + "/surface_render_on_screen.png"));
    cad.Control().Surface().keepGoing = [] { return true; };
    const QImage without = cad.View().grab().toImage();
    without.save(QString::fromStdString(std::string(VN_TEST_OUTPUT_DIR) + "/surface_render_no_yield.png"));
    EXPECT_LT(PictureDifference(picture, without), kTolerance);

    // Escape pressed while the view redraws: the pass handles the key at its
    // next poll and stops.
    std::string said;
    cad.Control().feedback = [&](const std::string& line) { said = line; };
    cad.Control().Surface().keepGoing = cad.Control().Construction().keepGoing; // the control's own poll
    QCoreApplication::postEvent(&cad.View(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    cad.View().Regen();
    cad.View().repaint();
    EXPECT_EQ(said, "Draw Aborted");
}

} // namespace

namespace {

// The model removed (Remove Triangulation) while triangles, contours and
// bands are shown: a redraw draws no surface and asks the surface control
// for none, so no box about a missing model comes up at every redraw.
TEST_F(SurfaceRenderTest, NoModelShowsNoSurfaceAndNoBox) {
    KnownModel();
    std::vector<std::string> boxes;
    control->SetMessageBox([&](const std::string& text) {
        boxes.push_back(text);
        return true;
    });
    model.bBanding = true;
    const std::string removed = model.strModelFile;
    for (const char* ext : {"TRI", "BXY", "FTR", "FRA"})
        std::remove((removed.substr(0, removed.size() - 3) + ext).c_str());
    for (const std::string& file : {std::string(), removed}) { // the name cleared, or left
        model.strModelFile = file;
        for (std::int16_t shown : {std::int16_t{0}, std::int16_t{2}, std::int16_t{-1}}) {
            model.iSurface = shown;
            cadengine::CountingPainter painter(cad.View().Transform());
            cad.Control().Surface().SurfacePass(painter, false);
            EXPECT_EQ(painter.polylines + painter.fills, 0) << shown;
        }
    }
    EXPECT_EQ(boxes, std::vector<std::string>{});
}

} // namespace
