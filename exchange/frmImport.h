#pragma once
// The import window's logic: one run reads one or more raw survey files into
// the project's raw grid. Start takes the files from the command text (or the
// open dialog), GetFiles keeps a copy of each imported in "<copy folder>/RawData.$$$/",
// finds its mode in the file-type table, has the converter library or a
// conversion script turn collector files into a Geodimeter job, and has the
// importer control append the rows through "rawgrid.grd"; GridFormatting then
// puts the columns in the user's order and titles them.
//
// A file that cannot be read (missing, unreadable, empty, not converted, or
// holding no survey rows) ends with one message naming the file and what is
// wrong (the converter's own notes, with their line numbers, included); the raw
// grid, "rawgrid.grd" and "RawData.$$$" keep what they held before that file
// (only a file that came in is copied). The window (frmImportView) shows the
// running log and the importer's progress bar.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ImportCommandText.h"
#include "LinkEngine.h"
#include "LoadedLibraries.h"
#include "importer/DVN5FileImporter.h"

class OrlithGrid;

namespace vn::exchange {

// What the open dialog is asked and what it answers.
struct ImportDialogRequest {
    std::string filter;        // "description|pattern|..."
    int filterIndex = 1;       // 1-based
    std::string initialFolder; // [FOLDERS] DATAFILES
    std::string title;         // "Import Data using <library caption>"
};
struct ImportDialogAnswer {
    std::vector<std::string> files; // full paths in the dialog's order; none when cancelled
    int filterIndex = 1;            // the filter the user left selected
    std::string library;            // a library name chosen in the dialog's list, "" when untouched
    std::string fetched;            // a file fetched from a field controller, "" when none
};

// What the window needs from the rest of the program; empty members do nothing.
struct ImportWindowHost {
    std::function<ImportDialogAnswer(const ImportDialogRequest&)> openDialog;
    std::function<void(const std::string& library)> swapLibrary; // the project's library becomes this file
    std::function<std::string()> libraryCaption;                 // the feature library window's caption
    std::function<void(const std::string& path)> addRecentDataFile;
    std::function<void(bool visible)> showWindow;
    std::function<void(const std::string& log)> logChanged; // the running log, whole
    std::function<void(float percent)> progress;
    // The converter; the library QPLFileIn when null.
    RawConverter* converter = nullptr;
    // The Leica 1200 folder import's survey form (on screen, or the answers headless).
    LeicaSurveyForm leicaSurveys;
    // Makes the importer control; the library prjVN5FileImporter when empty.
    std::function<ImporterControl()> createImporter;
    // The readers' declarations; the loaded libraries' when null (optional).
    const ReaderCatalogue* readers = nullptr;
};

class frmImport {
public:
    frmImport(OrlithGrid& raw, ImportWindowHost host);
    ~frmImport();
    frmImport(const frmImport&) = delete;
    frmImport& operator=(const frmImport&) = delete;

    // Runs one whole import. False only when the open dialog was cancelled
    // without a fetched file. Error 1600.
    bool Start(const std::string& command);
    // Imports every file of the command text. Error 1601.
    void GetFiles();
    // The open dialog's filter list (from the settings' FileTypes and the readers).
    static std::string GetImportFilter(const ReaderCatalogue& readers = LoadedReaders());
    // Orders and titles the raw grid's columns. Error 1602.
    void GridFormatting();

    // The data-transfer engine (LinkEngine.cpp).
    static bool isGeodiJOBfile(const std::string& path);
    static std::string FetchFromLinkEngine(std::int64_t ownerWindow, const std::string& downloadsFolder);
    static std::string LinkEngineDetails();

    // The state of one run.
    ImportCommandText strCommand;
    std::string txtMessages;
    std::string txtNewLib;
    std::string gstrTempFolder;      // the copy folder
    std::string gstrDownloadsFolder; // "<data folder>/Downloads/"
    // Files that could not be read in this run (each was told the user).
    std::vector<std::string> failedFiles;
    // Why each of them was not imported, one text per file.
    std::vector<std::string> failures;
    // The importer's notes on the lines it read in part or left out, and on files
    // read by another reader than their extension gives, one a line.
    std::vector<std::string> notes;
    // The user chose Cancel at a conversion message: the files left are not read.
    bool cancelled = false;

private:
    bool AskForFiles();
    void ImportOne(const std::string& file);
    // The job to read and its importer mode; false (told the user) when the
    // file could not be made a job.
    bool PrepareJob(const std::string& file, const std::string& copy, std::string& source,
                    std::int32_t& mode);
    // False (told the user) when the file's first bytes contradict its mode. Where
    // no row of the user's chose the mode and exactly one reader claims the file,
    // the mode becomes that reader's, with a note.
    bool FirstBytesAgree(const std::string& file, const std::string& extension, int& mode);
    bool LoadIntoRawGrid(const std::string& file, const std::string& source, std::int32_t mode);
    const ReaderCatalogue& Readers() const { return host_.readers ? *host_.readers : LoadedReaders(); }
    // Already: the user has read the reason in a message of the converter.
    enum class Shown { Now, Already };
    void Fail(const std::string& file, const std::string& why, Shown shown = Shown::Now);
    void Log(const std::string& text);

    OrlithGrid& raw_;
    ImportWindowHost host_;
    ImporterControl importer_;
};

// The raw grid without its trailing empty rows, keeping its header row and a
// column: the import window tidies it so before reading, and the import before
// it counts the rows the project had.
void TidyRawGrid(OrlithGrid& raw);

} // namespace vn::exchange
