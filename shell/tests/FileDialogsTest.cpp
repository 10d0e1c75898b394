// The file dialogs beyond the file list: the places bar, the filter a chosen
// file belongs to and its remembered index, and the dialogs with extra
// controls (their buttons, combo box and what those do), shown offscreen.
#include "shell/FileDialogs.h"
#include "ShellFixture.h"
#include "core/SettingsStore.h"
#include "platform/headless/AnswerQueue.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistrySettings.h"
#include "shell/ui/FileDialogView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using vn::shell::ExtraDialog;
using vn::shell::Places;
using vn::test::StartedProgram;

TEST(PlacesBarTest, EmptyEntriesAreFilledInTurn) {
    const std::string root = "/data";
    struct Case {
        Places settings, expected;
    };
    for (const Case& c : {
             Case{{}, {root, "MyDocuments", "Desktop", "Recent", "MyComputer"}},
             Case{{"downloads"}, {root + "/Downloads", root, "MyDocuments", "Desktop", "Recent"}},
             Case{{"", "MyVarnel", "/jobs"}, {"MyDocuments", root, "/jobs", "Desktop", "Recent"}},
             Case{{"DOWNLOADS", "", "", "", "/last"},
                  {root + "/Downloads", root, "MyDocuments", "Desktop", "/last"}},
         })
        EXPECT_EQ(vn::shell::PlacesBarEntries(c.settings, root), c.expected)
            << c.settings[0] << c.settings[1];
}

TEST(PlacesBarTest, FilterIndexOfAChosenFile) {
    const std::string filter = "Varnel 5 Project (*.VN5)|*.VN5|Varnel v4 Files (*.geo)|*.geo|"
                               "LandScape Files|*.asc;*.mas;*.jba";
    struct Case {
        const char* path;
        int index;
    };
    for (const Case& c :
         {Case{"/j/a.vn5", 1}, Case{"/j/b.GEO", 2}, Case{"/j/c.Mas", 3}, Case{"/j/d.txt", 0}, Case{"", 0}})
        EXPECT_EQ(vn::shell::FilterIndexOf(filter, c.path), c.index) << c.path;
}

// Headless: the folder and filter index are remembered under the key, and the
// user's own places are back once the dialog is gone.
TEST(PlacesBarTest, ChoiceRemembersFolderAndFilterIndexAndPlacesArePutBack) {
    StartedProgram p;
    vn::ui::SetHeadless(true);
    VN5::VN5SetINI("PLACES", "0", "downloads", VN5::SystemLevel);
    vn::Registry::CreateKey(vn::HKEY_CURRENT_USER, INIutils::kPlacesBarKey);
    INIutils::SetRegString(vn::HKEY_CURRENT_USER, "Place0", "/my/own/place", INIutils::kPlacesBarKey, false);
    vn::ui::AnswerQueue::Instance().Set({"/old jobs/Site.geo"});
    EXPECT_EQ(p.alpha().SelectFile("VN5", true, "VN5FILES"), "/old jobs/Site.geo");
    EXPECT_EQ(VN5::VN5GetINI("FOLDERS", "VN5FILES"), "/old jobs");
    EXPECT_EQ(VN5::VN5GetINI("FOLDERS", "INDEXVN5FILES"), "2");
    EXPECT_EQ(INIutils::GetRegString(vn::HKEY_CURRENT_USER, "Place0", INIutils::kPlacesBarKey),
              "/my/own/place");
    vn::ui::SetHeadless(false);
}

class ExtraDialogTest : public testing::Test {
protected:
    void SetUp() override {
        p.write("data/DWGExportSettings/Fine.txt", "a");
        p.write("data/DWGExportSettings/Coarse.TXT", "b");
        p.write("data/DWGExportSettings/notes.doc", "c");
        VN5::VN5SetINI("DWGExportOptions", "File", vn::App().strMyData + "/DWGExportSettings/fine.txt",
                       VN5::ProjectLevel);
        actions.showOptions = [this](const std::string& page) { calls.push_back("options " + page); };
        actions.sendToHandheld = [this] { calls.push_back("handheld"); };
        actions.fetchFromLinkEngine = [this] { return fetched; };
        actions.commandResult = [this](const std::string& command) { calls.push_back("command " + command); };
        actions.libraryChosen = [this](const std::string& library) { calls.push_back("library " + library); };
    }
    StartedProgram p;
    vn::shell::ExtraDialogActions actions;
    std::vector<std::string> calls;
    std::string fetched;
};

TEST_F(ExtraDialogTest, CombosListTheirFilesWithTheCurrentOneSelected) {
    const vn::shell::ExtraControls dwg = vn::shell::ControlsOf(ExtraDialog::ExportDwg, actions);
    EXPECT_EQ(dwg.caption, "Export DWG");
    EXPECT_EQ(vn::shell::ControlsOf(ExtraDialog::SetoutExport, actions).caption, "Save Setting-Out Data");
    EXPECT_EQ(dwg.comboLabel, "Export Options");
    EXPECT_EQ(dwg.comboEntries, (std::vector<std::string>{"Coarse", "Fine"}));
    EXPECT_EQ(dwg.comboSelected, 1); // "fine.txt" in another case
    vn::shell::ChooseComboEntry(ExtraDialog::ExportDwg, "Coarse", actions);
    EXPECT_EQ(VN5::VN5GetINI("DWGExportOptions", "File"),
              vn::App().strMyData + "/DWGExportSettings/Coarse.txt");

    // The import's libraries, from the library folder the program makes and
    // an older installation's lower-case one: the master from elsewhere is
    // added and selected; the link-engine button is hidden, no engine being
    // installed.
    p.write("data/STYLES/Roads.lib", "x");
    p.write("data/styles/Rail.lib", "x");
    const vn::shell::ExtraControls import = vn::shell::ControlsOf(ExtraDialog::Import, actions);
    EXPECT_EQ(import.comboLabel, "Feature Library");
    EXPECT_EQ(import.comboEntries[import.comboSelected], "Master.LIB");
    for (const char* library : {"Roads.lib", "Rail.lib"})
        EXPECT_NE(std::find(import.comboEntries.begin(), import.comboEntries.end(), library),
                  import.comboEntries.end())
            << library;
    ASSERT_EQ(import.buttons.size(), 4u);
    EXPECT_FALSE(import.buttons[0].visible);
    EXPECT_TRUE(vn::shell::ControlsOf(ExtraDialog::ExportGenio, actions).comboEntries.empty());
}

TEST_F(ExtraDialogTest, ButtonsReachTheirActionsAndSomeCloseTheDialog) {
    struct Case {
        ExtraDialog dialog;
        int button;
        bool closes;
        std::vector<std::string> calls;
    };
    fetched = "C:/field/job1.job";
    for (const Case& c : {
             Case{ExtraDialog::Import, vn::shell::kOptionsButton, false, {"options Import"}},
             Case{ExtraDialog::SetoutExport, vn::shell::kOptionsButton, false, {"options Export"}},
             Case{ExtraDialog::ExportDwg, vn::shell::kOptionsButton, false, {"options DWG Export"}},
             Case{ExtraDialog::ExportGenio, vn::shell::kOptionsButton, false, {"options GENIO Export"}},
             Case{ExtraDialog::Import,
                  vn::shell::kLinkEngineButton,
                  true,
                  {"command TRIMLINK=\"C:/field/job1.job\""}},
             Case{ExtraDialog::SetoutExport,
                  vn::shell::kHandheldButton,
                  true,
                  {"handheld", "command \"Done\""}},
             Case{ExtraDialog::SetoutExport, vn::shell::kGeneralCommsButton, false, {}},
         }) {
        calls.clear();
        EXPECT_EQ(vn::shell::PressButton(c.dialog, c.button, actions), c.closes) << c.button;
        EXPECT_EQ(calls, c.calls) << c.button;
    }
    fetched.clear(); // nothing fetched: the dialog stays
    EXPECT_FALSE(vn::shell::PressButton(ExtraDialog::Import, vn::shell::kLinkEngineButton, actions));
}

// The DWG export dialog on the offscreen screen: the places in its side bar,
// the export settings below the file list; its picture beside the test output.
TEST_F(ExtraDialogTest, DwgExportDialogShowsItsControlsBelowTheFileList) {
    FileDialogRequest request{"Save File",
                              "Dwg Files (*.dwg)|*.dwg|DXF Files (*.dxf)|*.dxf",
                              p.folder.root(),
                              {},
                              2,
                              false,
                              vn::shell::PlacesBarEntries({"downloads"}, vn::App().strMyData)};
    const auto dialog = MakeFileDialog(nullptr, request, ExtraDialog::ExportDwg, actions);
    dialog->resize(760, 480);
    dialog->show();
    QApplication::processEvents();
    EXPECT_EQ(dialog->windowTitle(), "Export DWG");
    EXPECT_EQ(dialog->sidebarUrls().size(), 5);
    EXPECT_EQ(dialog->sidebarUrls()[0].toLocalFile().toStdString(), vn::App().strMyData + "/Downloads");
    EXPECT_EQ(dialog->selectedNameFilter(), "DXF Files (*.dxf)");
    auto* combo = dialog->findChild<QComboBox*>("extraCombo");
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), "Fine");
    EXPECT_TRUE(dialog->findChild<QWidget*>("extraControls")->isVisible());
    dialog->findChild<QPushButton*>("button1003")->click();
    EXPECT_EQ(calls, (std::vector<std::string>{"options DWG Export"}));
    EXPECT_TRUE(dialog->isVisible());
    combo->setCurrentIndex(0);
    emit combo->activated(0);
    EXPECT_EQ(VN5::VN5GetINI("DWGExportOptions", "File"),
              vn::App().strMyData + "/DWGExportSettings/Coarse.txt");
    dialog->grab().save(QString::fromStdString(std::string(VN_TEST_OUTPUT_DIR) + "/dwg-export-dialog.png"));
}

// A name typed without an extension in a save dialog takes the chosen
// filter's: the dialog asks before replacing "site.VN5" when "site" is typed,
// and No keeps the dialog open. Another filter chosen gives its extension.
TEST(SaveDialogTest, ATypedNameTakesTheFiltersExtensionAndIsAskedAboutBeforeReplacing) {
    StartedProgram p;
    const std::string site = p.write("Jobs/site.VN5", "someone else's project");
    const QString folder = QString::fromStdString(p.folder.root() + "/Jobs");
    FileDialogRequest request{"Save File",
                              "Varnel 5 Project (*.VN5)|*.VN5|DXF Files (*.dxf)|*.dxf|All Files (*.*)|*.*",
                              folder.toStdString(),
                              {},
                              1,
                              false,
                              {}};
    const auto dialog = MakeFileDialog(nullptr, request);
    dialog->resize(760, 480);
    dialog->show();
    QApplication::processEvents();
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setText("site");
    EXPECT_EQ(dialog->selectedFiles(), QStringList{folder + "/site.VN5"});

    std::string asked;
    const vn::test::ModalAnswer no = vn::test::AnswerNext<QMessageBox>([&](QMessageBox& box) {
        asked = box.text().toStdString();
        box.grab().save(QString(VN_TEST_OUTPUT_DIR) + "/save-dialog-replace-question.png");
        box.button(QMessageBox::No)->click();
    });
    static_cast<QDialog&>(*dialog).accept(); // as the Save button does
    QApplication::processEvents();
    EXPECT_TRUE(no.Answered()) << "no question was asked";
    EXPECT_NE(asked.find("site.VN5 already exists"), std::string::npos) << asked;
    EXPECT_TRUE(dialog->isVisible()) << "No keeps the dialog for another name";
    EXPECT_EQ(vn::test::TempAppFolder::read(site), "someone else's project");

    auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(types, nullptr);
    for (const auto& [index, expected] : {std::pair{1, "/site.dxf"}, std::pair{2, "/site"}}) {
        types->setCurrentIndex(index);
        emit types->activated(index);
        emit types->textActivated(types->itemText(index));
        // Typed afresh: "site.VN5", which the first name picked in the list, is let go.
        if (auto* list = dialog->findChild<QAbstractItemView*>("listView")) list->clearSelection();
        name->setText("site");
        EXPECT_EQ(dialog->selectedFiles(), QStringList{folder + expected}) << index;
    }
    dialog->grab().save(QString(VN_TEST_OUTPUT_DIR) + "/save-dialog-typed-name.png");
}

} // namespace
