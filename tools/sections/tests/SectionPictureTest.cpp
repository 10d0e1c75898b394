// The sections view's picture of a cross section over a plane, with vertical
// exaggeration, drop lines and the level axis, written as a PNG beside the
// test output.
#include "SectionsFixture.h"

#include "platform/cadengine/Colours.h"
#include "tessel/Tessel.h"
#include "tessel/tests/ModelFixture.h"
#include "tools/sections/ui/SectionPicture.h"

#include "core/NumberLocale.h"

#include <QGuiApplication>
#include <QImage>

#include <memory>

namespace vn::sections::test {
namespace {

// Pixels that are not the background (the picture's top left corner).
int InkPixels(const QImage& image, const QRect& area) {
    const QRgb background = image.pixel(0, 0);
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) ink += image.pixel(x, y) != background;
    return ink;
}

// Text needs a GUI application (offscreen), one for the whole run.
void EnsureGuiApplication() {
    static int argc = 1;
    static char name[] = "sections_tests";
    static char* argv[] = {name, nullptr};
    if (QGuiApplication::instance()) return;
    static QGuiApplication app(argc, argv);
    vn::KeepNumbersInCForm(); // as the program does: numbers in the C form
}

TEST_F(SectionsTest, CrossSectionPictureShowsProfileFrameAndCaption) {
    EnsureGuiApplication();
    auto ground = [](double x, double y) { return 20.0 + 0.1 * x + 0.05 * y + 0.005 * x * x; };
    tessel_test::WriteModel(work / "SURFACE1", tessel_test::GridModel(21, 21, 0.0, 0.0, 2.0, ground));
    std::unique_ptr<TESSELLib::_DTessel, void (*)(TESSELLib::_DTessel*)> control(CreateTesselCtrl(),
                                                                                 DestroyTesselCtrl);
    surface.real = &control->Host();
    sections.controls.txtMaxOffsetLeft = "15";
    sections.controls.txtMaxOffsetRight = "15";
    sections.controls.txtYAxisInterval = "1";
    sections.controls.txtTextSize = "3"; // 0.6 drawing units at 1:200
    sections.controls.chkLblModel = false;
    sections.controls.txtDropDownInterval = "5";
    SetUpOn({{20, 2}, {20, 38}}, 1);
    sections.Start();
    sections.navigation.GotoChainage(20);

    const QImage image = RenderSectionView(sections, 800, 500);
    ASSERT_FALSE(image.isNull());
    image.save(QString::fromStdString(std::string(VN_TEST_OUTPUT_DIR) + "/section_cross.png"));
    EXPECT_GT(InkPixels(image, image.rect()), 2000);          // profile, frame, axis and texts
    EXPECT_GT(InkPixels(image, QRect(300, 10, 200, 50)), 20); // the "CH" caption at the top
}

// The view is drawn on the project drawing's background, so that light source
// colours (yellow, the second source's) stay readable; the wheel's zoom is
// kept and shows less of the drawing, larger.
TEST_F(TwoSourcesTest, PictureTakesThePlanBackgroundAndTheUsersZoom) {
    EnsureGuiApplication();
    plan.Model().backgroundColour = 250;
    Draw(kGround, kDesign);
    const QImage image = RenderSectionView(sections, 600, 400);
    const cadengine::Rgb background = cadengine::PaletteRgb(250);
    EXPECT_EQ(image.pixel(1, 1), qRgb(background.r, background.g, background.b));
    const SectionZoom in = ZoomedAbout(sections, 600, 400, {}, 300, 200, 2);
    EXPECT_EQ(in.factor, 2);
    const double whole = SectionViewTransform(sections, 600, 400, {}).View().height;
    EXPECT_NEAR(SectionViewTransform(sections, 600, 400, in).View().height, whole / 2, 1e-9);
    // Zoomed about a corner pixel: the drawing point under it stays there.
    const cadengine::Point3 before = SectionViewTransform(sections, 600, 400, {}).PixelToWorld(50, 60);
    const SectionZoom corner = ZoomedAbout(sections, 600, 400, {}, 50, 60, 1.25);
    const cadengine::Point3 after = SectionViewTransform(sections, 600, 400, corner).PixelToWorld(50, 60);
    EXPECT_NEAR(after.x, before.x, 1e-9);
    EXPECT_NEAR(after.y, before.y, 1e-9);
    RenderSectionView(sections, 600, 400, in)
        .save(QString::fromStdString(std::string(VN_TEST_OUTPUT_DIR) + "/section_zoomed.png"));
}

// Two sources crossing twice: fill, cut, fill hatched in their colours, with
// the area labels, and the table bands under the section.
TEST_F(TwoSourcesTest, HatchedSectionPictureWithItsRowBands) {
    EnsureGuiApplication();
    sections.controls.txtTextSize = "2.5";
    Draw({"0,0,-12,11,", "0,0,-6,11.5,", "0,0,0,13.5,", "0,0,6,12.8,", "0,0,12,11,"},
         {"0,0,-12,12,", "0,0,12,12,"});
    ASSERT_EQ(Hatches().size(), 3u);
    const QImage image = RenderSectionView(sections, 900, 600);
    ASSERT_FALSE(image.isNull());
    image.save(QString::fromStdString(std::string(VN_TEST_OUTPUT_DIR) + "/section_hatched.png"));
    int red = 0, green = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            red += qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80;
            green += qGreen(p) > 150 && qRed(p) < 80 && qBlue(p) < 80;
        }
    EXPECT_GT(red, 200) << "cut hatch lines in colour 1";
    EXPECT_GT(green, 200) << "fill hatch lines in colour 3";
}

} // namespace
} // namespace vn::sections::test
