/*
 * Exercises the saving and loading of form settings and window placement with real Qt widgets and
 * an ini file in a temporary folder. Tests write through INIutils, read the raw text back with
 * ReadINIValue, and load it into a second window, so both the stored form and the round trip are
 * checked. The fixture builds the application object before a test body creates its first widget,
 * and gives the tests their file path. The last test leaves the file alone and checks the window
 * helpers on live top-level windows.
 */
#include "platform/ui/FormSettings.h"
#include "core/SettingsStore.h"
#include "core/VnError.h"
#include "platform/ui/WindowHelpers.h"
#include "testsupport/TempAppFolder.h"

#include "core/NumberLocale.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// QApplication keeps a reference to argc and uses argv for as long as it lives, so both outlast
// the fixture.
int argc = 1;
char programName[] = "vn_platform_ui_tests";
char* argv[] = {programName, nullptr};

class FormSettings : public ::testing::Test {
protected:
    // Members are built in this order, and each step needs the one before: the application first,
    // then the number form, then the folder that the path in file is made from.
    QApplication app{argc, argv};
    // The comma expression turns a void call into a member initialiser. It has to follow app,
    // because on Unix the QApplication constructor takes over the user's locale.
    bool cNumbers_ = (vn::KeepNumbersInCForm(), true); // as the program does: numbers in the C form
    vn::test::TempAppFolder folder;
    std::string file = folder.root() + "/user.ini";
    std::string Read(const char* section, const char* key) {
        return INIutils::ReadINIValue(section, key, file);
    }
};

// A window with one control of each kind the settings file keeps.
struct OptionsWindow : QWidget {
    // Parented to the window, which deletes the controls with itself.
    QCheckBox* chkAuto = new QCheckBox(this);
    QLineEdit* txtScale = new QLineEdit(this);
    QComboBox* cboUnits = new QComboBox(this);
    QRadioButton* optMetres = new QRadioButton(this);
    QRadioButton* optFeet = new QRadioButton(this);
    QLineEdit* gtxtSURVEY_Datum_x = new QLineEdit(this);
    QLineEdit* plain = new QLineEdit(this); // no prefix: not kept
    OptionsWindow() {
        setObjectName("frmOptions");
        chkAuto->setObjectName("chkAuto");
        chkAuto->setTristate(true);
        txtScale->setObjectName("txtScale");
        cboUnits->setObjectName("cboUnits");
        cboUnits->addItems({"m", "ft", "usft"});
        optMetres->setObjectName("optMetres");
        optFeet->setObjectName("optFeet");
        gtxtSURVEY_Datum_x->setObjectName("gtxtSURVEY_Datum_x");
    }
};

TEST_F(FormSettings, ControlsAreKeptByTheirNamePrefix) {
    OptionsWindow w;
    w.chkAuto->setCheckState(Qt::PartiallyChecked);
    w.txtScale->setText(QString::fromUtf8("1:500 \u00b0"));
    w.cboUnits->setCurrentIndex(2);
    w.optFeet->setChecked(true);
    w.gtxtSURVEY_Datum_x->setText("100.5");
    w.plain->setText("not kept");
    INIutils::SaveFormControls(w, file);

    // The stored value is not Qt's own number: Qt::PartiallyChecked is 1 in Qt, but 2 is expected
    // in the file.
    EXPECT_EQ(Read("OPTION", "chkAuto"), "2");
    EXPECT_EQ(Read("OPTION", "txtScale"), "1:500 \xb0") << "kept as Windows-1252";
    // The index is kept, not the text: "usft" is entry 2, counted from 0.
    EXPECT_EQ(Read("OPTION", "cboUnits"), "2");
    // Radio buttons with one parent exclude each other, so checking optFeet leaves optMetres off.
    // Both states are written.
    EXPECT_EQ(Read("OPTION", "optMetres"), "False");
    EXPECT_EQ(Read("OPTION", "optFeet"), "True");
    // gtxtSURVEY_Datum_x splits into section SURVEY and key Datum; the trailing _x is in neither.
    // The names without a section are read under OPTION.
    EXPECT_EQ(Read("SURVEY", "Datum"), "100.5") << "section and key from the name";

    OptionsWindow fresh;
    INIutils::LoadFormControls(fresh, file);
    EXPECT_EQ(fresh.chkAuto->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(fresh.txtScale->text(), QString::fromUtf8("1:500 \u00b0"));
    EXPECT_EQ(fresh.cboUnits->currentIndex(), 2);
    EXPECT_TRUE(fresh.optFeet->isChecked());
    EXPECT_FALSE(fresh.optMetres->isChecked());
    EXPECT_EQ(fresh.gtxtSURVEY_Datum_x->text(), "100.5");
}

TEST_F(FormSettings, LoadingFromAFileWithoutTheKeysClearsTheControls) {
    OptionsWindow w;
    w.chkAuto->setChecked(true);
    w.txtScale->setText("old");
    w.cboUnits->setCurrentIndex(2);
    // No test step creates empty.ini. Missing keys reset a control instead of keeping its old
    // value, and the combo box goes to its first entry, not to -1.
    INIutils::LoadFormControls(w, folder.root() + "/empty.ini");
    EXPECT_EQ(w.chkAuto->checkState(), Qt::Unchecked);
    EXPECT_EQ(w.txtScale->text(), "");
    EXPECT_EQ(w.cboUnits->currentIndex(), 0);
}

TEST_F(FormSettings, APrefixedControlWithoutTheValueFailsTheSave) {
    QWidget w;
    // A plain QWidget whose name starts with chk: the name alone selects it for saving, and having
    // no check state it must raise an error, not be skipped.
    auto* wrong = new QWidget(&w);
    wrong->setObjectName("chkNotACheckBox");
    try {
        INIutils::SaveFormControls(w, file);
        FAIL();
    } catch (const vn::VnError& e) {
        EXPECT_EQ(e.number(), 438);
    }
}

TEST_F(FormSettings, PlacementIsKeptInTwipsWhileTheWindowIsNormal) {
    QWidget w;
    w.setObjectName("frmGrids");
    w.setGeometry(20, 30, 300, 200);
    INIutils::SaveFormPosition(w, "frmGrids", file);
    EXPECT_EQ(Read("frmGrids", "STATE"), "0");
    // 15 twips to the pixel: a width of 300 is stored as 4500 and a height of 200 as 3000.
    EXPECT_EQ(Read("frmGrids", "LEFT"), std::to_string(w.x() * 15));
    EXPECT_EQ(Read("frmGrids", "WIDTH"), "4500");
    EXPECT_EQ(Read("frmGrids", "HEIGHT"), "3000");

    // Saved maximised: STATE 2 and the last normal position stays.
    w.setWindowState(Qt::WindowMaximized);
    // Saving again while maximised may change STATE only. If the maximised size were written, the
    // window could not return to its 300 by 200.
    INIutils::SaveFormPosition(w, "frmGrids", file);
    EXPECT_EQ(Read("frmGrids", "STATE"), "2");
    EXPECT_EQ(Read("frmGrids", "WIDTH"), "4500");

    QWidget restored;
    restored.setObjectName("frmGrids");
    // No section is passed here: the window's object name has to match the one used for saving.
    INIutils::LoadFormPosition(restored, file);
    EXPECT_EQ(restored.size(), QSize(300, 200));
    EXPECT_TRUE(restored.windowState() & Qt::WindowMaximized);

    QWidget unknown;
    unknown.setObjectName("frmNeverSaved");
    unknown.setGeometry(5, 6, 70, 80);
    // Unlike the controls, a window with no saved section keeps the geometry it has.
    INIutils::LoadFormPosition(unknown, file);
    EXPECT_EQ(unknown.geometry(), QRect(5, 6, 70, 80));
}

TEST_F(FormSettings, AWindowOnAMissingScreenIsPulledBackAndShrunk) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    INIutils::WriteINIValue("frmLib", "STATE", "0", file);
    // On a screen 800 wide starting at 0, right() is 799, so LEFT becomes 1299 * 15 = 19485 and
    // WIDTH 900 * 15 = 13500.
    INIutils::WriteINIValue("frmLib", "LEFT", std::to_string((screen.right() + 500) * 15), file);
    INIutils::WriteINIValue("frmLib", "TOP", "1500", file);
    INIutils::WriteINIValue("frmLib", "WIDTH", std::to_string((screen.width() + 100) * 15), file);
    INIutils::WriteINIValue("frmLib", "HEIGHT", "abc", file); // not a number: left as it was

    QWidget w;
    w.setObjectName("frmLib");
    w.resize(100, 90);
    EXPECT_TRUE(INIutils::IsOnScreen(w) || w.pos() != QPoint());
    INIutils::LoadFormPosition(w, file);
    // TOP alone would be 1500 / 15 = 100, yet the window goes to the screen's corner in both
    // directions.
    EXPECT_EQ(w.pos(), screen.topLeft());
    EXPECT_EQ(w.width(), screen.width());
    EXPECT_EQ(w.height(), 90);
    EXPECT_TRUE(INIutils::IsOnScreen(w));
}

TEST_F(FormSettings, AbsurdPlacementNumbersStillLeaveTheWindowOnScreen) {
    // 1e300 parses as a double but is far beyond int, where a plain cast is undefined, so the
    // range must be limited before converting.
    for (const char* key : {"STATE", "LEFT", "WIDTH", "HEIGHT"})
        INIutils::WriteINIValue("frmLib", key, "1e300", file);
    INIutils::WriteINIValue("frmLib", "TOP", "-1e300", file);
    QWidget w;
    w.setObjectName("frmLib");
    INIutils::LoadFormPosition(w, file);
    EXPECT_TRUE(INIutils::IsOnScreen(w));
    EXPECT_EQ(w.pos(), QGuiApplication::primaryScreen()->geometry().topLeft());
}

TEST_F(FormSettings, WindowHelpersCentreAndFindWindowsByName) {
    QWidget reference, tool;
    reference.setGeometry(100, 100, 400, 300);
    tool.resize(100, 50);
    Qivutils::CentreForm(tool, reference);
    // QRect::center() rounds to whole pixels. The manhattan length adds both axes, so 2 allows one
    // pixel on each.
    const QPoint offCentre = tool.frameGeometry().center() - reference.frameGeometry().center();
    EXPECT_LE(offCentre.manhattanLength(), 2) << "centres agree to the rounding of odd sizes";

    auto* a = new QWidget;
    a->setObjectName("frmTools");
    a->setAttribute(Qt::WA_DeleteOnClose);
    a->show();
    EXPECT_TRUE(Qivutils::IsFormLoaded("frmTools"));
    EXPECT_FALSE(Qivutils::IsFormLoaded("FRMTOOLS"));
    Qivutils::SetTopMost(a);
    EXPECT_TRUE(a->windowFlags() & Qt::WindowStaysOnTopHint);
    // Changing window flags hides a visible widget in Qt, so the helper must show it again.
    EXPECT_TRUE(a->isVisible());
    Qivutils::SetNotTopMost(a);
    EXPECT_FALSE(a->windowFlags() & Qt::WindowStaysOnTopHint);
    // Passes by returning: a null window is accepted.
    Qivutils::SetTopMost(nullptr);

    struct Recording : QWidget {
        std::vector<std::string>* closed;
        void closeEvent(QCloseEvent* e) override {
            closed->push_back(objectName().toStdString());
            QWidget::closeEvent(e);
        }
    };
    std::vector<std::string> closed;
    // These live on the stack, so unloading may close them but must not delete them. The list they
    // write to is declared first and outlives them.
    Recording first, second;
    first.closed = second.closed = &closed;
    first.setObjectName("frmFirst");
    second.setObjectName("frmSecond");
    first.show();
    second.show();

    Qivutils::UnloadAllForms();
    // Closing frmTools only posts its deletion. No event loop runs here, so the event is delivered
    // by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(Qivutils::IsFormLoaded("frmTools"));
    // Windows close in the reverse of the order in which they were shown.
    EXPECT_EQ(closed, (std::vector<std::string>{"frmSecond", "frmFirst"}));
    EXPECT_FALSE(Qivutils::InIDE());
}

} // namespace
