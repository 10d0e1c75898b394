#include "frmImport.h"

#include "ConversionScripts.h"
#include "ExchangeGridKept.h"
#include "FileTypes.h"
#include "core/AppFolders.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/ProgramLog.h"
#include "core/ProgressSteps.h"
#include "core/QivFiles.h"
#include "core/QivText.h"
#include "core/SettingsStore.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "importer/DVN5FileImporter.h"
#include "platform/profile/FileContents.h"
#include "survey/OrlithGrid.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace vn::exchange {

namespace {

constexpr const char* kCopyFolder = "RawData.$$$";
constexpr const char* kExchangeGrid = "rawgrid.grd";
constexpr const char* kCoordinatesKey = "373839";
constexpr const char* kDefaultColumnOrder = "5,4,6,7,8,9,91,92,93,72,73,373839,38,37,39,50,51";
constexpr const char* kDefaultTitles = ",5:Point,4:Code,6:Inst/Tgt,7:HA,8:VA,9:Slope,91:Dim1,92:Dim2,93:Dim3,"
                                       "99:Remark,72:RadOff,73:RgtOff,50:Job,51:Date,38:Easting,37:Northing,"
                                       "39:Level,373839:Coordinates,";

// The importer's message and error boxes go through the program's routine.
class ProgramMessages final : public vn::MessageRoutine {
public:
    int ShowMessage(const std::string& prompt, int buttons, const std::string& title,
                    const std::string& helpFile, long helpContext) override {
        return VN5::ShowMessage(prompt, buttons, title, helpFile, helpContext);
    }
};

ProgramMessages& TheProgramMessages() {
    static ProgramMessages routine;
    return routine;
}

// What keeps a named file from being read, "" when nothing does.
std::string WhyUnreadable(const std::string& file) {
    return vn::files::WhyUnreadable(Qivutils::ResolveFileName(file));
}

// Removes one file by its exact name (never a wildcard pattern).
void RemoveFile(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove(Qivutils::NativePath(path), ignored);
}

bool RowIsEmpty(const OrlithGrid& grid, int row) {
    for (int col = 0; col < grid.Cols(); ++col)
        if (!grid.TextMatrix(row, col).empty()) return false;
    return true;
}

// Rows from `from` on that hold survey data: every row but a file's header row
// and the job's information rows (a job name, remarks), which place nothing.
int SurveyRowsFrom(const vn::grid::Grid& grid, int from) {
    int count = 0;
    for (int row = from; row < grid.Rows(); ++row)
        if (const std::string_view kind = grid.TextView(row, 0); kind != "DATA" && kind != "INFO") ++count;
    return count;
}

// A file read through a job converted from it heads its rows with the job's
// name ("Site.gsi.job"): the data group is named after the file the surveyor
// imported ("Site.gsi"). Its kind cell keeps the job's path, which is the file
// read.
void NameDataGroup(vn::grid::Grid& grid, int from, const std::string& job, const std::string& imported) {
    const int id = grid.Columns().Index("5");
    if (id < 0) return;
    for (int row = from; row < grid.Rows(); ++row)
        if (grid.TextMatrix(row, 0) == "DATA" && grid.TextMatrix(row, id) == job)
            grid.SetTextMatrix(row, id, imported);
}

std::string TitleOf(const std::string& key) {
    const std::string setting = VN5::VN5GetINI("RAWDATADISPLAY", key);
    if (!setting.empty()) return setting;
    const std::string titles = kDefaultTitles;
    const std::size_t at = titles.find("," + key + ":");
    if (at == std::string::npos) return key;
    const std::size_t start = at + key.size() + 2;
    return titles.substr(start, titles.find(',', start) - start);
}

} // namespace

frmImport::frmImport(OrlithGrid& raw, ImportWindowHost host) : raw_(raw), host_(std::move(host)) {}

frmImport::~frmImport() = default;

std::string frmImport::GetImportFilter(const ReaderCatalogue& readers) {
    return VN5::ImportFilter(VN5::VN5GetINI("importsettings", "filetypes"), readers.Kinds());
}

bool frmImport::Start(const std::string& command) {
    return vn::Guarded("Start", 1600, [&] {
        strCommand.text = command;
        strCommand.TakeItem("INIFILE");
        gstrDownloadsFolder = DownloadsFolder();
        Qivutils::MakeFolder(gstrDownloadsFolder);
        const std::string gridFile = strCommand.TakeItem("GRIDFILE");
        if (!gridFile.empty()) {
            if (Qivutils::FileHasData(gridFile)) raw_.LoadGrid(Qivutils::ResolveFileName(gridFile));
            gstrTempFolder = Qivutils::GetFolder(gridFile);
        } else {
            gstrTempFolder = Qivutils::FindTempFolder();
        }
        Qivutils::MakeFolder(gstrTempFolder + "/" + kCopyFolder);
        if (host_.showWindow) host_.showWindow(true);
        TidyRawGrid(raw_);
        bool result = true;
        if (strCommand.Trimmed().empty()) result = AskForFiles();
        if (!strCommand.Trimmed().empty()) {
            GetFiles();
            GridFormatting();
        }
        if (host_.showWindow) host_.showWindow(false);
        return result;
    });
}

void TidyRawGrid(OrlithGrid& raw) {
    while (raw.Rows() > 1 && RowIsEmpty(raw, raw.Rows() - 1)) raw.RemoveItem(raw.Rows() - 1);
    if (raw.Rows() < 1) raw.SetRows(1);
    if (raw.Cols() < 1) raw.SetCols(1);
}

// The open dialog; false when it was cancelled without a fetched file.
bool frmImport::AskForFiles() {
    ImportDialogRequest request;
    request.filter = GetImportFilter(Readers());
    request.filterIndex = std::max(1, vb::ClampedInt(vb::Val(VN5::VN5GetINI("FOLDERS", "DATAFILESINDEX"))));
    request.initialFolder = VN5::VN5GetINI("FOLDERS", "DATAFILES");
    request.title = "Import Data using " + (host_.libraryCaption ? host_.libraryCaption() : std::string());
    if (host_.showWindow) host_.showWindow(false);
    const ImportDialogAnswer answer = host_.openDialog ? host_.openDialog(request) : ImportDialogAnswer{};
    txtNewLib = answer.library;
    if (!txtNewLib.empty()) {
        std::string library;
        for (const std::string& folder : vn::LibraryFolders(vn::App().strMyData)) {
            library = Qivutils::ResolveFileName(folder + "/" + txtNewLib);
            if (Qivutils::FileHasData(library)) break;
            library.clear();
        }
        if (library.empty()) library = vn::App().ProjectSettings.strMasterLib;
        if (host_.swapLibrary) host_.swapLibrary(library);
    }
    if (!answer.fetched.empty()) strCommand.text += " TRIMLINK=\"" + answer.fetched + "\"";
    if (host_.showWindow) host_.showWindow(true);
    const std::string index = std::to_string(answer.filterIndex);
    if (answer.files.empty()) {
        if (strCommand.TakeTrimLinkMarker()) return true;
        VN5::VN5SetINI("FOLDERS", "DATAFILESINDEX", index, VN5::SystemLevel);
        return false;
    }
    // Each file goes between double quotes: a name holding one cannot.
    std::vector<std::string> files;
    for (const std::string& file : answer.files) {
        if (file.find('"') == std::string::npos)
            files.push_back(file);
        else
            Fail(file, "its name holds a double quote (\")");
    }
    if (files.size() == 1) {
        strCommand.text = "\"" + files.front() + "\"";
    } else {
        for (const std::string& file : files) strCommand.text = "\"" + file + "\"" + strCommand.text;
    }
    VN5::VN5SetINI("FOLDERS", "DATAFILES", Qivutils::GetFolder(answer.files.front()), VN5::SystemLevel);
    VN5::VN5SetINI("FOLDERS", "DATAFILESINDEX", index, VN5::SystemLevel);
    return true;
}

void frmImport::GetFiles() {
    vn::Guarded("GetFiles", 1601, [&] {
        for (const std::string& file : strCommand.Files())
            if (!cancelled) ImportOne(file);
    });
}

void frmImport::ImportOne(const std::string& file) {
    if (const std::string why = WhyUnreadable(file); !why.empty()) return Fail(file, why);
    if (host_.addRecentDataFile) host_.addRecentDataFile(file);
    const std::string copy = gstrTempFolder + "/" + kCopyFolder + "/" + Qivutils::GetFileName(file);
    Log("\r\nReading " + file);
    if (!importer_) {
        importer_ = host_.createImporter ? host_.createImporter() : CreateImporterControl();
        importer_->SetMessageRoutine(&TheProgramMessages());
        if (host_.progress) importer_->SetProgressCallback(host_.progress);
        if (host_.leicaSurveys) importer_->SetLeicaSurveyForm(host_.leicaSurveys);
    }
    importer_->SetValue(0);
    std::string source;
    std::int32_t mode = 0;
    if (!PrepareJob(file, copy, source, mode)) return;
    if (!LoadIntoRawGrid(file, source, mode)) {
        // The job converted from a file that was refused is no file that came in.
        if (source != file) RemoveFile(source);
        return;
    }
    // Only a file that came in is copied into the project: the copies are what a
    // reprocess imports again, and a failed file must not replace an older copy.
    Qivutils::CopyFiles(file, copy);
    importer_->SetValue(100);
}

bool frmImport::PrepareJob(const std::string& file, const std::string& copy, std::string& source,
                           std::int32_t& mode) {
    const std::string extension = vb::LCase(Qivutils::GetExtension(file));
    VN5::FileMode fileMode =
        VN5::ReadFileMode(VN5::GetVN5ImporterMode(extension, VN5::kImportDirection, Readers().Kinds()));
    if (!fileMode.IsScript() && fileMode.mode == 0 && Readers().Kinds().empty()) {
        // No reader declared anything: the importer or converter did not load.
        Fail(file, "the survey file readers could not be loaded, so no import format is known for \"." +
                       extension + "\" files (the program log names why)");
        return false;
    }
    if (!fileMode.IsScript() && fileMode.mode == 0) {
        // Mode 0 reads nothing: the extension names no format.
        const std::string looks =
            NamesOf(ReadersClaiming(Readers(), FirstBytesOf(Qivutils::ResolveFileName(file)), 0));
        Fail(file, "no import format is set up for \"." + extension +
                       "\" files: add the extension to the import file types in the options (a comma "
                       "text of point, easting, northing, height reads as \"csv\")" +
                       (looks.empty() ? "" : "; its first bytes look like " + looks));
        return false;
    }
    if (!fileMode.IsScript() && !FirstBytesAgree(file, extension, fileMode.mode)) return false;
    if (!fileMode.IsScript() && !fileMode.IsRawFormatCode()) {
        source = file;
        mode = fileMode.mode;
        return true;
    }
    source = Qivutils::GetUniqueFileName(copy + ".job");
    mode = VN5::kJobMode;
    if (fileMode.IsScript()) {
        VN5::RunPHPScript(file, source, fileMode.script);
        if (Qivutils::FileHasData(source)) return true;
        RemoveFile(source); // no empty job is left behind
        Fail(file, "the conversion script " + fileMode.script + " wrote no job");
        return false;
    }
    RawConverter& converter = host_.converter ? *host_.converter : ConverterLibrary();
    const ConversionResult converted = converter.Convert(file, source, fileMode.mode);
    if (!converted.messages.empty()) Log("\r\n" + converted.messages);
    if (converted.cancelled) {
        // Cancel at the converter's message: nothing of the file is read.
        RemoveFile(source);
        cancelled = true;
        notes.push_back(file + " was not imported: the conversion was cancelled");
        Log("\r\n" + notes.back());
        return false;
    }
    if (converted.converted && Qivutils::FileHasData(source)) {
        // The converter's notes name the lines it read in part or left out.
        for (const std::string& line : vn::files::SplitLines(converted.messages))
            if (!vb::Trim(line).empty()) notes.push_back(file + " " + line);
        return true;
    }
    RemoveFile(source); // a failed conversion leaves no blank job behind
    std::string why = "the converter could not read it as raw format " + std::to_string(fileMode.mode);
    if (!converted.messages.empty()) why += ":\r\n" + converted.messages;
    // The converter showed its messages as it met them. One that refused the
    // whole file (anything but its notes on lines) told the user already: the
    // refusal is kept for the log and the command, not shown a second time.
    const bool refusedByConverter =
        !converted.messages.empty() && !converted.messages.starts_with("Notes on <");
    Fail(file, why, refusedByConverter ? Shown::Already : Shown::Now);
    return false;
}

bool frmImport::FirstBytesAgree(const std::string& file, const std::string& extension, int& mode) {
    const std::vector<const FileKind*> claiming =
        ContradictedBy(Readers(), mode, FirstBytesOf(Qivutils::ResolveFileName(file)));
    if (claiming.empty()) return true; // the extension's reader decides
    const FileKind* kind = FindKind(Readers().Kinds(), mode);
    const std::string reader = kind ? kind->name : "mode " + std::to_string(mode);
    if (claiming.size() == 1 && !VN5::HasUserImportRow(extension)) {
        // Only the extension's usual reader stood for it, and one reader knows
        // the file (a GSI-8 file named .gsi, say): that one reads it.
        notes.push_back(file + ": read as " + claiming.front()->name +
                        ", which its first bytes show, not as " + reader + " as its extension \"." +
                        extension + "\" gives");
        Log("\r\n" + notes.back());
        mode = claiming.front()->mode;
        return true;
    }
    Fail(file, "its extension \"." + extension + "\" gives " + reader + " (mode " + std::to_string(mode) +
                   "), but its first bytes look like " + NamesOf(claiming) +
                   ": rename the file, or change the extension's row in the import file types");
    return false;
}

namespace {

// A refusal of the job converted from the user's file names the user's file,
// never the job (a temporary file the user has never seen).
std::string NamedForTheUser(std::string refusal, const std::string& job, const std::string& file) {
    if (job == file) return refusal;
    const std::string named = "The file " + job + " was not imported: line ";
    if (refusal.starts_with(named))
        return "The file " + file + " was not imported: the job converted from it, at its line " +
               refusal.substr(named.size());
    for (std::size_t at = refusal.find(job); at != std::string::npos;
         at = refusal.find(job, at + file.size()))
        refusal.replace(at, job.size(), file);
    return refusal;
}

} // namespace

// Appends the rows the importer reads to the raw grid: the importer starts from
// the exchange file and saves its result there, then hands the rows over in
// memory (no read back). The raw grid takes them only when survey rows came in.
bool frmImport::LoadIntoRawGrid(const std::string& file, const std::string& source, std::int32_t mode) {
    const std::string work = vn::App().strWorkFolder.empty() ? gstrTempFolder : vn::App().strWorkFolder;
    const std::string exchange = work + "/" + kExchangeGrid;
    ExchangeGridKept kept(exchange);
    // The stages on the status bar: the project's rows handed to the importer,
    // the file read (the import window's bar follows the reader), the rows taken.
    const vn::ProgressSteps bar("Reading " + Qivutils::GetFileName(file), 3);
    raw_.SaveGrid(exchange);
    bar.KeepAlive();
    importer_->SetGridOutFile(exchange);
    bar.Step(1);
    const int rowsBefore = raw_.Rows();
    std::int32_t importerMode = mode;
    const bool read = importer_->LoadFile(source, importerMode);
    bar.Step(2);
    const std::string warnings = importer_->Warnings();
    Log(warnings);
    for (const std::string& line : vn::files::SplitLines(warnings))
        if (!vb::Trim(line).empty()) notes.push_back(line);
    if (!read) {
        // The importer has told the user why: a refused file's message (naming
        // the file and the line) is the one failure kept, not said twice.
        const std::string refusal = NamedForTheUser(importer_->Refusal(), source, file);
        failedFiles.push_back(file);
        failures.push_back(!refusal.empty() ? refusal
                                            : "The file " + file +
                                                  " was not imported: the importer could not read it (mode " +
                                                  std::to_string(mode) + ")");
        Log("\r\n" + failures.back());
        return false;
    }
    vn::grid::Grid loaded;
    if (!importer_->TakeOutputGrid(loaded)) {
        Fail(file, "the importer's result " + exchange + " could not be read");
        return false;
    }
    bar.Step(3);
    if (SurveyRowsFrom(loaded, rowsBefore) == 0 && mode == VN5::kGpsLineDataMode) {
        // A conversion, not a read: done, told, and nothing for the raw grid.
        notes.push_back(file + " was converted: its Dwy line file and log are written beside it (\"" +
                        Qivutils::GetFileTitle(file) + ".dat\", \"" + Qivutils::GetFileTitle(file) +
                        ".log\"); it holds no survey rows to import");
        Log("\r\n" + notes.back());
        return false;
    }
    if (SurveyRowsFrom(loaded, rowsBefore) == 0) {
        // Where the reader named lines, the file is its format with every
        // record left out (decimal commas, say): those lines say why.
        const bool named = !vb::Trim(warnings).empty() ||
                           std::any_of(notes.begin(), notes.end(), [&](const std::string& note) {
                               return note.starts_with(file + " line ");
                           });
        Fail(file, "no survey data was found in it (no set-up, observation or point was read): " +
                       std::string(named ? "every record of it was left out, as the lines named say"
                                         : "it is not in the format its extension gives") +
                       " (mode " + std::to_string(mode) + ")");
        return false;
    }
    if (source != file)
        NameDataGroup(loaded, rowsBefore, Qivutils::GetFileName(source), Qivutils::GetFileName(file));
    raw_.VSFlexgrid().TakeContentsOf(std::move(loaded));
    kept.Drop();
    return true;
}

void frmImport::Fail(const std::string& file, const std::string& why, Shown shown) {
    failedFiles.push_back(file);
    std::string text = "The file " + file + " was not imported: " + why;
    failures.push_back(text);
    Log("\r\n" + text);
    if (shown == Shown::Now) VN5::ShowMessage(text, vb::OKOnly + vb::Exclamation, vn::kProgramTitle);
}

void frmImport::Log(const std::string& text) {
    if (text.empty()) return;
    txtMessages += text;
    if (host_.logChanged) host_.logChanged(txtMessages);
}

void frmImport::GridFormatting() {
    vn::Guarded("GridFormatting", 1602, [&] {
        std::string order = VN5::VN5GetINI("RAWDATADISPLAY", "ColumnOrder");
        if (order.empty()) order = kDefaultColumnOrder;
        // The listed columns follow the kind column in the list's order, the others
        // after them in their own order. Only a column not yet in its place is
        // moved: each move walks every row, and the importer mostly writes the
        // columns in this order already.
        int place = 1;
        for (const std::string& key : Qivutils::SplitFields(order, ',')) {
            const int col = key.empty() ? -1 : raw_.Columns().Index(key);
            if (col <= 0 || col < place) continue; // absent, the kind column, or placed already
            if (col != place) raw_.Columns().SetPosition(col, place);
            ++place;
        }
        for (int col = 1; col < raw_.Cols(); ++col)
            raw_.SetTextMatrix(0, col, TitleOf(raw_.Columns().Key(col)));
        if (raw_.Columns().Index(kCoordinatesKey) < 0) {
            raw_.SetCols(raw_.Cols() + 1);
            raw_.Columns().SetKey(raw_.Cols() - 1, kCoordinatesKey);
            raw_.SetTextMatrix(0, raw_.Cols() - 1, "Coords");
        }
    });
}

} // namespace vn::exchange
