// The "DTM Display" and "Batter Intercepts" windows on screen (offscreen):
// typed numbers apply when the box is left, refused ones are put back with the
// reason shown, options apply at once; each leaves a screenshot of itself.
#include "SurfaceFixture.h"
#include "cad/SurfaceControlSource.h"
#include "cad/SurfaceEventSink.h"
#include "core/AppGlobals.h"
#include "core/SettingsStore.h"
#include "platform/cadengine/Colours.h"
#include "platform/cadengine/ui/CadView.h"
#include "tools/surface/frmBatters.h"
#include "tools/surface/frmTriOpts.h"
#include "tools/surface/ui/frmBattersView.h"
#include "tools/surface/ui/frmTriOptsView.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <string>
#include <utility>

namespace vn::surface::test {
namespace {

using DisplayWindowsTest = SurfaceTest;

void Type(QWidget& window, QLineEdit* box, const char* text, QWidget* next) {
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    next->setFocus();
    QApplication::processEvents();
    (void)window;
}

template <class W> void Show(W& view) {
    view.setAttribute(Qt::WA_DeleteOnClose, false);
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
}

TEST_F(DisplayWindowsTest, DisplayOptionsWindowAppliesAndRefuses) {
    ModelSettings& m = App().ProjectSettings.ModelSettings;
    m.dMajContour = 5;
    m.dMinContour = 1;
    m.lMajColor = 1;
    m.lMinColor = 3;
    m.strRanges = "11\t1\r12\t2\r13\t3";
    auto opts = std::make_shared<frmTriOpts>(*tools);
    opts->colourRgb = [this](int index) {
        return entities.VdColorIndexToRGB(static_cast<std::int16_t>(index));
    };
    opts->Load();
    frmTriOptsView view(opts, nullptr);
    Show(view);

    Type(view, view.txtMajor, "abc", view.txtMinor);
    EXPECT_EQ(view.lblRefused->text(), "Major: \"abc\" is not a number");
    EXPECT_EQ(view.txtMajor->text(), "5");
    EXPECT_DOUBLE_EQ(m.dMajContour, 5);
    Type(view, view.txtMajor, "2", view.txtMinor);
    EXPECT_EQ(view.lblRefused->text(), "");
    EXPECT_DOUBLE_EQ(m.dMajContour, 2);

    QTest::mouseClick(view.chkTri, Qt::LeftButton);
    EXPECT_TRUE(m.bTRI);
    QTest::mouseClick(view.btnColors, Qt::LeftButton);
    EXPECT_TRUE(view.fraRanges->isVisible());
    ASSERT_EQ(view.gridRanges->rowCount(), 3);
    view.gridRanges->item(1, 0)->setText("12.5");
    EXPECT_EQ(m.strRanges, "11\t1\r12.5\t2\r13\t3");
    view.gridRanges->item(2, 0)->setText("high");
    EXPECT_EQ(view.lblRefused->text(), "Z Range, row 3: \"high\" is not a level");
    EXPECT_EQ(view.gridRanges->item(2, 0)->text(), "13");
    EXPECT_EQ(m.strRanges, "11\t1\r12.5\t2\r13\t3");

    // "q" in the single datum box raises it by 0.1 at once, with no "q" typed.
    Type(view, view.txtSingleDatum, "10", view.txtMinor);
    view.txtSingleDatum->setFocus();
    QTest::keyClicks(view.txtSingleDatum, "q");
    EXPECT_EQ(view.txtSingleDatum->text(), "10.1");
    EXPECT_DOUBLE_EQ(m.dSingleDatum, 10.1);
    view.grab().save(VN_TEST_OUTPUT_DIR "/dtm-display-window.png");
}

// A number refused as its box is left for "OK" (clicked, or Enter in the box)
// keeps the window open with the reason shown; the next "OK" closes it.
TEST_F(DisplayWindowsTest, OkAfterARefusedNumberKeepsTheWindowOpenSayingWhy) {
    ModelSettings& m = App().ProjectSettings.ModelSettings;
    m.dMargin = 0.5;
    const auto byClick = [](frmTriOptsView& view) { QTest::mouseClick(view.btnOK, Qt::LeftButton); };
    const auto byEnter = [](frmTriOptsView& view) { QTest::keyClick(view.txtFramefactor, Qt::Key_Return); };
    const std::pair<const char*, std::function<void(frmTriOptsView&)>> cases[] = {{"click", byClick},
                                                                                  {"Enter", byEnter}};
    for (const auto& [how, ok] : cases) {
        SCOPED_TRACE(how);
        auto opts = std::make_shared<frmTriOpts>(*tools);
        opts->Load();
        frmTriOptsView view(opts, nullptr);
        Show(view);
        view.txtFramefactor->setFocus();
        view.txtFramefactor->selectAll();
        QTest::keyClicks(view.txtFramefactor, "abc");
        ok(view);
        QApplication::processEvents();
        EXPECT_TRUE(view.isVisible());
        EXPECT_EQ(view.lblRefused->text(), "Frame Factor %: \"abc\" is not a number");
        EXPECT_EQ(view.txtFramefactor->text(), "50");
        EXPECT_DOUBLE_EQ(m.dMargin, 0.5);
        if (std::string(how) == "click") view.grab().save(VN_TEST_OUTPUT_DIR "/dtm-display-refused-ok.png");
        QTest::mouseClick(view.btnOK, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_FALSE(view.isVisible());
    }
}

QColor PaletteColour(int index) {
    const cadengine::Rgb rgb = cadengine::PaletteRgb(index);
    return QColor(rgb.r, rgb.g, rgb.b);
}

// A band's colour changed in the range table is drawn at once (read back from
// the drawing control's own view), kept in the model settings, and closing the
// window keeps its controls and colours in [OPTION] of the default settings.
TEST_F(DisplayWindowsTest, ChangedRangeRedrawsItsBandAndClosingKeepsTheControls) {
    const std::string savedIni = Core().strDefaultIni;
    Core().strDefaultIni = Work("varnel.ini");
    Triangulate(GridPoints(11, 11, 10.0, [](double x, double) { return x / 10.0; })); // z 0 to 10
    ModelSettings& m = App().ProjectSettings.ModelSettings;
    cad::SurfaceEventSink sink{cad.Control().Surface()};
    cad::SurfaceControlSource source{[this] { return control; }};
    control->Advise(&sink);
    cad.Control().Surface().source = &source;
    cad.Control().Surface().keepGoing = [] { return true; };
    m.bTRI = false;
    m.bCont = true;
    m.dMajContour = 5;
    m.dMinContour = 1;
    m.bBanding = true;
    m.iContMethod = 2;
    m.iNumContourBands = 3;
    m.lMajColor = 5;
    m.strRanges = "0\t1\r4\t3\r7\t5";
    cad.resize(400, 300);
    cad.Control().Views().ZoomWindow(0, 0, 100, 100);
    const auto pixel = [this](double x, double y) {
        const QImage drawn = cad.View().grab().toImage(); // drawn first: the view then knows its size
        const cadengine::PixelPoint at = cad.View().WorldToPixel({x, y, 0});
        return drawn.pixelColor(static_cast<int>(at.x), static_cast<int>(at.y));
    };
    ASSERT_EQ(pixel(55, 50), PaletteColour(3)) << "z 5.5 lies in the band from 4";
    ASSERT_EQ(pixel(20, 50), PaletteColour(1)) << "z 2 lies in the band from 0";

    auto opts = std::make_shared<frmTriOpts>(*tools);
    opts->colourRgb = [this](int index) {
        return entities.VdColorIndexToRGB(static_cast<std::int16_t>(index));
    };
    opts->Load();
    auto* view = new frmTriOptsView(opts, nullptr);
    Show(*view);
    QTest::mouseClick(view->btnColors, Qt::LeftButton);
    view->gridRanges->item(1, 1)->setText("30");
    EXPECT_EQ(m.strRanges, "0\t1\r4\t30\r7\t5");
    EXPECT_EQ(pixel(55, 50), PaletteColour(30)) << "the band from 4 in its new colour";
    EXPECT_EQ(pixel(20, 50), PaletteColour(1)) << "the other bands as they were";
    cad.View().grab().save(VN_TEST_OUTPUT_DIR "/dtm-display-bands.png");

    view->close();
    delete view;
    EXPECT_EQ(INIutils::GetOption("lblMajorCol"), "5");
    EXPECT_EQ(INIutils::GetOption("chkBanding"), "1");
    EXPECT_EQ(INIutils::GetOption("optRange"), "True");
    EXPECT_EQ(INIutils::GetOption("txtBands"), "3");
    control->Advise(nullptr);
    cad.Control().Surface().source = nullptr;
    Core().strDefaultIni = savedIni;
}

// After "Volume to Datum" the display is banded about the datum and its
// contours are the datum's alone; unticking "Banding" in the window brings
// "Full Banding" back and the contours at their intervals (drawn lines read
// back from the drawing control's view along the slope).
TEST_F(DisplayWindowsTest, BandingUntickedAfterAVolumeBringsTheContoursBack) {
    Triangulate(GridPoints(11, 11, 10.0, [](double x, double) { return x / 10.0; })); // z 0 to 10
    ModelSettings& m = App().ProjectSettings.ModelSettings;
    cad::SurfaceEventSink sink{cad.Control().Surface()};
    cad::SurfaceControlSource source{[this] { return control; }};
    control->Advise(&sink);
    cad.Control().Surface().source = &source;
    cad.Control().Surface().keepGoing = [] { return true; };
    m.bTRI = false;
    m.bCont = true;
    m.iContMethod = 1;
    m.dMajContour = 5;
    m.dMinContour = 1;
    m.lMajColor = 5;
    m.lMinColor = 5;
    m.iSurface = 0;
    m.bBanding = m.bSingleDatum = true; // as "vol" leaves it
    m.dSingleDatum = 4.5;
    cad.resize(400, 300);
    cad.Control().Views().ZoomWindow(0, 0, 100, 100);
    // Contour lines crossed along the middle of the view, west to east (the
    // model fills it).
    const auto linesCrossed = [this] {
        const QImage drawn = cad.View().grab().toImage();
        const QColor want = PaletteColour(5);
        int lines = 0;
        bool on = false;
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor seen = drawn.pixelColor(x, drawn.height() / 3);
            const bool line = std::abs(seen.red() - want.red()) + std::abs(seen.green() - want.green()) +
                                  std::abs(seen.blue() - want.blue()) <
                              90; // a line drawn smooth is not quite its colour
            lines += line && !on;
            on = line;
        }
        return lines;
    };
    const int datumOnly = linesCrossed();
    EXPECT_LE(datumOnly, 3) << "the datum's contour at its multiples: 0, 4.5 and 9";
    cad.View().grab().save(VN_TEST_OUTPUT_DIR "/dtm-display-datum-only.png");

    auto opts = std::make_shared<frmTriOpts>(*tools);
    opts->colourRgb = [this](int index) {
        return entities.VdColorIndexToRGB(static_cast<std::int16_t>(index));
    };
    opts->Load();
    frmTriOptsView view(opts, nullptr);
    Show(view);
    EXPECT_TRUE(view.optSingle->isChecked());
    QTest::mouseClick(view.chkBanding, Qt::LeftButton);
    EXPECT_FALSE(m.bBanding);
    EXPECT_FALSE(m.bSingleDatum);
    EXPECT_TRUE(view.optFull->isChecked());
    EXPECT_GE(linesCrossed(), 9) << "every metre from 1 to 9";
    view.grab().save(VN_TEST_OUTPUT_DIR "/dtm-display-banding-off.png");
    cad.View().grab().save(VN_TEST_OUTPUT_DIR "/dtm-display-contours-back.png");
    control->Advise(nullptr);
    cad.Control().Surface().source = nullptr;
}

TEST_F(DisplayWindowsTest, BatterWindowPreviewsAndAccepts) {
    Triangulate(GridPoints(11, 11, 10.0, [](double, double) { return 10.0; }));
    const std::string source = AddPolyline({{20, 50, 12}, {80, 50, 12}}, false);
    auto batters = std::make_shared<frmBatters>(*tools);
    batters->loadStringFeatures = [] { return std::vector<std::string>{"TOE"}; };
    std::vector<std::string> converted;
    batters->convertPolyToSurvey = [&](const std::string& handle, const std::string& feature) {
        converted.push_back(handle + " " + feature);
    };
    batters->Load();
    frmBattersView view(batters, *tools, nullptr);
    Show(view);
    view.NewClick(source);
    EXPECT_EQ(view.txtStr->text().toStdString(), source);

    Type(view, view.txtFill, "-1", view.txtCut);
    EXPECT_EQ(view.lblRefused->text(), "Fill Gradient: the ratio 1:-1 must be above 0");
    EXPECT_EQ(view.txtFill->text(), "1");
    Type(view, view.txtFill, "2", view.txtCut);
    EXPECT_EQ(batters->txtFill, "2");
    QTest::mouseClick(view.chkRight, Qt::LeftButton);
    QTest::mouseClick(view.btnShow, Qt::LeftButton);
    ASSERT_FALSE(batters->previewRight.empty());
    ASSERT_FALSE(batters->previewLeft.empty());
    view.grab().save(VN_TEST_OUTPUT_DIR "/batter-intercepts-window.png");

    messages.answers = {vb::Yes};
    const std::string right = batters->previewRight, left = batters->previewLeft;
    QTest::mouseClick(view.btnAccept, Qt::LeftButton);
    EXPECT_EQ(messages.shown.back(), "Convert Batter Intercept(s) To 'TOE' Survey Feature(s)?");
    EXPECT_EQ(converted, (std::vector<std::string>{right + " TOE", left + " TOE"}));
    EXPECT_EQ(batters->tag, "OK");
}

// A gradient refused as Accept is pressed stops the Accept: no question,
// nothing converted, the window open with the reason; pressed again, it
// accepts. The mouse and the shortcut take the focus from the box (the box
// refuses as it loses it); a click that leaves the focus in the box does not.
TEST_F(DisplayWindowsTest, BatterAcceptStopsAtARefusedGradient) {
    Triangulate(GridPoints(11, 11, 10.0, [](double, double) { return 10.0; }));
    const std::string source = AddPolyline({{20, 50, 12}, {80, 50, 12}}, false);
    const struct {
        const char* how;
        std::function<void(QPushButton&)> press;
    } presses[] = {
        {"mouse", [](QPushButton& button) { QTest::mouseClick(&button, Qt::LeftButton); }},
        {"Alt+A",
         [](QPushButton& button) {
             QSignalSpy clicked(&button, &QPushButton::clicked);
             QTest::keyClick(button.window(), Qt::Key_A, Qt::AltModifier);
             EXPECT_TRUE(clicked.wait(1000)); // the shortcut's click comes after a moment
         }},
        {"focus kept", [](QPushButton& button) { button.click(); }},
    };
    for (const auto& [how, press] : presses) {
        SCOPED_TRACE(how);
        auto batters = std::make_shared<frmBatters>(*tools);
        batters->loadStringFeatures = [] { return std::vector<std::string>{"TOE"}; };
        int converted = 0;
        batters->convertPolyToSurvey = [&](const std::string&, const std::string&) { ++converted; };
        batters->Load();
        frmBattersView view(batters, *tools, nullptr);
        Show(view);
        view.NewClick(source);
        messages.shown.clear();
        messages.answers = {vb::Yes};
        view.txtCut->setFocus();
        view.txtCut->selectAll();
        QTest::keyClicks(view.txtCut, "abc");
        press(*view.btnAccept);
        EXPECT_TRUE(messages.shown.empty()) << messages.shown.front();
        EXPECT_EQ(view.lblRefused->text(), "Cut Gradient: \"abc\" is not a number");
        EXPECT_EQ(view.txtCut->text(), "1");
        EXPECT_EQ(converted, 0);
        EXPECT_TRUE(batters->tag.empty());
        EXPECT_TRUE(view.isVisible());
        view.grab().save(VN_TEST_OUTPUT_DIR "/batter-accept-refused.png");

        press(*view.btnAccept);
        EXPECT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(batters->tag, "OK");
    }
}

} // namespace
} // namespace vn::surface::test
