// The marks over the drawing view: the four corner zoom icons where a click
// zooms, and the texts at the top of the model shown and of the scale, as the
// user setting "Display Scale" chooses; none of them in a 3D render mode.
#include "cad/ViewTexts.h"
#include "cad/ui/CADctrlWidget.h"
#include "core/AppGlobals.h"
#include "platform/cadengine/Painter.h"
#include "testsupport/TempFolder.h"

#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>

using namespace cad;

namespace {

TEST(ViewTexts, ModelAndScaleTexts) {
    struct Case {
        bool on, data;
        int surface;
        const char* model;
    };
    const Case models[] = {
        {true, true, -1, "Model:Combined"},
        {true, true, 0, "Model:DTM"},
        {true, true, 2, "Model:2nd"},
        {true, true, 3, "Model:ISO"},
        {true, true, 7, "Model:"},
        {false, true, 0, ""},
        {true, false, 0, ""},
    };
    for (const Case& c : models) EXPECT_EQ(ModelText(c.on, c.data, c.surface), c.model) << c.surface;
    struct Scale {
        int setting;
        double units, metres;
        const char* text;
    };
    const Scale scales[] = {
        {kShowScale, 50, 0.1, "1:500"},
        {kShowScale, 123.4, 0.2, "1:617"},
        {kShowScale, 50, 0, ""},
        {kShowWidth, 250.4, 0.1, "<- 250m ->"},
        {kShowWidth, 0.46, 0.1, "<- 0.5m ->"},
        {kShowNoScale, 50, 0.1, ""},
    };
    for (const Scale& s : scales) EXPECT_EQ(ScaleText(s.setting, s.units, s.metres), s.text) << s.setting;
}

// What the overlays draw: the texts they write and every pixel they touch.
class RecordingPainter final : public cadengine::Painter {
public:
    using Painter::Painter;
    std::vector<std::string> texts;
    std::vector<cadengine::PixelPoint> points;

protected:
    void DevicePolyline(const cadengine::PixelPoint* p, size_t n, bool) override {
        points.insert(points.end(), p, p + n);
    }
    void DeviceFill(const cadengine::PixelPoint*, size_t) override {}
    void DeviceText(const std::string& text, cadengine::PixelPoint, cadengine::PixelPoint,
                    cadengine::PixelPoint, const cadengine::TextStyleSpec&) override {
        texts.push_back(text);
    }
    bool DevicePicture(const std::string&, cadengine::PixelPoint, cadengine::PixelPoint,
                       cadengine::PixelPoint) override {
        return true;
    }
    bool DevicePictureAtPixel(const std::string&, cadengine::PixelPoint) override { return true; }
    void DeviceDot(cadengine::PixelPoint) override {}
    void DevicePen(cadengine::Rgb, double) override {}
};

class ViewMarksTest : public ::testing::Test {
protected:
    void SetUp() override {
        cad.resize(600, 400);
        cad.show();
        cad.Control().CREATEline({0, 0, 0}, {300, 200, 0}, "0", 3);
        cad.Control().Views().ZoomFactor(-1);
        QApplication::processEvents();
    }
    void TearDown() override { vn::ResetAppState(); }
    RecordingPainter Overlays() {
        RecordingPainter render(cad.View().Transform());
        cad.Overlays().Draw(render, true, {255, 255, 255},
                            [](const std::string& failure) { FAIL() << failure; });
        return render;
    }
    // Whether the overlays touched a pixel in the square of 26 pixels at (x, y).
    static bool Touched(const RecordingPainter& render, double x, double y) {
        for (const cadengine::PixelPoint& p : render.points)
            if (p.x >= x - 0.5 && p.x <= x + 25.5 && p.y >= y - 0.5 && p.y <= y + 25.5) return true;
        return false;
    }
    CADctrlWidget cad;
};

TEST_F(ViewMarksTest, CornerIconsAndTopTextsOverThePlainView) {
    vn::test::TempFolder folder;
    const std::string model = (folder.path() / "SURFACE1.TRI").string();
    std::ofstream(model) << "model";
    vn::ModelSettings& settings = vn::App().ProjectSettings.ModelSettings;
    settings.strModelFile = model, settings.bTRI = true, settings.iSurface = 0;
    vn::App().UserSettings.iShowScale = kShowScale;

    const cadengine::ViewTransform& view = cad.View().Transform();
    const double width = view.PixelWidth(), height = view.PixelHeight();
    RecordingPainter render = Overlays();
    EXPECT_TRUE(Touched(render, 1, 1)) << "zoom in, top left";
    EXPECT_TRUE(Touched(render, width - 25, 1)) << "previous, top right";
    EXPECT_TRUE(Touched(render, 1, height - 25)) << "zoom out, bottom left";
    EXPECT_TRUE(Touched(render, width - 25, height - 25)) << "extents, bottom right";
    const double metres = width / cad.View().logicalDpiX() / 39.37;
    const std::string scale = "1:" + std::to_string(std::lround(view.ViewWidth() / metres));
    EXPECT_EQ(render.texts, (std::vector<std::string>{"Model:DTM", scale}));

    // The setting read again: the width instead, then nothing.
    vn::App().UserSettings.iShowScale = kShowWidth;
    settings.bTRI = false;
    EXPECT_EQ(Overlays().texts, (std::vector<std::string>{ScaleText(kShowWidth, view.ViewWidth(), 1)}));
    vn::App().UserSettings.iShowScale = kShowNoScale;
    EXPECT_TRUE(Overlays().texts.empty());

    // On screen: the icons and the text in the view's picture.
    vn::App().UserSettings.iShowScale = kShowScale;
    settings.bTRI = true;
    cad.Control().Redraw();
    QApplication::processEvents();
    const QImage shot = cad.View().grab().toImage();
    shot.save(QString(VN_TEST_OUTPUT_DIR) + "/view_marks.png");
    const QColor background = shot.pixelColor(int(width / 2), int(height / 2) + 40);
    auto differs = [&](int x0, int y0, int w, int h) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                if (shot.pixelColor(x, y) != background) return true;
        return false;
    };
    EXPECT_TRUE(differs(2, 2, 22, 22));
    EXPECT_TRUE(differs(int(width) - 24, int(height) - 24, 22, 22));
    EXPECT_TRUE(differs(int(width / 2) - 20, 10, 40, 16)) << "the scale text";
    // The model text (teal, its edges blended into the background) ends a few
    // pixels short of the top-right icon, whose frame stands 25 pixels in
    // from the right; the green of the drawn line and the white icon are not it.
    auto teal = [](const QColor& c) { return c.blue() > 60 && c.green() > c.red() + 20 && c.red() < 90; };
    int textEnd = -1;
    for (int y = 4; y < 32; ++y)
        for (int x = int(width) / 2; x < int(width) - 25; ++x)
            if (teal(shot.pixelColor(x, y))) textEnd = std::max(textEnd, x);
    EXPECT_GT(textEnd, int(width) - 60) << "the model text";
    EXPECT_LT(textEnd, int(width) - 25 - 6) << "the model text touches the corner icon";

    // A 3D render mode shows none of them.
    cad.Control().Drawing().settings.renderMode = 0;
    RecordingPainter shaded = Overlays();
    EXPECT_FALSE(Touched(shaded, 1, 1));
    EXPECT_TRUE(shaded.texts.empty());
}

} // namespace
