// The sections view pane and the "Section Settings" window offscreen, driven
// by synthetic clicks and keys, each writing a screenshot beside the test output.
#include "core/VnError.h"
#include "tessel/Tessel.h"
#include "tessel/tests/ModelFixture.h"
#include "testsupport/RecordingCADctrl.h"
#include "tools/sections/SectionCommands.h"
#include "tools/sections/tests/SectionsFixture.h"
#include "tools/sections/ui/SectionsOnScreen.h"
#include "tools/sections/ui/frmSectionsView.h"
#include "tools/sections/ui/frmSectionsWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QFont>
#include <QFormLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

namespace vn::sections::test {
namespace {

class SectionsWindowsTest : public SectionsTest {
protected:
    // Cross sections every 10 over a surface, along a line of length 36 at x = 20.
    void SetUp() override {
        auto ground = [](double x, double y) { return 20.0 + 0.1 * x + 0.05 * y + 0.005 * x * x; };
        tessel_test::WriteModel(work / "SURFACE1", tessel_test::GridModel(21, 21, 0.0, 0.0, 2.0, ground));
        surface.real = &control->Host();
        sections.controls.txtMaxOffsetLeft = "15";
        sections.controls.txtMaxOffsetRight = "15";
        sections.controls.txtYAxisInterval = "1";
        SetUpOn({{20, 2}, {20, 38}}, 1);
        sections.Start();
    }
    // The panes docked under a drawing in a main window of 760 x 560, shown,
    // as the program docks them.
    std::unique_ptr<SectionsOnScreen> DockedPanes(QMainWindow& main) {
        main.setCentralWidget(new QWidget);
        main.setGeometry(20, 20, 760, 560); // within the offscreen screen of 800 by 600
        main.show();
        auto panes = std::make_unique<SectionsOnScreen>(
            [&main](QWidget& pane) {
                auto* band = new QDockWidget("Sections View", &main);
                band->setWidget(&pane);
                main.addDockWidget(Qt::BottomDockWidgetArea, band);
                return band;
            },
            &main, [](const std::string&, int&) { return std::string(); });
        panes->Attach(std::shared_ptr<SectionViewButtons>(&buttons, [](SectionViewButtons*) {}));
        SectionsOnScreen* shown = panes.get();
        sections.Services().sectionShown = [shown] { shown->Refresh(); };
        sections.Services().hideSectionsPane = [shown] { shown->HidePane(); };
        panes->ShowPane();
        QTest::qWait(50);
        return panes;
    }
    static void Save(QWidget& widget, const char* name) {
        widget.grab().save(QString(VN_TEST_OUTPUT_DIR) + "/" + name);
    }

    std::unique_ptr<TESSELLib::_DTessel, void (*)(TESSELLib::_DTessel*)> control{CreateTesselCtrl(),
                                                                                 DestroyTesselCtrl};
    vn::test::RecordingCADctrl cad;
    SectionViewButtons buttons{cad, sections};
};

TEST_F(SectionsWindowsTest, PaneScrollsThroughTheChainagesAndTogglesCrossSections) {
    frmSectionsView pane(buttons);
    sections.Services().sectionShown = [&] { pane.Refresh(); };
    pane.resize(900, 360);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));

    // Cross sections were set up: the toggle offers the long section, with Volumes.
    EXPECT_EQ(pane.chkSections->text(), "L-Section");
    EXPECT_TRUE(pane.btnVolumes->isVisible());
    EXPECT_TRUE(pane.scrlChainage->isVisible());
    EXPECT_EQ(pane.scrlChainage->maximum(), sections.navigation.scroll.max);

    // The right arrow moves the bar one whole chainage; a click in the trough
    // (a large change) snaps onto the next listed chainage.
    QScrollBar& bar = *pane.scrlChainage;
    const QPoint rightArrow(bar.width() - 3, bar.height() / 2);
    QTest::mouseClick(&bar, Qt::LeftButton, {}, rightArrow);
    EXPECT_EQ(sections.settings.dChainage, 1);
    const QPoint trough(bar.width() - 40, bar.height() / 2);
    QTest::mouseClick(&bar, Qt::LeftButton, {}, trough);
    EXPECT_EQ(sections.settings.dChainage, 10);
    EXPECT_EQ(bar.value(), 10);
    QTest::mouseClick(&bar, Qt::LeftButton, {}, trough);
    EXPECT_EQ(sections.settings.dChainage, 20);
    QTest::qWait(20);
    Save(pane, "sections_view.png");

    // "Fly" runs to the end of the list.
    QTest::mouseClick(pane.btnFly, Qt::LeftButton);
    EXPECT_EQ(sections.settings.dChainage,
              sections.navigation.RowChainage(sections.grdXSChainage.Rows() - 1));
    EXPECT_EQ(pane.btnFly->text(), "Fly");

    // Unticked: the long section, no scroll bar, fly button nor Volumes; the
    // picture moves up to the top.
    const int previewTop = pane.VDPreview->y();
    QTest::mouseClick(pane.chkSections, Qt::LeftButton);
    EXPECT_EQ(sections.settings.iSectionMode, 0);
    EXPECT_EQ(pane.chkSections->text(), "X-Sections");
    EXPECT_EQ(pane.chkSections->toolTip(), "Show Cross Sections");
    EXPECT_FALSE(pane.scrlChainage->isVisible());
    EXPECT_FALSE(pane.btnFly->isVisible());
    EXPECT_FALSE(pane.btnVolumes->isVisible());
    EXPECT_LT(pane.VDPreview->y(), previewTop);
    QTest::qWait(20);
    Save(pane, "sections_view_long.png");

    // Too small a pane keeps the previous layout.
    const QRect okButton = pane.btnOK->geometry();
    pane.resize(250, 100);
    EXPECT_EQ(pane.btnOK->geometry(), okButton);
}

// The band floated by its title's float button leaves the strip it had
// docked under the drawing for a window where the section can be read.
TEST_F(SectionsWindowsTest, AFloatedPaneTakesAWindowOfItsOwnSize) {
    QMainWindow main;
    main.setCentralWidget(new QWidget); // the drawing: the docked band is a strip under it
    main.setGeometry(20, 20, 760, 560); // within the offscreen screen of 800 by 600
    main.show();
    SectionsOnScreen panes(
        [&](QWidget& pane) {
            auto* band = new QDockWidget("Sections View", &main);
            band->setWidget(&pane);
            main.addDockWidget(Qt::BottomDockWidgetArea, band);
            return band;
        },
        &main, [](const std::string&, int&) { return std::string(); });
    panes.Attach(std::shared_ptr<SectionViewButtons>(&buttons, [](SectionViewButtons*) {}));
    panes.ShowPane();
    auto* band = main.findChild<QDockWidget*>();
    ASSERT_NE(band, nullptr);
    QTest::qWait(50);
    const int dockedPicture = panes.Pane()->VDPreview->height();
    ASSERT_LT(band->height(), main.height() / 2) << "docked, a strip";
    auto* floatButton = band->findChild<QAbstractButton*>("qt_dockwidget_floatbutton");
    ASSERT_NE(floatButton, nullptr);
    QTest::mouseClick(floatButton, Qt::LeftButton);
    QTest::qWait(50);
    ASSERT_TRUE(band->isFloating());
    EXPECT_GE(band->width(), main.width() * 2 / 3);
    EXPECT_GE(band->height(), main.height() / 2);
    EXPECT_GT(panes.Pane()->VDPreview->height(), dockedPicture * 3 / 2) << "the picture grows with it";
    EXPECT_TRUE(band->screen()->availableGeometry().contains(band->frameGeometry())) << "on the screen";
    Save(*band, "sections_view_floated.png");
}

// At the size the pane opens with, docked under the drawing, every button is
// as large as its caption needs (none is clipped), in both states of the
// toggle, and no two overlap: in the test screen's font and in one a quarter
// larger, as another desktop may give (at 80 x 25 pixels "Add To Plan" and the
// row's height were cut short by a few pixels there).
TEST_F(SectionsWindowsTest, PaneButtonsFitTheirCaptionsAtTheOpeningSize) {
    const QFont screenFont = QApplication::font();
    struct FontBack {
        QFont font;
        ~FontBack() { QApplication::setFont(font); }
    } const back{screenFont};
    for (const double scale : {1.0, 1.25}) {
        QFont font = screenFont;
        font.setPointSizeF(screenFont.pointSizeF() * scale);
        QApplication::setFont(font);
        QMainWindow main;
        const std::unique_ptr<SectionsOnScreen> panes = DockedPanes(main);
        frmSectionsView& pane = *panes->Pane();
        // At the opening size, then narrowed until the two button rows no
        // longer fit side by side.
        for (const int width : {0, 480}) {
            if (width) main.resize(width, main.height());
            for (const bool cross : {true, false}) {
                buttons.Sections(cross);
                pane.Refresh();
                QTest::qWait(20);
                std::vector<QRect> taken;
                for (const QPushButton* b : pane.findChildren<QPushButton*>()) {
                    if (!b->isVisible()) continue;
                    const std::string caption = b->text().toStdString() + " at " + std::to_string(scale) +
                                                " in " + std::to_string(pane.width());
                    EXPECT_GE(b->width(), b->sizeHint().width()) << caption;
                    EXPECT_GE(b->height(), b->sizeHint().height()) << caption;
                    EXPECT_TRUE(pane.rect().contains(b->geometry())) << caption;
                    for (const QRect& other : taken) EXPECT_FALSE(other.intersects(b->geometry())) << caption;
                    EXPECT_FALSE(pane.VDPreview->geometry().intersects(b->geometry())) << caption;
                    taken.push_back(b->geometry());
                }
                EXPECT_GE(taken.size(), 6u);
                if (scale > 1)
                    Save(pane, (std::string(width ? "sections_view_narrow_" : "sections_view_opening_") +
                                (cross ? "cross.png" : "long.png"))
                                   .c_str());
            }
        }
    }
}

// The pane shares the band with the road editor or the command line and may
// be narrow: its buttons never lie over one another and all stay inside it.
TEST_F(SectionsWindowsTest, PaneButtonsNeverOverlapHoweverNarrowThePane) {
    frmSectionsView pane(buttons);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    for (const int width : {900, 440}) {
        for (const bool cross : {true, false}) {
            const std::string trace = std::to_string(width) + (cross ? " cross" : " long");
            SCOPED_TRACE(trace);
            buttons.Sections(cross);
            pane.resize(width, 360);
            QTest::qWait(20);
            pane.Refresh();
            std::vector<QRect> taken;
            for (const QPushButton* b : pane.findChildren<QPushButton*>()) {
                if (!b->isVisible()) continue;
                const std::string caption = b->text().toStdString();
                EXPECT_TRUE(pane.rect().contains(b->geometry())) << caption;
                for (const QRect& other : taken) EXPECT_FALSE(other.intersects(b->geometry())) << caption;
                taken.push_back(b->geometry());
            }
            EXPECT_GE(taken.size(), 6u);
            EXPECT_GT(pane.VDPreview->height(), 100) << "the section keeps most of the pane";
        }
    }
    Save(pane, "sections_view_narrow.png");
}

// The project closed, or replaced by a new or opened one: the pane shows
// nothing of its sections and hides, the buttons find no sections, and the
// drawing now open keeps every entity (the closed project's handles may name
// entities of it).
TEST_F(SectionsWindowsTest, AClosedProjectsSectionLeavesThePane) {
    QMainWindow main;
    const std::unique_ptr<SectionsOnScreen> panes = DockedPanes(main);
    auto* band = main.findChild<QDockWidget*>();
    ASSERT_NE(band, nullptr);
    const auto colours = [&] {
        const QImage picture = panes->Pane()->VDPreview->grab().toImage();
        std::set<QRgb> seen;
        for (int y = 0; y < picture.height(); y += 2)
            for (int x = 0; x < picture.width(); x += 2) seen.insert(picture.pixel(x, y));
        return seen.size();
    };
    ASSERT_GT(colours(), 1u) << "the section on show";
    const size_t entities = plan.Model().entities.Count();

    sections.ProjectClosed();
    QTest::qWait(20);
    EXPECT_FALSE(band->isVisible());
    EXPECT_EQ(colours(), 1u) << "an empty view, no chainage caption";
    EXPECT_EQ(panes->Pane()->chkSections->text(), "X-Sections") << "as at the start";
    EXPECT_FALSE(panes->Pane()->scrlChainage->isVisible());
    EXPECT_EQ(plan.Model().entities.Count(), entities);
    EXPECT_EQ(sections.grdXSChainage.Rows(), 1);
    EXPECT_THROW(buttons.Save(), vn::CommandRefused);
    panes->ShowPane();
    QTest::qWait(20);
    Save(*band, "sections_view_after_close.png");
}

// The pane's Close ends the set: shown again (a new "xsect" waiting for its
// line), the pane has nothing of the closed section on it.
TEST_F(SectionsWindowsTest, ClosedSectionsLeaveNoPictureForTheNextCommand) {
    QMainWindow main;
    const std::unique_ptr<SectionsOnScreen> panes = DockedPanes(main);
    auto* band = main.findChild<QDockWidget*>();
    ASSERT_NE(band, nullptr);
    const auto colours = [&] {
        const QImage picture = panes->Pane()->VDPreview->grab().toImage();
        std::set<QRgb> seen;
        for (int y = 0; y < picture.height(); y += 2)
            for (int x = 0; x < picture.width(); x += 2) seen.insert(picture.pixel(x, y));
        return seen.size();
    };
    ASSERT_GT(colours(), 1u) << "the section on show";
    buttons.Close();
    EXPECT_FALSE(sections.bActive);
    panes->ShowPane();
    QTest::qWait(20);
    EXPECT_TRUE(band->isVisible());
    EXPECT_EQ(colours(), 1u) << "an empty view";
    Save(*band, "sections_view_after_pane_close.png");
}

TEST_F(SectionsWindowsTest, PaneButtonsCallTheSectionsWindow) {
    frmSectionsView pane(buttons);
    bool settingsShown = false;
    pane.showSettings = [&] { settingsShown = true; };
    pane.resize(900, 360);
    pane.show();
    QTest::mouseClick(pane.btnSettings, Qt::LeftButton);
    EXPECT_TRUE(settingsShown);
    QTest::mouseClick(pane.btnVolumes, Qt::LeftButton);
    EXPECT_TRUE(std::filesystem::exists(work / "volume.txt"));
    bool hidden = false;
    sections.Services().hideSectionsPane = [&] { hidden = true; };
    QTest::mouseClick(pane.btnOK, Qt::LeftButton);
    EXPECT_TRUE(hidden);
    EXPECT_FALSE(sections.bActive);
}

TEST_F(SectionsWindowsTest, SettingsWindowPicksChainagesAndRebuildsTheList) {
    frmSectionsWindow window(sections, nullptr);
    window.resize(520, 640);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), "Section Settings");
    EXPECT_EQ(window.grdXSSource->rowCount(), 1);
    EXPECT_FALSE(window.grdAreas->isVisible()) << "one source: no areas table";
    EXPECT_TRUE(window.Box("txtDatumHt") && !window.Box("txtDatumHt")->isEnabled()) << "auto datum is on";
    Save(window, "sections_settings.png");

    window.tabs->setCurrentIndex(1);
    QTableWidget& list = *window.grdXSChainage;
    ASSERT_EQ(list.rowCount(), sections.grdXSChainage.Rows() - 1);
    const QRect row3 = list.visualItemRect(list.item(2, 0));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row3.center());
    EXPECT_EQ(sections.settings.dChainage, sections.navigation.RowChainage(3));
    EXPECT_EQ(sections.navigation.scroll.value, Nearest(sections.navigation.RowChainage(3)));

    // A new interval rebuilds the list; one below 1 is refused.
    QLineEdit& interval = *window.Box("txtChainageInterval");
    interval.setFocus();
    interval.selectAll();
    QTest::keyClicks(&interval, "5");
    QTest::keyClick(&interval, Qt::Key_Return);
    EXPECT_EQ(sections.settings.dChainageInterval, 5);
    EXPECT_EQ(list.rowCount(), sections.grdXSChainage.Rows() - 1);
    const int rows = list.rowCount();
    interval.selectAll();
    QTest::keyClicks(&interval, "0.5");
    QTest::keyClick(&interval, Qt::Key_Return);
    EXPECT_EQ(sections.settings.dChainageInterval, 5);
    EXPECT_EQ(list.rowCount(), rows);

    // 5.4 steps as 5: 7 x 5.4 = 37.8 would be past the line's end at 36.
    interval.selectAll();
    QTest::keyClicks(&interval, "5.4");
    QTest::keyClick(&interval, Qt::Key_Return);
    ASSERT_EQ(list.rowCount(), 8);
    EXPECT_EQ(list.item(6, 0)->text(), "32.400");
    EXPECT_EQ(list.item(7, 0)->text(), "36.000") << "the line's end is the last section";
    QTest::qWait(20);
    Save(window, "sections_settings_chainages.png");

    QTest::mouseClick(window.btnClose, Qt::LeftButton); // nothing hides it without a pane: no crash
}

// The drawing's settings of the "Settings" tab: each box and tick is there
// with its caption and redraws the section when changed.
TEST_F(SectionsWindowsTest, SettingsWindowDrawsTheLevelAxisShiftsToZeroAndChoosesLayerAndColour) {
    frmSectionsWindow window(sections, nullptr);
    window.resize(560, 820);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto caption = [&](QWidget* field) {
        for (QFormLayout* form : window.findChildren<QFormLayout*>())
            if (auto* label = qobject_cast<QLabel*>(form->labelForField(field))) return label->text();
        return QString();
    };
    const std::pair<const char*, const char*> boxes[] = {
        {"txtYAxisInterval", "Y-Axis Interval (0=none)"}, {"txtLayer", "Layer"}, {"txtColour", "Colour"}};
    for (auto [name, text] : boxes) {
        ASSERT_NE(window.Box(name), nullptr) << name;
        EXPECT_EQ(caption(window.Box(name)), text) << name;
    }
    const std::pair<const char*, const char*> ticks[] = {
        {"chkSetChZero", "Set Offset of 1st Pt of X-Section to 0"},
        {"chkLblModel", "Dropdown at Triangle Locations"},
        {"chkLblStrings", "Dropdown at Breakline Locations"}};
    for (auto [name, text] : ticks) {
        auto* tick = window.findChild<QCheckBox*>(name);
        ASSERT_NE(tick, nullptr) << name;
        EXPECT_EQ(tick->text(), text) << name;
        EXPECT_TRUE(tick->isVisibleTo(&window)) << name;
    }
    EXPECT_EQ(window.Box("txtLayer")->text(), "0");
    EXPECT_EQ(window.Box("txtColour")->text(), "0");
    EXPECT_FALSE(window.findChild<QCheckBox*>("chkSetChZero")->isChecked());
    EXPECT_TRUE(window.findChild<QCheckBox*>("chkLblModel")->isChecked());

    auto type = [&](const char* name, const char* text) {
        QLineEdit& box = *window.Box(name);
        box.setFocus();
        box.selectAll();
        QTest::keyClicks(&box, text);
        QTest::keyClick(&box, Qt::Key_Return);
    };
    auto sectionTexts = [&] {
        std::vector<std::string> texts;
        const cadengine::Block* block = sections.VDPreview.FindBlock(sections.settings.objBlock);
        for (size_t i = 0; block && i < block->entities.Count(); ++i)
            if (auto* t = cadengine::As<cadengine::TextEntity>(block->entities.Item(i)))
                texts.push_back(t->text);
        return texts;
    };
    auto has = [](const std::vector<std::string>& texts, const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };

    // The level axis: none at 0, labels every 2 m at 2.
    type("txtYAxisInterval", "0");
    EXPECT_EQ(sections.settings.dYAxisInterval, 0);
    const std::vector<std::string> without = sectionTexts();
    type("txtYAxisInterval", "2");
    EXPECT_EQ(sections.settings.dYAxisInterval, 2);
    const std::vector<std::string> with = sectionTexts();
    EXPECT_GT(with.size(), without.size() + 2) << "the axis labels both sides";
    EXPECT_FALSE(has(without, "22.0"));
    EXPECT_TRUE(has(with, "22.0"));

    // The first point of the cross section moves to offset 0; the centre line
    // is no longer marked "CL".
    EXPECT_TRUE(has(sectionTexts(), "CL"));
    QTest::mouseClick(window.findChild<QCheckBox*>("chkSetChZero"), Qt::LeftButton);
    EXPECT_TRUE(sections.controls.chkSetChZero);
    EXPECT_EQ(sections.settings.dChZeroShift, -15);
    ASSERT_FALSE(sections.grdDropDowns.empty());
    EXPECT_EQ(sections.grdDropDowns.front().x, 0);
    EXPECT_FALSE(has(sectionTexts(), "CL"));

    // Without the triangle dropdowns only the ends, the regular ones and the centre remain.
    const size_t dropDowns = sections.grdDropDowns.size();
    QTest::mouseClick(window.findChild<QCheckBox*>("chkLblModel"), Qt::LeftButton);
    EXPECT_FALSE(sections.controls.chkLblModel);
    EXPECT_LT(sections.grdDropDowns.size(), dropDowns);

    // The frame and table go onto the layer, and in the colour, typed.
    type("txtLayer", "XSFRAME");
    type("txtColour", "3");
    EXPECT_EQ(sections.VDPreview.settings.activeLayer, "XSFRAME");
    int framed = 0;
    const cadengine::Block* block = sections.VDPreview.FindBlock(sections.settings.objBlock);
    ASSERT_NE(block, nullptr);
    for (size_t i = 0; i < block->entities.Count(); ++i) {
        const cadengine::Entity* e = block->entities.Item(i);
        // The values of a source's rows keep the source's colour.
        if (e->layer == "XSFRAME" && e->colour == 3) ++framed;
    }
    EXPECT_GT(framed, 3) << "drop lines, datum line and texts";
    QTest::qWait(20);
    Save(window, "sections_settings_drawing.png");
}

// The keywords on screen: the first section command docks the pane in
// "barSections", "toolsectionsfly" shows and hides it, "Settings" opens the
// settings window and "Close" hides the band and the settings window, with
// or without sections open.
TEST(SectionsOnScreenTest, KeywordsDockThePaneAndItsButtonsCloseIt) {
    QMainWindow main;
    main.resize(1000, 700);
    main.show();
    QDockWidget* band = nullptr;
    vn::test::RecordingCADctrl cad;
    CommandKeywordTable table;
    RegisterSectionCommands(
        table, cad,
        [&](QWidget& pane) {
            band = new QDockWidget("Sections View", &main);
            band->setObjectName("barSections");
            band->setWidget(&pane);
            main.addDockWidget(Qt::BottomDockWidgetArea, band);
            return band;
        },
        &main, [](const std::string&, int&) { return std::string(); });
    auto run = [&](const std::string& line) {
        const size_t space = line.find(' ');
        table.Find(line.substr(0, space))->run(space == std::string::npos ? "" : line.substr(space + 1));
    };
    run("toolsectionsfly");
    ASSERT_NE(band, nullptr);
    EXPECT_TRUE(band->isVisible());
    run("toolsectionsfly");
    EXPECT_FALSE(band->isVisible());
    run("toolsectionsfly");
    auto* pane = static_cast<frmSectionsView*>(band->widget());
    QTest::mouseClick(pane->btnSettings, Qt::LeftButton);
    auto* settings = main.findChild<frmSectionsWindow*>();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->isVisible());
    QTest::mouseClick(settings->btnClose, Qt::LeftButton);
    EXPECT_FALSE(settings->isVisible());
    run("xsectsettings");
    EXPECT_TRUE(settings->isVisible());
    // No sections open: nothing to close, and the pane and the settings window go.
    QTest::mouseClick(pane->btnOK, Qt::LeftButton);
    EXPECT_FALSE(band->isVisible());
    EXPECT_FALSE(settings->isVisible());
}

// The pane's "Export" and "Save" on screen go through the program's save
// dialog: the filter chosen there is the format, and its suffix is added to
// a name typed without it.
TEST_F(SectionsWindowsTest, SaveDialogsChosenFilterIsTheFormatAndTheSuffix) {
    QMainWindow main;
    main.resize(1000, 700);
    main.show();
    std::vector<std::string> filters;
    std::vector<int> offered;
    int choose = 2;
    std::string name = work / "road-20";
    auto panes = std::make_shared<SectionsOnScreen>(
        [&](QWidget& pane) {
            auto* band = new QDockWidget("Sections View", &main);
            band->setWidget(&pane);
            main.addDockWidget(Qt::BottomDockWidgetArea, band);
            return band;
        },
        &main,
        [&](const std::string& filter, int& index) {
            filters.push_back(filter);
            offered.push_back(index);
            index = choose;
            return name;
        });
    CommandKeywordTable table;
    cad.document.engine = &plan;
    auto program = RegisterSectionCommands(table, cad, panes, &control->Host());
    panes->Attach(program);
    frmSections& shown = program->Sections();
    std::string handle = AddPlanLine({{20, 2}, {20, 38}});
    ASSERT_TRUE(shown.SetupBrelSections(handle, false, 1));
    shown.Start();
    panes->ShowPane();
    frmSectionsView& pane = *panes->Pane();

    // "P,E,N,Ch,El" chosen while the typed format is the first: five fields a line.
    QTest::mouseClick(pane.btnExport, Qt::LeftButton);
    ASSERT_EQ(filters.size(), 1u);
    EXPECT_EQ(filters[0], kExportFilter);
    EXPECT_EQ(offered[0], kExportChainageLevel);
    std::ifstream written(work / "road-20.txt");
    ASSERT_TRUE(written) << "the filter's suffix is added";
    std::string line;
    ASSERT_TRUE(std::getline(written, line));
    EXPECT_EQ(std::count(line.begin(), line.end(), ','), 4) << line;
    EXPECT_FALSE(std::filesystem::exists(work / "road-20"));

    // "Save" offers DXF and DGN; the first chosen with a bare name writes a DXF.
    choose = 1;
    name = work / "sections";
    QTest::mouseClick(pane.btnSave, Qt::LeftButton);
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[1], "DXF Files (*.dxf)|*.dxf|DGN Files (*.dgn)|*.dgn");
    EXPECT_TRUE(std::filesystem::exists(work / "sections.dxf"));

    // Cancelled: nothing written, nothing broken.
    name.clear();
    QTest::mouseClick(pane.btnExport, Qt::LeftButton);
    EXPECT_EQ(filters.size(), 3u);
}

} // namespace
} // namespace vn::sections::test
