// The GENIO export's save dialog offscreen: the export settings files of the
// data root offered below the file list with the chosen one selected; picking
// another is what the export then labels its strings by. Written as a PNG
// beside the test output.
#include "ExportFixture.h"
#include "exchange/frmExports.h"
#include "shell/FileDialogs.h"
#include "shell/ui/FileDialogView.h"
#include "testsupport/TempFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class GenioSaveDialog : public vn::test::ExportFixture {};

TEST_F(GenioSaveDialog, OffersTheSettingsFilesAndTheExportUsesTheChosenOne) {
    const std::string settings = vn::App().strMyData + "/GENIOExportSettings";
    std::filesystem::create_directories(settings);
    vn::test::WriteFile(settings + "/Kerbs.txt", "KERB,K\r\n");
    vn::test::WriteFile(settings + "/Roads.txt", "KERB,RD\r\n");
    vn::test::WriteFile(settings + "/notes.doc", "not offered");
    VN5::VN5SetINI("GENIOExportOptions", "File", settings + "/Roads.txt", VN5::ProjectLevel);

    const std::string filter =
        "GENIO Files (*.crd,*.txt,*.mos,*.inp,*.gio)|*.crd;*.txt;*.mos;*.inp;*.gio|All Files (*.*)|*.*";
    FileDialogRequest request{
        "Save File", filter, folder.root(), {}, 1, false, vn::shell::PlacesBarFromSettings()};
    const auto dialog = MakeFileDialog(nullptr, request, vn::shell::ExtraDialog::ExportGenio, {});
    dialog->resize(760, 520);
    dialog->show();
    QApplication::processEvents();
    auto* combo = dialog->findChild<QComboBox*>("extraCombo");
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0).toStdString(), "Kerbs");
    EXPECT_EQ(combo->currentText().toStdString(), "Roads");
    bool options = false;
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == "Options") options = button->isVisible();
    EXPECT_TRUE(options);
    dialog->grab().save(VN_TEST_OUTPUT_DIR "/genio-save-dialog.png");

    // The user picks another settings file: the export labels by it.
    combo->setCurrentIndex(0);
    emit combo->activated(0);
    EXPECT_EQ(VN5::VN5GetINI("GENIOExportOptions", "File"), settings + "/Kerbs.txt");
    AddString("KERB", "1", true);
    AddPoint("1", AddShot("1", "10,20,30"));
    std::vector<std::string> asked;
    vn::exchange::ExportServices services;
    services.showFile = [](const std::string&) {};
    services.drawing = [] { return static_cast<cadengine::Document*>(nullptr); };
    services.chooseGenioTarget = [&](const std::string& shownFilter, const std::string& key) {
        asked.push_back(shownFilter + " " + key);
        return Out("site.gio");
    };
    vn::exchange::frmExports(grids, services).SaveGENIO("");
    EXPECT_EQ(asked, std::vector<std::string>{filter + " GENIOFILES"});
    EXPECT_NE(vn::test::TempAppFolder::read(Out("site.gio")).find("080,K001,"), std::string::npos);
}

} // namespace
