// The options window: every page's values read from the settings and written
// back at the page's level, the value conversions, the page list and
// ShowOptions' captions, the file-type tables; on screen, the window's widgets
// carry the same values and it is photographed.
#include "core/AppGlobals.h"
#include "core/SettingsStore.h"
#include "platform/profile/PrivateProfile.h"
#include "shell/OptionsPages.h"
#include "shell/frmOptions.h"
#include "shell/ui/frmOptionsView.h"
#include "testsupport/HeadlessRun.h"
#include "testsupport/RecordingFakes.h"
#include "testsupport/TempAppFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using vn::shell::OptionKind;
using vn::test::TempAppFolder;

struct OptionsWindow : ::testing::Test {
    TempAppFolder tmp;
    vn::test::RecordingProgramLog log;
    std::string system, user, project;
    void SetUp() override {
        vn::App().strMyData = tmp.dataRoot();
        system = vn::App().strSystemIni = tmp.write("config/varnel/varnel.ini", "");
        user = vn::App().strUserIni = tmp.write("config/varnel/user.ini", "");
        project = vn::App().strProjectIni = tmp.write("work/varnel.ini", "");
        vn::Core().strDefaultIni = system;
        vn::profile::ForgetCachedFiles();
    }
    static std::string InFile(const std::string& file, const std::string& section, const std::string& key) {
        vn::profile::ForgetCachedFiles();
        return vn::profile::GetString(file, section, key, "<none>");
    }
};

// A stored value for each setting control and what OK writes back for it.
struct Stored {
    std::string section, key, value, written;
    int level;
};

std::vector<Stored> ValueForEveryControl() {
    std::vector<Stored> values;
    for (const auto& page : vn::shell::OptionPages())
        for (const auto& control : page.controls) {
            const auto [section, key] = vn::shell::SettingOfControl(control.name);
            if (section.empty() || control.name == "GENIOExportOptions_LayerGrid") continue;
            Stored s{section, key, "", "", vn::shell::SettingLevelOfTag(page.tag)};
            switch (control.kind) {
            case OptionKind::Check:
                s.value = "True", s.written = "1";
                break;
            case OptionKind::List:
                if (control.name == "Display_iShowScale")
                    s.value = s.written = "2";
                else if (control.name == "DWGExportOptions_Version")
                    s.value = s.written = "7";
                else
                    s.value = s.written = std::to_string(control.items.back().number);
                break;
            // The settings file keeps no trailing blanks: the empty last row's tabs go.
            case OptionKind::Table:
                s.value = "ext\t1\tA File|\t\t", s.written = "ext\t1\tA File|";
                break;
            case OptionKind::Number:
                s.value = s.written = "-12.5";
                break;
            default:
                s.value = s.written = "v " + key;
                break;
            }
            values.push_back(s);
        }
    return values;
}

TEST_F(OptionsWindow, EveryPageRoundTripsItsValuesAtItsLevel) {
    const std::vector<Stored> values = ValueForEveryControl();
    ASSERT_GT(values.size(), 50u);
    for (const Stored& s : values) VN5::VN5SetINI(s.section, s.key, s.value, VN5::SystemLevel);
    frmOptions options;
    int reloads = 0;
    options.loadSettings = [&] { ++reloads; };
    options.Open("");
    EXPECT_EQ(options.controls["DWGExportOptions_Version"].listIndex, 3); // "R2000"
    EXPECT_EQ(options.controls["Display_iShowScale"].listIndex, 2);       // "Width" by position
    // OK writes each value at its page's level; clear the system file first so
    // that only what OK wrote is there.
    tmp.write("config/varnel/varnel.ini", "");
    vn::profile::ForgetCachedFiles();
    options.btnOK_Click();
    EXPECT_TRUE(options.result);
    EXPECT_EQ(reloads, 1);
    for (const Stored& s : values) {
        EXPECT_EQ(InFile(system, s.section, s.key), s.written) << s.section << " " << s.key;
        EXPECT_EQ(InFile(user, s.section, s.key), s.level <= VN5::UserLevel ? s.written : "<none>") << s.key;
        EXPECT_EQ(InFile(project, s.section, s.key), s.level == VN5::ProjectLevel ? s.written : "<none>")
            << s.key;
    }
}

TEST_F(OptionsWindow, ValueConversionsOfChecksListsAndTables) {
    struct Case {
        const char* section;
        const char* key;
        const char* stored;
        const char* written;
    };
    const Case cases[] = {
        {"screengridsettings", "bDoGrid", "False", "0"},
        {"screengridsettings", "iGridFlag", "2", "0"}, // matches no item: the first, "Full Grid"
        {"AutoUpdate", "Frequency", "", "0"},          // empty: the item numbered 0, "Every Time"
        {"fraExport", "XYZSep", "", "0"},              // "comma"
        {"Display", "iShowScale", "3", "0"},           // beyond the list: "None"
        {"ImportSettings", "bEndStrings", "7", "0"},   // a state the box refuses: left as designed
        {"AutoUpdate", "Frequency", "25", "25"},       // "Every Month"
    };
    for (const Case& c : cases) {
        VN5::VN5SetINI(c.section, c.key, c.stored, VN5::SystemLevel);
        frmOptions options;
        options.Open("");
        options.btnOK_Click();
        EXPECT_EQ(InFile(system, c.section, c.key), c.written)
            << c.section << " " << c.key << " " << c.stored;
    }
}

// On screen a box shows its stored state and writes back what the surveyor
// left it at: ticking "Do not show this Dialog at Import Time" writes "1", the
// value the import reads to skip the dialog.
TEST_F(OptionsWindow, OnScreenACheckBoxWritesTheStateItShows) {
    struct Case {
        const char* stored;
        bool clicked;
        Qt::CheckState shown;
        const char* written;
    };
    const Case cases[] = {
        {"0", true, Qt::Unchecked, "1"},
        {"1", true, Qt::Checked, "0"},
        {"True", false, Qt::Checked, "1"},
        {"2", false, Qt::PartiallyChecked, "2"},
    };
    for (const Case& c : cases) {
        VN5::VN5SetINI("ImportSettings", "HideDialog", c.stored, VN5::SystemLevel);
        frmOptions options;
        options.Open("Import");
        frmOptionsView view(options);
        view.FromLogic();
        view.show();
        auto* box = view.findChild<QCheckBox*>("ImportSettings_HideDialog");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->checkState(), c.shown) << c.stored;
        if (c.clicked) box->click();
        view.ClickOK();
        EXPECT_EQ(InFile(system, "ImportSettings", "HideDialog"), c.written) << c.stored;
    }
}

// OK refuses a number box whose text is not wholly a number: the message names
// the box, its page and the fault, the window stays open on that page with the
// box focused, and no setting is written (the good boxes neither). Every number
// box of every page is checked, and an empty box is left to its default.
TEST_F(OptionsWindow, OnScreenOKRefusesATextThatIsNotWhollyANumber) {
    struct Case {
        const char* control;
        const char* typed;
        const char* says;
    };
    const Case cases[] = {
        {"screengridsettings_sGridSizeE", "2,5",
         "\"Grid Size (Easting)\" on the page \"Screen Grid\": \"2,5\" has a decimal comma"},
        {"screengridsettings_sTextSize", "abc",
         "\"Text Size\" on the page \"Screen Grid\": \"abc\" is not a number"},
        {"plotgridsettings_sTickSizeN", "10m", "\"Tick Size (Northing)\" on the page \"Plot Grid\""},
        {"diamond_dPrismHt", "NaN",
         "\"Prism Height\" on the page \"Diamond Trolley\": \"NaN\" is not a number"},
        {"Display_CursorCrossSize", "-1x", "\"Cursor Cross Size (-1=Full Screen)\""},
        {"Autosave_Interval", "1e999",
         "\"AutoSave Interval (0=Off)\" on the page \"Misc Settings\": \"1e999\" is out of range"},
    };
    int numberBoxes = 0;
    for (const auto& page : vn::shell::OptionPages())
        for (const auto& control : page.controls) numberBoxes += control.kind == OptionKind::Number;
    EXPECT_EQ(numberBoxes, 20);
    for (const Case& c : cases) {
        VN5::VN5SetINI("screengridsettings", "sGridSizeN", "4", VN5::UserLevel);
        vn::test::RecordingMessageRoutine messages;
        frmOptions options;
        options.Open("Screen Grid");
        frmOptionsView view(options);
        view.FromLogic();
        view.show();
        view.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
        view.findChild<QLineEdit*>("screengridsettings_sGridSizeN")->setText("7.25"); // a good edit
        view.findChild<QLineEdit*>("screengridsettings_sTextSize")->setText("");      // empty: the default
        auto* box = view.findChild<QLineEdit*>(c.control);
        ASSERT_NE(box, nullptr) << c.control;
        box->setText(c.typed);
        view.ClickOK();
        ASSERT_EQ(messages.messages.size(), 1u) << c.control;
        EXPECT_NE(messages.messages[0].prompt.find(c.says), std::string::npos) << messages.messages[0].prompt;
        EXPECT_FALSE(options.result);
        EXPECT_TRUE(view.isVisible()) << "the window stays open";
        EXPECT_TRUE(box->isVisible()) << "its page is shown";
        EXPECT_EQ(QApplication::focusWidget(), box) << c.control;
        EXPECT_EQ(box->selectedText(), QString(c.typed));
        EXPECT_EQ(InFile(user, "screengridsettings", "sGridSizeN"), "4") << "nothing is written";
        if (std::string(c.control) == "screengridsettings_sTextSize")
            view.grab().save(QString(VN_TEST_OUTPUT_DIR) + "/frmOptions-refused.png");
        // Mended, OK writes every box.
        box->setText("3.5");
        view.ClickOK();
        EXPECT_TRUE(options.result) << c.control;
        EXPECT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(InFile(user, "screengridsettings", "sGridSizeN"), "7.25");
        const auto [section, key] = vn::shell::SettingOfControl(c.control);
        vn::profile::ForgetCachedFiles();
        EXPECT_EQ(VN5::VN5GetINI(section, key), "3.5") << c.control;
    }
}

TEST_F(OptionsWindow, PageListOrderAndShowOptionsCaptions) {
    frmOptions options;
    options.Open("");
    std::vector<std::string> captions;
    for (const auto& row : options.grdOptions) captions.push_back(row.caption);
    EXPECT_EQ(captions, (std::vector<std::string>{"Automatic Updates", "Background Map", "Diamond Trolley",
                                                  "Display Settings", "DWG Export", "Export", "GENIO Export",
                                                  "Import", "Misc Settings", "Plot Grid", "Screen Grid"}));
    EXPECT_TRUE(options.listVisible);
    EXPECT_EQ(options.shownPage, "fraAutoUpdate");
    options.Open("Screen Grid");
    EXPECT_FALSE(options.listVisible);
    EXPECT_EQ(options.shownPage, "fraScreenGrid");
    options.Open("No Such Page");
    EXPECT_TRUE(options.listVisible);
    EXPECT_EQ(options.shownPage, "");
    options.btnCancel_Click();
    EXPECT_FALSE(options.result);
}

TEST_F(OptionsWindow, FileTypeTableOpensWithAnEmptyRowAndFollowsTheEditingRule) {
    VN5::VN5SetINI("ImportSettings", "FileTypes", "gsi\t12\tLeica|\t\t", VN5::SystemLevel);
    frmOptions options;
    options.importTypes = [] { return std::string("#12;Leica GSI|#3;Geodimeter|"); };
    tmp.write("data/scripts/convert.php", "<?php ?>");
    options.Open("Import");
    auto& rows = options.controls["ImportSettings_FileTypes"].rows;
    EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{"gsi", "12", "Leica"}, {"", "", ""}}));
    ASSERT_EQ(options.importModes.size(), 7u);
    EXPECT_EQ(options.importModes[4].text, "=== PHP Scripts ===");
    EXPECT_EQ(options.importModes[6].value, "convert.php");
    rows[1][0] = "dat"; // typed into the empty row
    options.FileTypeCellChanged("ImportSettings_FileTypes", 2, 0);
    EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{
                        {"gsi", "12", "Leica"}, {"dat", "", "dat File"}, {"", "", ""}}));
    rows[0][0].clear(); // clearing an extension removes its row
    options.FileTypeCellChanged("ImportSettings_FileTypes", 1, 0);
    EXPECT_EQ(rows.size(), 2u);
    options.btnOK_Click();
    EXPECT_EQ(InFile(system, "ImportSettings", "FileTypes"), "dat\t\tdat File|"); // trailing tabs not kept
}

TEST_F(OptionsWindow, ColourBoxesTakeTheDialogsChoice) {
    frmOptions options;
    options.Open("");
    std::vector<std::pair<int, bool>> asked;
    int answer = 0;
    options.colourDialog = [&](int index, bool extra) {
        asked.emplace_back(index, extra);
        return answer;
    };
    options.controls["Display_GripColor"].text = "5";
    options.getColor("Display_GripColor"); // cancelled: unchanged
    EXPECT_EQ(options.controls["Display_GripColor"].text, "5");
    answer = 0;
    options.controls["screengridsettings_iColour"].text = "";
    options.getColor("screengridsettings_iColour"); // grid page: 0 is written
    EXPECT_EQ(options.controls["screengridsettings_iColour"].text, "0");
    EXPECT_EQ(asked, (std::vector<std::pair<int, bool>>{{5, false}, {1, true}}));
}

TEST_F(OptionsWindow, OnScreenTheWidgetsCarryTheValuesByName) {
    VN5::VN5SetINI("screengridsettings", "bDoGrid", "True", VN5::UserLevel);
    VN5::VN5SetINI("screengridsettings", "sTextSize", "12.5", VN5::UserLevel);
    VN5::VN5SetINI("screengridsettings", "iColour", "1", VN5::UserLevel);
    frmOptions options;
    options.Open("");
    options.grdOptions_Click(10); // "Screen Grid"
    frmOptionsView view(options);
    view.FromLogic();
    view.show();
    EXPECT_TRUE(view.findChild<QCheckBox*>("screengridsettings_bDoGrid")->isChecked());
    auto* size = view.findChild<QLineEdit*>("screengridsettings_sTextSize");
    EXPECT_EQ(size->text(), "12.5");
    EXPECT_TRUE(view.Page("fraScreenGrid")->isVisible());
    EXPECT_FALSE(view.Page("fraPlotGrid")->isVisible());
    view.grab().save(QString(VN_TEST_OUTPUT_DIR) + "/frmOptions.png");
    size->setText("20");
    view.findChild<QComboBox*>("screengridsettings_iGridFlag")->setCurrentIndex(1);
    view.ClickOK();
    EXPECT_EQ(InFile(user, "screengridsettings", "sTextSize"), "20");
    EXPECT_EQ(InFile(user, "screengridsettings", "iGridFlag"), "1");
    EXPECT_EQ(InFile(user, "screengridsettings", "bDoGrid"), "1");
    // The import page, photographed too.
    VN5::VN5SetINI("ImportSettings", "FileTypes", "gsi\t12\tLeica|\t\t", VN5::SystemLevel);
    frmOptions import;
    import.importTypes = [] { return std::string("#12;Leica GSI|#3;Geodimeter|");
};
import.Open("Import");
frmOptionsView importView(import);
importView.FromLogic();
importView.show();
importView.grab().save(QString(VN_TEST_OUTPUT_DIR) + "/frmOptions-import.png");
// The mode column shows the mode's name and stores its number.
auto* types = importView.findChild<QTableWidget*>("ImportSettings_FileTypes");
auto* mode = qobject_cast<QComboBox*>(types->cellWidget(0, 1));
ASSERT_NE(mode, nullptr);
EXPECT_EQ(mode->currentText(), "Leica GSI");
mode->setCurrentIndex(1);
importView.ClickOK();
EXPECT_EQ(InFile(system, "ImportSettings", "FileTypes"), "gsi\t3\tLeica|");
} // namespace

} // namespace

namespace {

// A path box beyond ASCII: the stored path (the file system's bytes) shows as
// its characters and comes back in the same bytes, kept or typed.
TEST_F(OptionsWindow, PathBoxesKeepTheFileSystemsNames) {
    const std::string map = "/maps/K\xC3\xB6ln S\xC3\xBC"
                            "d.ecw";
    VN5::VN5SetINI("ecwsettings", "sURL", map, VN5::UserLevel);
    frmOptions options;
    options.Open("Background Map");
    frmOptionsView view(options);
    view.FromLogic();
    view.show();
    auto* url = view.findChild<QLineEdit*>("ecwsettings_sURL");
    ASSERT_NE(url, nullptr);
    EXPECT_EQ(url->text(), QString::fromUtf8("/maps/K\u00F6ln S\u00FCd.ecw"));
    view.ClickOK();
    EXPECT_EQ(InFile(user, "ecwsettings", "sURL"), map) << "kept as it was";

    frmOptions typed;
    typed.Open("");
    frmOptionsView typedView(typed);
    typedView.FromLogic();
    typedView.findChild<QLineEdit*>("General_SupportPath")->setText(QString::fromUtf8("/data/\u00E9tude"));
    typedView.ClickOK();
    vn::profile::ForgetCachedFiles();
    EXPECT_EQ(VN5::VN5GetINI("General", "SupportPath"), "/data/\xC3\xA9tude") << "typed";
}

} // namespace

namespace {

// The settings windows reached from a script: without a screen each writes
// what it shows to the feedback.
TEST(OptionsScript, TheSettingsWindowsAnswerFromAScript) {
    vn::test::TempAppFolder folder;
    folder.write("config/varnel/varnel.ini", "[screengridsettings]\r\niGridFlag=1\r\n");
    const vn::test::ProgramRun run = vn::test::RunScenario(folder, "shell/options");
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    for (const char* line : {"Options page \"Screen Grid\"", "[screengridsettings] iGridFlag = Crosses",
                             "Options page \"Import\"", "[ImportSettings] HideDialog = 0", "SYSTEM SETTINGS",
                             "  SCREENGRIDSETTINGS", "Side bar \"Plotting\": "})
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
    EXPECT_EQ(run.output.find("not available yet"), std::string::npos) << run.output;
}

} // namespace
