/*
 * Connects the import sequence to the program by filling a table of callbacks, then registers the
 * exchange keywords and the opening of old projects on that sequence. Each run of the import
 * window clears the shared failures, notes and waiting time, runs a form on the raw grid, and
 * copies its results back for the sequence to read. The callbacks share these three values through
 * shared pointers, because they outlive the function that creates them. The file dialogs are put
 * together here too, with a single answer when headless and several files on screen.
 */
#include "ImportWiring.h"

#include "FileDialogView.h"
#include "OptionsWiring.h"
#include "core/AppGlobals.h"
#include "core/QivFiles.h"
#include "core/hosts/CADctrl.h"
#include "exchange/ExchangeCommands.h"
#include "exchange/ImportSequence.h"
#include "exchange/LinkEngine.h"
#include "exchange/OldProjectImports.h"
#include "exchange/TrimLink.h"
#include "exchange/frmImport.h"
#include "exchange/ui/LeicaImportDialog.h"
#include "exchange/ui/frmImportView.h"
#include "exchange/ui/frmPrintDataView.h"
#include "platform/cadengine/Document.h"
#include "platform/headless/AnswerQueue.h"
#include "platform/ui/Cp1252.h"
#include "shell/CommandLog.h"
#include "shell/FileDialogKinds.h"
#include "shell/ProjectLifecycle.h"
#include "shell/RecentFiles.h"
#include "shell/frmAlpha.h"
#include "shell/frmStatus.h"
#include "survey/frmGrids.h"
#include "survey/frmLib.h"

#include <QFileDialog>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using vn::exchange::ImportDialogAnswer;
using vn::exchange::ImportDialogRequest;

// The program's import dialog: the file list with the link-engine, options
// and library controls below it.
ImportDialogAnswer RunImportDialog(QWidget* window, frmAlpha& alpha, const ImportDialogRequest& asked) {
    ImportDialogAnswer answer;
    vn::shell::ExtraDialogActions actions;
    // Creating the engine is the test for its being installed; the object made for it is dropped
    // at once.
    actions.linkEngineInstalled = CreateTrimLink() != nullptr;
    actions.fetchFromLinkEngine = [] {
        return vn::exchange::frmImport::FetchFromLinkEngine(0, vn::exchange::DownloadsFolder());
    };
    actions.commandResult = [&answer](const std::string& command) {
        // Takes the text between the first and the last double quote. In load "a b.csv" the quotes
        // are at 5 and 13, so 13 - 5 - 1 = 7 characters are taken from position 6: a b.csv. A
        // command without quotes leaves the answer as it was.
        const std::size_t open = command.find('"');
        if (open != std::string::npos)
            answer.fetched = command.substr(open + 1, command.rfind('"') - open - 1);
    };
    actions.libraryChosen = [&answer](const std::string& library) { answer.library = library; };
    actions.showOptions = [&alpha, window](const std::string& page) {
        vn::shell::ShowOptions(window, alpha.Status(), vn::App().pGrids, page);
    };
    FileDialogRequest request{asked.title,
                              asked.filter,
                              asked.initialFolder,
                              {},
                              asked.filterIndex,
                              true,
                              vn::shell::PlacesBarFromSettings()};
    // Start from the filter asked for, since RunFileDialog takes this value by reference and may
    // change it.
    answer.filterIndex = asked.filterIndex;
    if (vn::ui::IsHeadless()) {
        const std::string chosen =
            RunFileDialog(window, request, answer.filterIndex, vn::shell::ExtraDialog::Import, actions);
        if (!chosen.empty()) answer.files.push_back(chosen);
        return answer;
    }
    // On screen several files may be chosen at once.
    const std::unique_ptr<QFileDialog> dialog =
        MakeFileDialog(window, request, vn::shell::ExtraDialog::Import, actions);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    // Filter indexes count from 1 while indexOf counts from 0, hence the + 1: the second filter
    // gives 2, and a filter that is not in the list gives -1 + 1 = 0. The index is passed back
    // after a cancel too, with no files.
    answer.filterIndex = static_cast<int>(dialog->nameFilters().indexOf(dialog->selectedNameFilter())) + 1;
    if (accepted)
        for (const QString& file : dialog->selectedFiles())
            answer.files.push_back(vn::ui::PathFromQString(file));
    return answer;
}

// The GENIO export's save dialog: the export settings files ("Export Options")
// and the Options button below the file list; the folder is remembered under
// the key as by the program's other file dialogs.
std::string RunGenioSaveDialog(QWidget* window, frmAlpha& alpha, const std::string& filter,
                               const std::string& folderKey) {
    const vn::shell::FileDialogSetup setup = vn::shell::FileDialogKinds().Prepare(filter, false, folderKey);
    FileDialogRequest request{setup.title,
                              setup.filter,
                              setup.folder,
                              {},
                              setup.filterIndex,
                              false,
                              vn::shell::PlacesBarFromSettings()};
    vn::shell::ExtraDialogActions actions;
    actions.showOptions = [&alpha, window](const std::string& page) {
        vn::shell::ShowOptions(window, alpha.Status(), vn::App().pGrids, page);
    };
    // A copy, because the dialog changes it; setup stays as prepared, and Remember gets both the
    // setup and the final index.
    int filterIndex = setup.filterIndex;
    const std::string chosen =
        RunFileDialog(window, request, filterIndex, vn::shell::ExtraDialog::ExportGenio, actions);
    vn::shell::FileDialogKinds::Remember(setup, chosen, filterIndex);
    return chosen;
}

// Runs a step that waits on the user and adds its seconds to waited.
template <typename Step> auto TimedWait(double& waited, Step step) {
    // The steady clock does not jump when the system time is set. The step has to return a value,
    // and a step that throws adds nothing to waited.
    const auto started = std::chrono::steady_clock::now();
    auto result = step();
    waited += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
}

} // namespace

std::unique_ptr<vn::exchange::ImportSequence>
WireImport(frmAlpha& alpha, frmGrids& grids, ProjectLifecycle& project, CADctrl& cad, QWidget* window) {
    vn::exchange::ImportSequenceHost host;
    // Shared by the reading callback and by startImportWindow, so the results of a run are still
    // there after its form is gone. The notes and the waiting time work the same way.
    auto failures = std::make_shared<std::vector<std::string>>();
    host.importFailures = [failures] { return *failures; };
    auto notes = std::make_shared<std::vector<std::string>>();
    host.importNotes = [notes] { return *notes; };
    host.showImportOptions = [&alpha, &grids, window] {
        return vn::shell::ShowOptions(window, alpha.Status(), &grids, "Import");
    };
    // The time the file dialog and the questions were open is not import time.
    auto waited = std::make_shared<double>(0.0);
    host.secondsWaitingForUser = [waited] { return *waited; };
    host.startImportWindow = [&alpha, &grids, window, failures, notes, waited](const std::string& command) {
        // Emptied at the start of each run, so that what the sequence reads afterwards belongs to
        // this run alone. The shared objects stay the same ones; just their contents change.
        failures->clear();
        notes->clear();
        *waited = 0.0;
        vn::exchange::ImportWindowHost windowHost;
        windowHost.openDialog = [&alpha, window, waited](const ImportDialogRequest& request) {
            return TimedWait(*waited, [&] { return RunImportDialog(window, alpha, request); });
        };
        windowHost.swapLibrary = [&grids](const std::string& library) {
            // A passing sequence with an empty host, made for this one call on the same grids.
            vn::exchange::ImportSequence(grids, {}).SwapLibrary(library);
        };
        windowHost.libraryCaption = [&grids] { return grids.Library().Caption; };
        windowHost.addRecentDataFile = [](const std::string& path) { VN5::UpdateMRU(path, 1); };
        windowHost.leicaSurveys = [window, waited](const std::vector<LeicaSurveyFields>& surveys) {
            return TimedWait(*waited, [&] { return vn::exchange::AskLeicaSurveys(window, surveys); });
        };
        // Declared before the form, so that it is destroyed after it. Attach has to come before
        // the move below, while windowHost still holds its callbacks.
        std::unique_ptr<vn::exchange::frmImportView> view;
        if (window) {
            view = std::make_unique<vn::exchange::frmImportView>(window);
            view->Attach(windowHost);
        }
        vn::exchange::frmImport form(grids.gridRAW, std::move(windowHost));
        // The form is local to this call, so its failures and notes are copied out before it goes.
        const bool ran = form.Start(command);
        *failures = form.failures;
        *notes = form.notes;
        return ran;
    };
    // The new project starts its count of changes at nought; the import that
    // fills it is its first change, so closing it asks to save.
    host.newSurvey = [&project, &grids, &cad, &alpha] {
        project.NewSurvey();
        // The start counts as done when the raw grid has at most its heading row and the drawing
        // holds no entities. If NewSurvey left anything in either, the result is false and no
        // change is counted. An empty TOTALCOUNT reads as 0.
        const bool started = grids.gridRAW.Rows() <= 1 &&
                             std::atol(cad.Selection().GetSelectionInfo("TOTALCOUNT").c_str()) == 0;
        if (started) alpha.CountChange();
        return started;
    };
    host.commandLog = [](const std::string& text) { VN5::QA(text); };
    host.reloadRecentFiles = [&alpha] { alpha.LoadMRU(); };
    host.showTab = [&grids](int tab) {
        grids.currentTab = tab;
        for (OrlithGrid* grid : {&grids.gridRAW, &grids.gridFeat}) grid->Screen().Refresh();
    };
    host.focusCommandLine = [&alpha] { alpha.Status().SetCommandFocus(true); };
    // The ports are plain pointers to the drawing control and to its selection and views, so cad
    // has to outlive the sequence. The host is moved in here, and callbacks must be set on it
    // before this line.
    auto import = std::make_unique<vn::exchange::ImportSequence>(
        grids, std::move(host), vn::exchange::ImportDrawingPorts{&cad, &cad.Selection(), &cad.Views()});
    vn::exchange::RegisterExchangeCommands(
        alpha.Keywords(), *import, cad, vn::exchange::PrintDataCommand(window, grids),
        [window, &alpha](const std::string& filter, const std::string& folderKey) {
            return RunGenioSaveDialog(window, alpha, filter, folderKey);
        });
    // The hook itself holds the opener, which therefore lives as long as the hook is set.
    project.importSurvey = [opener = vn::exchange::MakeOldProjectImports(*import)](const std::string& path,
                                                                                   bool asNewProject) {
        opener->OpenProject(path, asNewProject);
    };
    return import;
}
