/*
 * Runs the outside converter twice over: once to list the folder's surveys, then once for each
 * survey ticked in the form, handing each result to the job loader. The steps communicate through
 * files in the application folder, and one path serves first as the converter's list and then as
 * the form's selection, so the deletions between steps matter. A missing or empty converter result
 * ends the run by exception, while a closed form ends it quietly.
 */
#include "Leica1200Folder.h"

#include <optional>

#include "core/AppFolders.h"
#include "core/Messages.h"
#include "core/QivFiles.h"
#include "importer/ModeLoader.h"

namespace importer {

namespace {

constexpr const char* kErrorTitle = "Varnel Importer Error";
constexpr const char* kContactSupport = "\nPlease contact Technical Support.";

[[noreturn]] void Stop(const std::string& message, int jobsLoaded) {
    VN5::ShowMessage(message + kContactSupport, vb::Critical, kErrorTitle);
    throw LeicaImportStopped{jobsLoaded};
}

struct ConverterFiles {
    std::string program, formatFile, list, job, work;

    explicit ConverterFiles(const std::string& home)
        : program(home + "/Leica1200/printfpc.exe"), formatFile(home + "/Leica1200/geodimeter.frt"),
          list(vn::AppFolder() + "/leicalog.txt"), job(vn::AppFolder() + "/leicajob.job"),
          work(vn::AppFolder()) {}
};

std::vector<LeicaSurveyFields> ReadSurveyList(vn::grid::Grid& grdIN, const std::string& list) {
    LoadTextInto(grdIN, list, ';');
    std::vector<LeicaSurveyFields> surveys;
    for (int row = 0; row < grdIN.Rows(); ++row) {
        // A row without a name is dropped, because the first field later becomes the converter's
        // survey argument and the job's file name.
        if (grdIN.TextView(row, 0).empty()) continue;
        LeicaSurveyFields& survey = surveys.emplace_back();
        for (int col = 0; col < 4 && col < grdIN.Cols(); ++col) survey[col] = grdIN.TextMatrix(row, col);
    }
    return surveys;
}

// The ticked survey names, or nothing when the selection file is missing (the
// form was closed: the open error has been shown).
std::optional<std::vector<std::string>> ReadSelection(const std::string& path) {
    const int file = Qivutils::OpenFile(path, Qivutils::InputNotEmpty, true);
    // An existing file of length 0 means OK was pressed with nothing ticked and gives an empty
    // list; any other failed open gives no selection.
    if (file < 0)
        return Qivutils::GetFileLen(path) == 0 ? std::optional(std::vector<std::string>{}) : std::nullopt;
    std::vector<std::string> names;
    for (std::string line; Qivutils::ReadTextLine(file, line);)
        if (!line.empty()) names.push_back(line);
    Qivutils::CloseFile(file);
    return names;
}

// The kept job's file name: the survey name with its folder separators made "_".
std::string JobFileName(std::string survey) {
    for (char& c : survey)
        if (c == '/' || c == '\\') c = '_';
    // These two names hold no separator, so the loop leaves them alone; ".." ends as "_.job",
    // while "A/B" ends as "A_B.job".
    if (survey == "." || survey == "..") survey = "_";
    return survey + ".job";
}

} // namespace

// The tick count is taken from the member, since the parameter has already been moved from; this
// relies on surveys_ being declared before ticked_.
frmLeica::frmLeica(std::vector<LeicaSurveyFields> surveys)
    : surveys_(std::move(surveys)), ticked_(surveys_.size()) {}

bool frmLeica::btnGo_Click(const std::string& selectionFile) const {
    const int file = Qivutils::OpenFile(selectionFile, Qivutils::Output, true);
    if (file < 0) return false;
    // With no ticks the file is still created, but empty, which ReadSelection tells apart from a
    // closed form.
    for (std::size_t row = 0; row < surveys_.size(); ++row)
        if (ticked_[row]) Qivutils::WriteLine(file, surveys_[row][0]);
    Qivutils::CloseFile(file);
    return true;
}

std::string Leica1200ConverterHome() {
    for (const std::string& home : {vn::AppFolder(), vn::ProgramFolder()})
        if (Qivutils::GetFileLen(home + "/Leica1200/printfpc.exe") > 0) return home;
    return {};
}

void Leica1200Folder(ImportContext& ctx, const std::string& source, const LeicaFormRoutine& showForm,
                     const LeicaJobLoader& loadJob) {
    const std::string home = Leica1200ConverterHome();
    if (home.empty()) Stop("The Leica 1200 Converter files were NOT installed.", 0);
    const ConverterFiles files(home);
    const std::string project = Qivutils::GetFolder(source);

    // A list left by an earlier run would otherwise pass the length test below even if the
    // converter wrote nothing.
    Qivutils::DeleteFiles(files.list);
    Qivutils::ShellAndWait({files.program, "/p", project, "/l", files.list}, 0);
    if (Qivutils::GetFileLen(files.list) <= 0)
        Stop("The Leica 1200 Converter could not process this folder.", 0);
    frmLeica form(ReadSurveyList(ctx.grdIN, files.list));
    // The selection uses this same path; if the list stayed, closing the form would make its lines
    // read as ticked survey names.
    Qivutils::DeleteFiles(files.list);
    if (showForm) showForm(form, files.list);

    const std::optional<std::vector<std::string>> selection = ReadSelection(files.list);
    if (!selection) return;
    int loaded = 0;
    for (const std::string& survey : *selection) {
        Qivutils::DeleteFiles(files.job);
        Qivutils::ShellAndWait(
            {files.program, "/p", project, "/j", survey, "/f", files.formatFile, "/o", files.job, "/r", "0"},
            0);
        // Jobs loaded before the failure stay counted: if the third survey fails after two
        // successful loads, the exception carries 2.
        if (Qivutils::GetFileLen(files.job) <= 0)
            Stop("The Leica 1200 Converter could not process this file.", loaded);
        const std::string kept = files.work + "/" + JobFileName(survey);
        // Moving the output to the survey's own name keeps it from being deleted when the next
        // survey starts.
        Qivutils::RenameFile(files.job, kept);
        if (loadJob && loadJob(kept)) ++loaded;
    }
}

// The mode step of this reader (ModeRegistry.h).
namespace {

void ReadLeicaFolderMode(ModeRun& run) {
    Leica1200Folder(run.ctx, run.source, run.showLeicaForm, run.loadJob);
}

} // namespace

IMPORTER_REGISTER_MODE(ModeLeica1200Folder, ReadLeicaFolderMode, "Leica 1200 Job Folder", "", nullptr, false);

} // namespace importer
