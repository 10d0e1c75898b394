// The import dialog (the file list with the link-engine, options and library
// controls below it, the import filter list) and the import window (running
// log over the progress bar), offscreen, each written as a PNG beside the test
// output.
#include "ImportFixture.h"
#include "exchange/frmImport.h"
#include "exchange/ui/frmImportView.h"
#include "shell/FileDialogs.h"
#include "shell/ui/FileDialogView.h"
#include "testsupport/TempFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {

class ImportWindowScreenshot : public vn::test::ImportFixture {};

TEST_F(ImportWindowScreenshot, ImportDialogShowsTheFilterListAndTheLibraryChoice) {
    std::filesystem::create_directories(vn::App().strMyData + "/styles");
    for (const char* lib : {"Master.lib", "Roads.lib"})
        vn::test::WriteFile(vn::App().strMyData + "/styles/" + lib, "x");
    vn::App().ProjectSettings.strMasterLib = vn::App().strMyData + "/styles/Master.lib";
    FileDialogRequest request{"Import Data using Master",
                              vn::exchange::frmImport::GetImportFilter(),
                              folder.root(),
                              {},
                              1,
                              true,
                              vn::shell::PlacesBarFromSettings()};
    const auto dialog = MakeFileDialog(nullptr, request, vn::shell::ExtraDialog::Import, {});
    dialog->resize(760, 520);
    dialog->show();
    QApplication::processEvents();
    // Every readable file first, then each format by name with its extensions.
    const QStringList filters = dialog->nameFilters();
    EXPECT_TRUE(filters.front().startsWith("Survey Data Files (*.gsi *.gsi16 *.job "))
        << filters.front().toStdString();
    EXPECT_TRUE(filters.contains("Leica GSI-16 (*.gsi *.gsi16)")) << filters.join("\n").toStdString();
    EXPECT_TRUE(filters.contains("Geodimeter Job (*.job)")) << filters.join("\n").toStdString();
    auto* combo = dialog->findChild<QComboBox*>("extraCombo");
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText().toStdString(), "Master.lib");
    // No transfer engine here: its button is hidden; Options stays.
    bool optionsShown = false, engineShown = false;
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == "Options") optionsShown = button->isVisible();
        if (button->text() == "Trimble Link Engine") engineShown = button->isVisible();
    }
    EXPECT_TRUE(optionsShown);
    EXPECT_FALSE(engineShown);
    dialog->grab().save(VN_TEST_OUTPUT_DIR "/import-dialog.png");
}

TEST_F(ImportWindowScreenshot, ImportWindowShowsTheLogAndTheProgress) {
    vn::exchange::frmImportView view;
    vn::exchange::ImportWindowHost host;
    view.Attach(host);
    host.showWindow(true);
    host.logChanged("\r\nReading /data/Site.gsi\r\nNotes on <Site.gsi>:\r\n\r\nReading /data/extra.job");
    host.progress(60);
    EXPECT_TRUE(view.isVisible());
    EXPECT_EQ(view.VN5FileImporter1()->value(), 60);
    EXPECT_NE(view.txtMessages()->toPlainText().toStdString().find("Reading /data/extra.job"),
              std::string::npos);
    EXPECT_EQ(view.VN5FileImporter1()->geometry().bottom(), view.height() - 6 - 1);
    view.grab().save(VN_TEST_OUTPUT_DIR "/import-window.png");
    host.showWindow(false);
    EXPECT_FALSE(view.isVisible());
}

} // namespace
