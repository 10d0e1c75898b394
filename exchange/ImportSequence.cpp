#include "ImportSequence.h"

#include "ExportFormats.h"
#include "ImportCommandText.h"
#include "core/AppFolders.h"
#include "core/AppGlobals.h"
#include "core/CommandKeywordTable.h"
#include "core/Messages.h"
#include "core/ProgramSettings.h"
#include "core/ProgressSteps.h"
#include "core/QivFiles.h"
#include "core/QivText.h"
#include "core/SettingsStore.h"
#include "core/SharedUtils.h"
#include "core/TwipRect.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/hosts/CadEntitiesPort.h"
#include "core/hosts/CadSelectionPort.h"
#include "core/hosts/CadViewsPort.h"
#include "core/hosts/ShellServices.h"
#include "frmImport.h"
#include "platform/grid/Grid.h"
#include "platform/profile/FileContents.h"
#include "survey/FeatureDefinition.h"
#include "survey/LibraryAdditions.h"
#include "survey/frmGrids.h"
#include "survey/frmGridsRawRows.h"
#include "survey/frmLib.h"
#include "survey/hosts/DrawingGeneration.h"
#include "survey/modMyGetFeature.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <numeric>
#include <set>
#include <vector>

namespace vn::exchange {

namespace fs = std::filesystem;

namespace {

// Why an import the user cancelled (the append question, the options) failed.
constexpr const char* kImportCancelled = "the import was cancelled; nothing was imported";

// Reprocess stages of the import.
// The field-code check moves the bar (and gives the window its turn) every so many rows.
constexpr int kRowsAStep = 512;
constexpr int kRecoordinate = 2;
constexpr int kRecoordinateAndRedraw = 10;
constexpr int kRedrawAll = 8;
constexpr int kRebuildSelectedFeatures = 20;
constexpr int kRawKindColumnWidth = 2000 / vn::kTwipsPerPixel; // the grid counts pixels

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    if (from.empty()) return text;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "\r\n") + line;
    return text;
}

constexpr long kImportRefused = 1597;
constexpr const char* kRawCopyFolder = "RawData.$$$";

// The import window's command text puts each file between double quotes, so a
// path that holds one would name another file: why it is refused, "" when it is not.
std::string QuotedPathRefusal(const std::string& path) {
    if (path.find('"') == std::string::npos) return {};
    return "The file " + path + " cannot be imported: its name holds a double quote (\")";
}

void RefuseQuotedPath(const std::string& path) {
    if (const std::string why = QuotedPathRefusal(path); !why.empty()) vn::Raise(kImportRefused, why);
}

// Why a named file cannot be imported at all, "" when it can be read.
std::string UnreadableFile(const std::string& path) {
    const std::string why = vn::files::WhyUnreadable(Qivutils::ResolveFileName(path));
    return why.empty() ? why : "The file " + path + " was not imported: " + why;
}

bool Asks(const std::string& question, const std::string& title = vn::kProgramTitle) {
    return VN5::ShowMessage(question, vb::YesNo, title) == vb::Yes;
}

std::string LibraryInFolder(const std::string& folder, const std::string& title) {
    const std::string path = Qivutils::ResolveFileName(folder + "/" + title + ".LIB");
    return Qivutils::FileHasData(path) ? path : std::string();
}

// The only ".LIB" file of a folder (any case), "" when there are none or several.
std::string OnlyLibraryIn(const std::string& folder) {
    std::string found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? "." : folder, ec)) {
        std::string extension = entry.path().extension().string();
        for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (extension != ".LIB") continue;
        if (!found.empty()) return {};
        found = entry.path().string();
    }
    return found;
}

// The names of the files in a folder (none when it is missing).
std::set<std::string> FilesIn(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        names.insert(entry.path().filename().string());
    return names;
}

} // namespace

// The folder an import into a new project reads in: beside the work folder
// (a close empties the work folder), made empty, and removed with what is left.
struct ImportSequence::StagingFolder {
    explicit StagingFolder(bool wanted) {
        if (!wanted) return;
        path = vn::App().strWorkFolder + ".import";
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
        std::filesystem::create_directories(path, ignored);
    }
    ~StagingFolder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;
    std::string path;
};

namespace {

// The import window's copies of a folder moved into another's "RawData.$$$".
void MoveCopies(const std::string& from, const std::string& to) {
    if (from.empty()) return;
    const std::filesystem::path source = std::filesystem::path(from) / kRawCopyFolder;
    const std::filesystem::path target = std::filesystem::path(to) / kRawCopyFolder;
    std::error_code ec;
    std::filesystem::create_directories(target, ec);
    for (const auto& entry : std::filesystem::directory_iterator(source, ec)) {
        std::error_code moved;
        std::filesystem::rename(entry.path(), target / entry.path().filename(), moved);
        if (moved)
            std::filesystem::copy(entry.path(), target / entry.path().filename(),
                                  std::filesystem::copy_options::overwrite_existing |
                                      std::filesystem::copy_options::recursive,
                                  moved);
    }
}

} // namespace

ImportSequence::ImportSequence(frmGrids& grids, ImportSequenceHost host, ImportDrawingPorts drawing)
    : grids_(grids), host_(std::move(host)), drawing_(drawing) {}

void ImportSequence::Feedback(const std::string& text) {
    if (ShellServices* shell = vn::App().pShell) shell->AddFeedBack(text);
}

void ImportSequence::CommandLine(const std::string& text) {
    if (ShellServices* shell = vn::App().pShell) shell->SetCommandLine(text);
}

ImportSequence::Target ImportSequence::AskAppend() {
    CadSelectionPort* selection = drawing_.selection;
    if (!selection || std::atol(selection->GetSelectionInfo("TOTALCOUNT").c_str()) <= 0)
        return Target::Append;
    const int answer =
        VN5::ShowMessage("Append Import To Current Project", vb::YesNoCancel, vn::kProgramTitle);
    if (answer == vb::Cancel) return Target::Cancelled;
    return answer == vb::No ? Target::NewProject : Target::Append;
}

// A file the user could not import is the file's fault: the command is
// refused with the reasons (the user has been told them), never passed off as
// the program's error.
void ImportSequence::ImportSurvey(const std::string& path, bool asNewProject) {
    // A named file that cannot be read fails at once, before any question (a
    // path holding a double quote is refused by the import with its own reason).
    const bool named = !path.empty() && QuotedPathRefusal(path).empty();
    if (const std::string why = named ? UnreadableFile(path) : std::string(); !why.empty()) {
        VN5::ShowMessage(why, vb::OKOnly + vb::Exclamation, vn::kProgramTitle);
        throw vn::CommandRefused(kImportRefused, why, "ImportSurvey");
    }
    const std::string refused =
        vn::Guarded("ImportSurvey", kImportRefused, [&] { return Import(path, asNewProject); });
    if (!refused.empty()) throw vn::CommandRefused(kImportRefused, refused, "ImportSurvey");
}

// The import reads into the open project's raw grid. A file that brought
// nothing in leaves that grid as it was (columns, widths and all). For a new
// project the old grid is put back before the new project starts (so the
// close's save question sees the project as it was), and the new project
// takes the imported rows only: nothing the user had goes until the file has
// been read.
// The import window copies each file it reads into "RawData.$$$" beside its
// grid file. For a new project it works in a folder beside the work folder, so
// that the open project (and its archive, should the close save it) keeps only
// its own copies; the copies move into the new project once it has started.
bool ImportSequence::StartNewProjectWith(const vn::grid::Grid& before, int rowsBefore,
                                         const std::string& staging) {
    OrlithGrid& raw = grids_.gridRAW;
    vn::grid::Grid imported = raw.VSFlexgrid();
    vn::grid::Grid restored = before;
    raw.VSFlexgrid().TakeContentsOf(std::move(restored));
    if (!NewSurvey()) return false;
    std::vector<int> old(static_cast<std::size_t>(std::max(rowsBefore - 1, 0)));
    std::iota(old.begin(), old.end(), 1);
    imported.RemoveItems(old); // in one pass, not the imported rows moved up once for each
    raw.VSFlexgrid().TakeContentsOf(std::move(imported));
    raw.Columns().SetWidth(0, kRawKindColumnWidth);
    MoveCopies(staging, vn::App().strWorkFolder);
    return true;
}

std::string ImportSequence::Import(const std::string& path, bool asNewProject) {
    if (std::string why = QuotedPathRefusal(path); !why.empty()) {
        VN5::ShowMessage(why, vb::OKOnly + vb::Exclamation, vn::kProgramTitle);
        return why;
    }
    const Target target = asNewProject ? Target::NewProject : AskAppend();
    if (target == Target::Cancelled) return kImportCancelled;
    if (VN5::VN5GetINI("ImportSettings", "HideDialog") != "1" && host_.showImportOptions &&
        !host_.showImportOptions())
        return kImportCancelled;
    OrlithGrid& raw = grids_.gridRAW;
    const vn::grid::Grid before = raw.VSFlexgrid();
    const std::string rawFileBefore = vn::App().ProjectSettings.strRawFile;
    const bool fixStations = VN5::VN5GetINI("importsettings", "bFixStations") == "1";
    if (fixStations && target == Target::Append) grids_.FixStations(1);
    // The window drops trailing empty rows before it reads: the rows the
    // project had are counted without them.
    TidyRawGrid(raw);
    int rowsBefore = raw.Rows();
    // The stages below: read, codes checked, computed, drawn.
    const vn::ProgressSteps bar("Importing " + path, 4);
    const StagingFolder staging(target == Target::NewProject);
    const std::set<std::string> copiesBefore = FilesIn(fs::path(vn::App().strWorkFolder) / kRawCopyFolder);
    const bool windowRan = LoadRaw(path, staging.path.empty() ? vn::App().strWorkFolder : staging.path);
    bar.Step(1);
    const std::vector<std::string> failures =
        host_.importFailures ? host_.importFailures() : std::vector<std::string>();
    if (host_.importNotes)
        for (const std::string& note : host_.importNotes()) Feedback(note);
    if (raw.Rows() == rowsBefore) {
        // Nothing came in: the grid goes back as it was; files that could not
        // be read fail the command (the user was told why), and so does a
        // choice that chose no file.
        vn::grid::Grid restored = before;
        raw.VSFlexgrid().TakeContentsOf(std::move(restored));
        vn::App().ProjectSettings.strRawFile = rawFileBefore;
        if (path.empty() && !windowRan && failures.empty()) return "no file was chosen; nothing was imported";
        return JoinLines(failures);
    }
    if (target == Target::NewProject) {
        if (!StartNewProjectWith(before, rowsBefore, staging.path)) return {};
        vn::App().ProjectSettings.strRawFile = path;
        rowsBefore = 1;
    }
    // A step that fails from here on (the computations refusing the project's
    // tolerance file, say) takes the imported rows back: a failed import leaves
    // the project as it was, never half its work.
    vn::grid::Grid rawBefore = before;
    if (target == Target::NewProject) {
        rawBefore = raw.VSFlexgrid();
        rawBefore.SetRows(rawBefore.FixedRows());
    }
    const vn::grid::Grid featuresBefore = grids_.gridFeat.VSFlexgrid();
    const std::uint64_t featuresStamp = grids_.gridFeat.VSFlexgrid().ChangeCount();
    try {
        return Process(path, rowsBefore, fixStations, failures, bar);
    } catch (...) {
        // The copies the read made go too, so that a later reprocess never reads
        // them (a new project has only this import's).
        const fs::path copies = fs::path(vn::App().strWorkFolder) / kRawCopyFolder;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(copies, ec))
            if (target == Target::NewProject || !copiesBefore.count(entry.path().filename().string()))
                fs::remove(entry.path(), ec);
        raw.VSFlexgrid().TakeContentsOf(std::move(rawBefore));
        if (grids_.gridFeat.VSFlexgrid().ChangeCount() != featuresStamp) {
            vn::grid::Grid features = featuresBefore;
            grids_.gridFeat.VSFlexgrid().TakeContentsOf(std::move(features));
        }
        if (target == Target::Append) vn::App().ProjectSettings.strRawFile = rawFileBefore;
        Feedback("The import failed: the rows it read were taken back");
        throw;
    }
}

// What follows the read: the codes, the computations, the features and the drawing.
std::string ImportSequence::Process(const std::string& path, int rowsBefore, bool fixStations,
                                    const std::vector<std::string>& failures, const vn::ProgressSteps& bar) {
    OrlithGrid& raw = grids_.gridRAW;
    for (const std::string& failure : failures) Feedback(failure);
    if (host_.commandLog) host_.commandLog("Data Imported by " + VN5::userID() + " (" + path + ")");
    if (host_.reloadRecentFiles) host_.reloadRecentFiles();
    if (raw.Rows() > 1) {
        const std::string name = raw.RowOutlineLevel(1) == 1 ? raw.TextMatrix(1, 1) : path;
        if (!name.empty() && rowsBefore < 2) DemoSwapLibrary(name);
    }
    grids_.LookForControlShots();
    if (!AddUnknownCodes(rowsBefore)) {
        // The rows stay imported; their codes were not taken into the library.
        Feedback("Import stopped: the unrecognised field codes were not added to the library. The rows are "
                 "imported without features or drawing; \"comps\" computes the control and builds them");
        return {};
    }
    bar.Step(2);
    if (!Compute()) {
        // The rows stay imported; no shot is placed from stations the user did not accept.
        Feedback("Import stopped: the computations were cancelled. The rows are imported without "
                 "features or drawing; \"comps\" computes the control");
        return {};
    }
    bar.Step(3);
    grids_.SetFieldorder();
    if (host_.showTab) host_.showTab(0);
    const bool noSetup = raw.FindRow(vn::grid::GridValue(std::string(kKindSetup)), 0, 0) < 1;
    if (noSetup && raw.Rows() >= kProcessAsCADRows) {
        // The rows stay as they came (ids, codes, data group): the feature
        // tree is built from the new rows once, and the drawing is drawn from
        // those features, so that it belongs to them and a rebuild draws the same.
        Reprocess(kRecoordinate);
        Feedback("Building features for " + std::to_string(raw.Rows() - rowsBefore) + " rows");
        for (int row = 1; row < raw.Rows(); ++row) raw.SetIsSelected(row, row >= rowsBefore);
        grids_.CreateFeatureGrid(false);
        ProcessAsCAD(rowsBefore);
    } else {
        BuildFeaturesAndDrawing(rowsBefore, fixStations);
    }
    bar.Step(4);
    NameShotsWithoutCoordinates(rowsBefore);
    if (drawing_.views) drawing_.views->ZoomFactor(-1);
    if (host_.showTab) host_.showTab(1);
    Feedback("Import Complete!");
    if (host_.focusCommandLine) host_.focusCommandLine();
    return std::string();
}

void ImportSequence::NameShotsWithoutCoordinates(int firstNewRow) {
    const OrlithGrid& raw = grids_.gridRAW;
    const int idCol = raw.Columns().Index("5"), xyzCol = raw.Columns().Index("373839");
    if (idCol < 0 || xyzCol < 0) return;
    constexpr int kMostNamed = 10;
    int count = 0;
    std::string named;
    for (int row = std::max(firstNewRow, 1); row < raw.Rows(); ++row) {
        if (!RawRows::IsShot(raw, row, false) || HasPlanPosition(raw.VSFlexgrid().TextView(row, xyzCol)))
            continue;
        if (++count <= kMostNamed) named += (count > 1 ? ", " : "") + raw.TextMatrix(row, idCol);
    }
    if (count == 0) return;
    if (count > kMostNamed) named += ", ...";
    Feedback(
        std::to_string(count) + (count == 1 ? " shot" : " shots") +
        " of the file left without coordinates (neither its observations nor its coordinates place them): " +
        named);
}

// The field-code check; false when the user declined to add the unknown codes.
bool ImportSequence::AddUnknownCodes(int firstNewRow) {
    std::string list = ParseFieldCodes();
    if (firstNewRow > 1 && FirstShotTakesUnknownSpot(firstNewRow) && list.find(",SPOT,") == std::string::npos)
        list = (list.empty() ? "," : list) + "SPOT,";
    if (list.empty()) {
        CodeFirstShot(firstNewRow);
        return true;
    }
    const std::string shown = list.substr(1); // without its first comma: "KB3,TREE,"
    if (!vn::App().bTestSuite && !Asks("The following Field Codes were not recognized:\r\n\r\n" + shown +
                                           "\r\n\r\nAdd to Library and continue?",
                                       "Unrecognised Field Codes"))
        return false;
    if (host_.commandLog) host_.commandLog("Unrecognised Field Codes (" + shown + ")");
    AddDefaultSectionsForUnknownCodes(list);
    // A file without a code column gives the raw grid none: the first shot's
    // code ("SPOT") needs one to be written in.
    if (list.find(",SPOT,") != std::string::npos) grids_.rcol("4", true);
    CodeFirstShot(firstNewRow);
    return true;
}

void ImportSequence::CodeFirstShot(int from) {
    OrlithGrid& raw = grids_.gridRAW;
    for (int row = std::max(from, 1); row < raw.Rows(); ++row) {
        if (!RawRows::IsShot(raw, row, false)) continue;
        // A file without a code column gives the raw grid none: made here.
        const int codeCol = grids_.rcol("4", true);
        if (codeCol <= 0 || !raw.VSFlexgrid().TextView(row, codeCol).empty()) return;
        std::string first = grids_.Library().GetFieldCodeList("1STPT");
        if (first.empty()) first = "SPOT";
        raw.SetTextMatrix(row, codeCol, first);
        const int idCol = raw.Columns().Index("5");
        const std::string id = idCol > 0 ? raw.TextMatrix(row, idCol) : std::string();
        Feedback("The first shot" + (id.empty() ? std::string() : " " + id) + " has no code: it takes " +
                 first + (first == "SPOT" ? "" : ", the library's first point code") +
                 ", and the shots after it without a code take the same");
        return;
    }
}

// The computations, without their window; without the computations (not in
// this program yet) the control stays as it came, and the feedback says so.
// False when the user cancelled the computations of the file's control.
bool ImportSequence::Compute() {
    const OrlithGrid& raw = grids_.gridRAW;
    const bool control = raw.FindRow(vn::grid::GridValue(std::string(kKindSetup)), 0, 0) >= 0 ||
                         raw.FindRow(vn::grid::GridValue(std::string(kKindLevel)), 0, 0) >= 0;
    if (control && !grids_.HasComputations()) {
        Feedback("The control was not computed: the survey computations are not available");
        return true;
    }
    return grids_.ExternalComps(false) || !control;
}

void ImportSequence::BuildFeaturesAndDrawing(int firstNewRow, bool fixStations) {
    OrlithGrid& raw = grids_.gridRAW;
    for (int row = 1; row < raw.Rows(); ++row) raw.SetIsSelected(row, row >= firstNewRow);
    if (!fixStations) {
        grids_.CreateFeatureGrid(false);
        for (int row = 1; row < raw.Rows(); ++row) raw.SetIsSelected(row, true);
        Reprocess(kRecoordinateAndRedraw);
    } else {
        bool selectedOnly = true;
        grids_.Shots().CoordinateShotsNow(0, selectedOnly);
        Reprocess(kRebuildSelectedFeatures);
    }
}

bool ImportSequence::NewSurvey() {
    return host_.newSurvey ? host_.newSurvey() : true;
}

void ImportSequence::ShowTab(int tab) {
    if (host_.showTab) host_.showTab(tab);
}

void ImportSequence::Reprocess(int stages) {
    DrawingGeneration* drawing = grids_.Drawing();
    if (!drawing) {
        Feedback("The survey was not drawn: drawing generation is not available");
        return;
    }
    ReprocessStage stage;
    drawing->Reprocess(stages, stage);
}

bool ImportSequence::ExternalLoadRaw(const std::string& path) {
    return LoadRaw(path, vn::App().strWorkFolder);
}

bool ImportSequence::LoadRaw(const std::string& path, const std::string& folder) {
    return vn::Guarded("ExternalLoadRaw", 1587, [&] {
        RefuseQuotedPath(path);
        Feedback("Importing " + path + "...");
        vn::App().ProjectSettings.strRawFile = path;
        const std::string gridFile = folder + "/RAW.GRD";
        TidyRawGrid(grids_.gridRAW);
        grids_.gridRAW.SaveGrid(gridFile);
        const int rowsBefore = grids_.gridRAW.Rows();
        const auto now = [this] { return host_.now ? host_.now() : std::chrono::steady_clock::now(); };
        const auto started = now();
        const bool ran =
            host_.startImportWindow && host_.startImportWindow(ShellImportCommand(gridFile, path));
        if (!ran) return false;
        // Rows that came in are an import; a file refused or not found is not.
        const bool imported = grids_.gridRAW.Rows() > rowsBefore;
        vn::settings::LoadSettings();
        grids_.gridRAW.Columns().SetWidth(0, kRawKindColumnWidth);
        // The point column holds each data group's file name: wide enough to read it.
        if (const int point = grids_.gridRAW.Columns().Index("5"); imported && point > 0)
            grids_.gridRAW.Columns().AutoSize(point, point);
        grids_.SetFieldorder();
        const double waited = host_.secondsWaitingForUser ? host_.secondsWaitingForUser() : 0.0;
        const double seconds = std::max(0.0, std::chrono::duration<double>(now() - started).count() - waited);
        char elapsed[32];
        std::snprintf(elapsed, sizeof elapsed, "%.3f", seconds);
        if (imported) Feedback(std::string("Imported in ") + elapsed + "secs !");
        return true;
    });
}

std::string ImportSequence::ParseFieldCodes() {
    return vn::Guarded("ParseFieldCodes", 1553, [&] {
        frmLib& lib = grids_.Library();
        std::string separator = lib.globals.txtSep;
        if (separator.empty()) separator = lib.GetLibGlobal(GlobalSeparator);
        const OrlithGrid& raw = grids_.gridRAW;
        const int codeCol = raw.Columns().Index("4"), pointCol = raw.Columns().Index("5");
        std::string list = ",";
        std::vector<std::string> warningOrder;
        std::map<std::string, std::string> warningPoints;
        std::string previous;
        bool havePrevious = false;
        const vn::ProgressSteps bar("Checking the field codes", raw.Rows());
        for (int row = 1; codeCol > 0 && row < raw.Rows(); ++row) {
            if (row % kRowsAStep == 0) bar.Step(row);
            if (!grids_.isRAWaXYZrow(row)) continue;
            const std::string codes = ReplaceAll(raw.TextMatrix(row, codeCol), separator, ",");
            if (havePrevious && codes == previous) continue;
            previous = codes;
            havePrevious = true;
            for (std::string code : Qivutils::SplitFields(codes, ',')) {
                if (code.empty()) continue;
                FeatureDefinition definition;
                modMyGetFeature::ResetFeature(definition);
                const std::string original = code;
                if (modMyGetFeature::MyGetFeature(lib.Table(), code, definition)) continue;
                if (list.find("," + original + ",") == std::string::npos) list += original + ",";
                const std::string point = pointCol > 0 ? raw.TextMatrix(row, pointCol) : std::string();
                for (const std::string& warning : Qivutils::SplitFields(definition.Warnings, ',')) {
                    if (warning.empty()) continue;
                    auto [entry, isNew] = warningPoints.try_emplace(warning, point);
                    if (isNew)
                        warningOrder.push_back(warning);
                    else
                        entry->second += "," + point;
                }
            }
        }
        // The first shot without a code takes the library's first point code, or
        // "SPOT" where the library has none: that code is asked for like any other
        // the library does not know, so that shots without codes (a coordinate
        // list without a code column) become points of the survey.
        if (FirstShotTakesUnknownSpot() && list.find(",SPOT,") == std::string::npos) list += "SPOT,";
        if (!warningOrder.empty()) {
            std::string text = "WARNINGS\r\n";
            for (const std::string& warning : warningOrder)
                text += "\r\n\"" + warning + "\" At Point: " + warningPoints[warning];
            VN5::ShowMessage(text, vb::OKOnly, vn::kProgramTitle);
        }
        return list == "," ? std::string() : list;
    });
}

bool ImportSequence::FirstShotTakesUnknownSpot(int from) {
    const OrlithGrid& raw = grids_.gridRAW;
    const int codeCol = raw.Columns().Index("4");
    for (int row = std::max(from, 1); row < raw.Rows(); ++row) {
        if (!RawRows::IsShot(raw, row, false)) continue;
        if (codeCol > 0 && !raw.VSFlexgrid().TextView(row, codeCol).empty()) return false;
        frmLib& lib = grids_.Library();
        return lib.GetFieldCodeList("1STPT").empty() && !survey::IsKnownFieldCode(lib, "SPOT");
    }
    return false;
}

void ImportSequence::AddDefaultSectionsForUnknownCodes(const std::string& list) {
    survey::AddDefaultFeatures(grids_.Library(), Qivutils::SplitFields(list, ','));
}

void ImportSequence::DemoSwapLibrary(const std::string& name) {
    vn::Guarded("DemoSwapLibrary", 1589, [&] {
        if (vn::App().bTestSuite) return;
        const std::string title = Qivutils::GetFileTitle(name);
        const vn::AppGlobals& app = vn::App();
        std::string library = LibraryInFolder(Qivutils::GetFolder(app.ProjectSettings.strMasterLib), title);
        for (const std::string& folder : vn::LibraryFolders(app.strMyData))
            if (library.empty()) library = LibraryInFolder(folder, title);
        const std::string firstFile = grids_.gridRAW.Rows() > 1
                                          ? grids_.gridRAW.Cell(vn::grid::CellSetting::Data, 1, 0).Text()
                                          : std::string();
        if (library.empty() && !firstFile.empty()) {
            const std::string twin =
                Qivutils::GetFolder(firstFile) + "/" + Qivutils::GetFileTitle(firstFile) + ".LIB";
            library = LibraryInFolder(Qivutils::GetFolder(twin), Qivutils::GetFileTitle(twin));
            if (library.empty()) library = OnlyLibraryIn(Qivutils::GetFolder(firstFile));
        }
        if (library.empty()) return;
        if (!Asks("Load '" + Qivutils::GetFileTitle(library) + "' Library")) return;
        SwapLibrary(library);
        const std::string tolerance = Qivutils::ResolveFileName(
            Qivutils::GetFolder(app.ProjectSettings.strMasterTol) + "/" + title + ".tol");
        if (!Qivutils::FileHasData(tolerance)) return;
        if (vb::EqualsNoCase(Qivutils::GetFileTitle(tolerance),
                             Qivutils::GetFileTitle(app.ProjectSettings.strMasterTol)))
            return;
        if (!Asks("Load '" + title + "' Computations Tolerances")) return;
        vn::App().ProjectSettings.strMasterTol = tolerance;
        Qivutils::CopyFiles(tolerance, app.strWorkFolder + "/LOCALCOPY.tol");
    });
}

void ImportSequence::SwapLibrary(const std::string& file) {
    if (!Qivutils::FileHasData(file)) return;
    vn::AppGlobals& app = vn::App();
    app.ProjectSettings.strMasterLib = file;
    const std::string copy =
        app.strLocalLib.empty() ? app.strWorkFolder + "/" + kLocalLibName : app.strLocalLib;
    Qivutils::CopyFiles(file, copy);
    grids_.Library().Reset();
}

void ImportSequence::ProcessAsCAD(int firstRow) {
    vn::Guarded("ProcessAsCAD", 1606, [&] {
        // Every point and string is drawn by the survey drawing from its feature
        // (the feature owns its entities: the survey's removal takes them, a
        // rebuild draws them again the same); the shots are already coordinated.
        const std::string total = std::to_string(std::max(grids_.gridRAW.Rows() - std::max(firstRow, 1), 0));
        CommandLine("Drawing " + total + " rows");
        Reprocess(kRedrawAll);
        // The progress leaves the command line, so the next typed command runs alone.
        CommandLine("");
        Feedback("Drew " + total + " rows");
        if (drawing_.views) drawing_.views->ZoomFactor(-1);
    });
}

} // namespace vn::exchange
