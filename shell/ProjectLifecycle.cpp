#include "ProjectLifecycle.h"

#include "CommandLog.h"
#include "DrawingRead.h"
#include "FileDialogKinds.h"
#include "ProjectMerge.h"
#include "RecentFiles.h"
#include "VersionStamp.h"
#include "WorkFolders.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/ProgramSettings.h"
#include "core/ProgressSteps.h"
#include "core/ProjectArchive.h"
#include "core/ProjectFileNames.h"
#include "core/QivFiles.h"
#include "core/SettingsStore.h"
#include "core/SharedUtils.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/hosts/CADctrl.h"
#include "core/hosts/ShellServices.h"
#include "frmAlpha.h"
#include "frmStatus.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/DrawingFiles.h"
#include "platform/cadengine/ReadProgress.h"
#include "platform/grid/Grid.h"
#include "platform/headless/AnswerQueue.h"
#include "platform/profile/FileContents.h"
#include "survey/ModelPointNumbers.h"
#include "survey/frmGrids.h"
#include "survey/frmGridsWindow.h"
#include "survey/frmLib.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <stdexcept>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// The project's own files in the work folder: those the save writes from the
// grids and the drawing, and those a tool's temporary save keeps aside, are
// the one list of core/ProjectFileNames.h.
using vn::project::SavedFile;
using vn::project::SavedPart;
const std::string kRawTemp(vn::project::kRawAsideFile);
const std::string kDrawingTemp(vn::project::kDrawingAsideFile);
constexpr const char* kSurfaceModel = "Surface1.TRI";
constexpr double kDefaultPrintScale = 500;

// The extension of the file name, upper-cased, without the dot ("" when none).
// Only the name counts: a folder called "site.dwg" says nothing of its files.
std::string ExtensionOf(const std::string& path) {
    const std::string name = Qivutils::GetFileName(path);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : vb::UCase(name.substr(dot + 1));
}

bool IsDrawingExtension(const std::string& extension) {
    return extension == "DXF" || extension == "DWG" || extension == "VDF" || extension == "DGN";
}

// Why a file to open holds nothing to open: "File not found" for a missing
// one, otherwise what it is (empty, a folder, not readable).
std::string NotOpenedMessage(const std::string& path) {
    const std::string why = vn::files::WhyUnreadable(Qivutils::ResolveFileName(path));
    if (why.empty() || why == "the file was not found") return "File not found\r\n" + path;
    return "Cannot open " + path + ": " + why;
}

// A file's present content as far as a replacement goes: the helper renames a
// new file over the old one, so a write changes the inode or the time.
struct FileStamp {
    bool exists = false;
    ino_t inode = 0;
    std::int64_t modified = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const std::string& path) {
    struct stat info {};
    if (::stat(Qivutils::NativePath(path).c_str(), &info) != 0) return {};
    return {true, info.st_ino, std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

bool IsOpenKindWord(const std::string& text) {
    for (const char* kind : {"SYMBOLS", "LINESTYLES", "TITLEBLOCKS", "DWG", "DGN"})
        if (text == kind) return true;
    return false;
}

bool DrawingHasEntities(CADctrl& cad) {
    CADDocument* document = cad.GetVD();
    cadengine::Document* engine = document ? document->Engine() : nullptr;
    return engine && engine->Model().entities.Count() > 0;
}

// The grid a saved file holds, and its place among the grids read from an archive.
OrlithGrid& SavedGrid(frmGrids& grids, SavedPart part) {
    return part == SavedPart::RawGrid       ? grids.gridRAW
           : part == SavedPart::FeatureGrid ? grids.gridFeat
                                            : grids.gridDepends;
}

std::size_t GridIndex(SavedPart part) {
    return static_cast<std::size_t>(part);
}

std::string WorkFile(std::string_view name) {
    return vn::App().strWorkFolder + "/" + std::string(name);
}

// The program's temporary folder, where the rescue and undo archives lie: a
// project there is no file of the user's (a full close deletes it).
bool InTemporaryFolder(const std::string& path) {
    return fs::path(path).parent_path() == fs::path(vn::App().strWorkFolder).parent_path();
}

// The file of that name in the folder, found in any letter case ("RAW.GRD" or
// "raw.grd"); the name as given when there is none.
std::string MemberIn(const std::string& folder, const std::string& name) {
    return Qivutils::ResolveFileName(folder + "/" + name);
}

// A reader's reason without the scratch folder the member was unpacked into:
// the user knows the archive and the member, not the machine's temp path.
std::string MemberReason(const std::exception& failure, const std::string& folder) {
    std::string text = failure.what();
    const std::string prefix = folder + "/";
    for (std::size_t at; (at = text.find(prefix)) != std::string::npos;) text.erase(at, prefix.size());
    return text;
}

// A grid file of the project read whole; a failure names the archive and member.
vn::grid::Grid ReadGrid(const std::string& folder, const std::string& member, const std::string& archive) {
    const std::string path = MemberIn(folder, member);
    if (!fs::exists(path)) throw std::runtime_error(archive + ": the member " + member + " is missing");
    vn::grid::Grid grid;
    try {
        grid.LoadGrid(path);
    } catch (const std::exception& failure) {
        throw std::runtime_error(archive + ": the member " + member +
                                 " cannot be read: " + MemberReason(failure, folder));
    }
    return grid;
}

// The project's library copy, when it has one, must read as a library.
void CheckLibraryCopy(const std::string& folder, const std::string& archive) {
    const std::string library = MemberIn(folder, vn::project::kLibraryCopyFile);
    if (!fs::exists(library)) return;
    try {
        ReadLibraryFile(library);
    } catch (const std::exception& failure) {
        throw std::runtime_error(archive + ": the member " + vn::project::kLibraryCopyFile +
                                 " cannot be read: " + MemberReason(failure, folder));
    }
}

void MoveContents(const std::string& from, const std::string& to) {
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
        const fs::path target = fs::path(to) / entry.path().filename();
        std::error_code ec;
        if (entry.is_directory()) fs::remove_all(target, ec);
        fs::rename(entry.path(), target);
    }
    vn::shell::RemoveWorkFolder(from);
}

int CountFiles(const std::string& folder) {
    int count = 0;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder, ec))
        if (entry.is_regular_file(ec)) ++count;
    return count;
}

// A folder made for the length of an operation and removed with it.
class StagingFolder {
public:
    StagingFolder() : path_(vn::shell::MakeWorkFolder(Qivutils::GetFolder(vn::App().strWorkFolder))) {}
    ~StagingFolder() { vn::shell::RemoveWorkFolder(path_); }
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

class FlagWhile {
public:
    explicit FlagWhile(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagWhile() { flag_ = false; }
    FlagWhile(const FlagWhile&) = delete;
    FlagWhile& operator=(const FlagWhile&) = delete;

private:
    bool& flag_;
};

} // namespace

ProjectLifecycle::ProjectLifecycle(frmAlpha& alpha, frmGrids& grids) : alpha_(alpha), grids_(grids) {}

cadengine::Document& ProjectLifecycle::Drawing() {
    CADDocument* document = alpha_.CAD().GetVD();
    cadengine::Document* engine = document ? document->Engine() : nullptr;
    if (!engine) throw std::runtime_error("the drawing control has no document");
    return *engine;
}

// ---- closing and new projects ----------------------------------------------

// The library and save questions; false on Cancel.
bool ProjectLifecycle::ConfirmClose(const std::string& opening) {
    if (vn::Core().bLibraryChanged) {
        const int answer = VN5::ShowMessage(
            "Changes to the Library where made!\r\nCopy back to Master Library File?", vb::YesNoCancel);
        if (answer == vb::Cancel) return false;
        if (answer == vb::Yes) {
            std::string master = vn::App().ProjectSettings.strMasterLib;
            grids_.Library().SaveLibrary(false, master);
        }
    }
    // A project opened from a rescue archive is unsaved work from the start: it
    // lies only in the temporary folder. A revert asks no save question.
    const std::string current = vn::App().strProjectFile;
    const bool rescued = !reverting_ && ExtensionOf(current) == "VN5" && InTemporaryFolder(current);
    // Not keeping a rescued project lets the rescue archive of a session that
    // ended go with it; it would otherwise be offered at every start. Not when
    // that archive is what opens next: it is read after this question.
    const auto rescueDealtWith = [&] {
        std::error_code ec;
        if (!opening.empty() && fs::equivalent(Qivutils::ResolveFileName(opening), current, ec)) return;
        vn::shell::DiscardRescueLeftBehind(current, vn::App().strWorkFolder);
    };
    const bool holdsData = HoldsData();
    if (rescued && !holdsData) rescueDealtWith(); // nothing in it to keep
    // The commands now running (the close, new or open that closes the
    // project) change nothing yet: only those run before them count.
    const int commandsBefore = alpha_.iTotalCommandsRun - alpha_.CommandDepth;
    if (!holdsData || (commandsBefore <= 0 && !rescued) || alpha_.bInScript || vn::App().bTestSuite)
        return true;
    const int answer = VN5::ShowMessage("Do you want to Save ?", vb::YesNoCancel);
    if (answer == vb::Cancel) return false;
    if (answer == vb::No) rescueDealtWith();
    // A save that did not happen (the name was not given) keeps the project open.
    return answer != vb::Yes || SaveProject(NameToSaveUnder(), true);
}

// Survey rows count as much as the drawing: control imported into a new
// project is drawn only later, and closing must not lose it unasked.
bool ProjectLifecycle::HoldsData() {
    return DrawingHasEntities(alpha_.CAD()) || grids_.gridRAW.Rows() > 1 || grids_.gridFeat.Rows() > 1;
}

// A project saved or opened as an archive is saved to its own name; any other
// (a new project, a drawing or raw file opened, a rescue archive in the
// temporary folder, which a full close deletes) asks for one.
std::string ProjectLifecycle::NameToSaveUnder() {
    const std::string& current = vn::App().strProjectFile;
    if (ExtensionOf(current) != "VN5" || InTemporaryFolder(current)) return {};
    return current;
}

// Empties the work folder (never one outside a temporary folder); a full close
// also removes this program's rescue and undo archives.
void ProjectLifecycle::DiscardWorkFolder(bool fullClose) {
    const std::string& folder = vn::App().strWorkFolder;
    if (vb::UCase(folder).find("TEMP") == std::string::npos) return;
    VN5::FlushCommandLog(); // held entries belong to the log being discarded
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec))
        if (entry.path().filename().string().front() != '.') fs::remove_all(entry.path(), ec);
    if (!fullClose) return;
    fs::remove(vn::shell::RescueArchivePath(folder), ec);
    fs::remove(vn::shell::UndoArchivePath(folder), ec);
}

bool ProjectLifecycle::CloseSurvey(bool fullClose) {
    return vn::Guarded("CloseSurvey", 1465, [&] {
        if (!ConfirmClose()) return false;
        ReleaseProject(fullClose);
        return true;
    });
}

// Everything of the closed project goes, whatever replaces it (a new project,
// an archive or a drawing opened): its work folder's files, its surface model
// (a point deleted in the next project must not retriangulate it) and the
// windows that show its data.
void ProjectLifecycle::ReleaseProject(bool fullClose) {
    DiscardWorkFolder(fullClose);
    vn::App().ProjectSettings.ModelSettings.strModelFile.clear();
    if (projectClosed) projectClosed();
}

bool ProjectLifecycle::NewSurvey() {
    return vn::Guarded("NewSurvey", 1466, [&] {
        if (!CloseSurvey(false)) return false;
        StartNewProject(false);
        return true;
    });
}

// An empty project in the emptied work folder: grids, library and tolerance
// copies of the masters, settings, and (unless kept) a new drawing.
void ProjectLifecycle::StartNewProject(bool keepDrawing) {
    vn::AppGlobals& app = vn::App();
    grids_.NewGrids();
    // Emptied whole; a new project's undo history starts empty, so the grids
    // have nothing they could not undo.
    for (OrlithGrid* grid : {&grids_.gridDepends, &grids_.gridFeatDepends}) {
        grid->SetRows(0);
        grid->History().SetCannotUndo(false);
    }
    grids_.currentTab = 0;
    Qivutils::MakeFolder(app.strWorkFolder);
    app.strLocalLib = WorkFile(vn::project::kLibraryCopyFile);
    if (Qivutils::FileHasData(app.ProjectSettings.strMasterLib))
        Qivutils::CopyFiles(app.ProjectSettings.strMasterLib, app.strLocalLib);
    app.strLocalTol = WorkFile(vn::project::kToleranceCopyFile);
    if (Qivutils::FileHasData(app.ProjectSettings.strMasterTol))
        Qivutils::CopyFiles(app.ProjectSettings.strMasterTol, app.strLocalTol);
    app.ProjectSettings.strRawFile.clear();
    app.strProjectFile = app.strMyData + "/NEW.VN5";
    app.strProjectIni = WorkFile(vn::project::kSettingsFile);
    vn::settings::LoadSettings();
    app.ProjectSettings.ModelSettings.bTRI = false;
    app.ProjectSettings.ModelSettings.bCont = false;
    if (!keepDrawing) {
        alpha_.CAD().Files().newDWG(); // the settings' template drawing, when one is named
        if (drawingReplaced) drawingReplaced();
    }
    LoadLibraryCopy();
    grids_.SetFieldorder();
    RefreshGrids();
    ApplyPrintScale();
    alpha_.UpdateFormCaption();
    vn::Core().bLibraryChanged = false;
    VN5::QA("$$$NEW");
    VN5::QA("New Project Created by " + VN5::userID());
    alpha_.UpdateIconStatuses();
}

// The library window takes the project's copy of the master library. A master
// library that cannot be read is reported and the project starts with a new
// library instead; the master file itself is left alone.
void ProjectLifecycle::LoadLibraryCopy() {
    try {
        grids_.Library().Reset();
    } catch (const std::exception& failure) {
        vn::Err().Clear();
        VN5::ShowMessage("The feature library " + vn::App().ProjectSettings.strMasterLib +
                         " cannot be read (" + failure.what() +
                         ").\r\nThe project starts with a new library.");
        std::error_code ec;
        fs::remove(vn::App().strLocalLib, ec);
        grids_.Library().Reset();
    }
}

// The grid window shows the grids' new contents.
void ProjectLifecycle::RefreshGrids() {
    for (OrlithGrid* grid : {&grids_.gridRAW, &grids_.gridFeat, &grids_.gridDepends, &grids_.gridFeatDepends})
        grid->Screen().Refresh();
}

void ProjectLifecycle::ApplyPrintScale() {
    double scale = vb::Val(VN5::VN5GetINI("GENERAL", "PRINTSCALE"));
    if (scale <= 0) scale = kDefaultPrintScale;
    alpha_.CAD().PaperSpace().SetPrintingScale(scale);
}

// ---- opening ------------------------------------------------------------------

bool ProjectLifecycle::OpenProject(const std::string& requested) {
    return vn::Guarded("OpenProject", 1593, [&] {
        std::string path = requested;
        if (IsOpenKindWord(requested))
            path = alpha_.SelectFile(requested, true, requested);
        else if (requested.empty())
            path = alpha_.SelectFile("VN5", true, "VN5FILES");
        if (path.empty()) {
            alpha_.Status().AddFeedBack("Nothing was opened: no file was chosen");
            return false;
        }
        const std::string extension = ExtensionOf(path);
        if (extension == "VN5") return OpenVN5(path);
        if (IsDrawingExtension(extension))
            return OpenUserFile(path, [&] { return OpenDrawingProject(path); });
        return ImportUserFile(path);
    });
}

// A raw survey file opened as a project: it goes into a new project (the open
// one is closed, with its save question, once the file has brought rows in).
// The import tells the user which file it could not read and why, then fails
// with its own error number; that is the file's fault, so no program-error box
// follows.
bool ProjectLifecycle::ImportUserFile(const std::string& path) {
    constexpr long kImportRefused = 1597;
    try {
        if (importSurvey) importSurvey(path, true);
        return true;
    } catch (const vn::VnError& refused) {
        if (refused.number() != kImportRefused) throw;
        vn::Err().Clear();
        alpha_.Status().AddFeedBack("Import failed: " + refused.description());
        return false;
    }
}

// A file the user opens that cannot be read is the file's fault, not the
// program's: the user hears which file and what is wrong with it, and the open
// project stays as it was. The program's own faults still go to the error box.
bool ProjectLifecycle::OpenUserFile(const std::string& path, const std::function<bool()>& open) {
    try {
        return open();
    } catch (const std::runtime_error& fault) {
        const std::string what = fault.what();
        std::string note = "Open failed: " + what;
        vn::GetProgramLog().WriteLog(note);
        // The readers' faults name their file; the others get it named here.
        const std::string named = what.rfind(path, 0) == 0 ? what : path + ": " + what;
        VN5::ShowMessage("The file could not be opened:\r\n" + named);
        alpha_.Status().AddFeedBack(note);
        return false;
    }
}

bool ProjectLifecycle::OpenVN5(const std::string& requested) {
    return vn::Guarded("OpenVN5", 1636, [&] {
        const std::string path = requested.empty() ? alpha_.SelectFile("VN5", true, "VN5FILES") : requested;
        if (path.empty()) return false;
        if (!Qivutils::FileHasData(path)) {
            VN5::ShowMessage(NotOpenedMessage(path));
            return false;
        }
        alpha_.Status().AddFeedBack("Opening " + path);
        // What a killed save of this archive left beside it goes now, not at its next save.
        VN5::RemoveLeftoverSaves(Qivutils::ResolveFileName(path));
        if (!OpenUserFile(path, [&] { return OpenArchive(path); })) return false;
        FinishOpen(path);
        return true;
    });
}

// The open project is closed first (its save question answered): a save to
// the very archive being opened must be what is read. The archive is then
// unpacked and read beside the work folder; only when every grid and the
// drawing came out whole does it replace the open project, which a damaged
// archive leaves as it was.
bool ProjectLifecycle::OpenArchive(const std::string& path) {
    if (!ConfirmClose(path)) return false;
    StagingFolder staging;
    try {
        VN5::RestoreFolder(Qivutils::ResolveFileName(path), staging.path());
    } catch (const vn::VnError& refused) { // a damaged or foreign archive
        throw std::runtime_error(refused.description());
    }
    // Every file the save wrote from the grids and the drawing, read whole.
    std::array<vn::grid::Grid, 3> grids;
    for (const SavedFile& file : vn::project::SavedFromGridsAndDrawing()) {
        const std::string member(file.name);
        if (file.part != SavedPart::Drawing) {
            grids[GridIndex(file.part)] = ReadGrid(staging.path(), member, path);
            continue;
        }
        const std::string drawing = MemberIn(staging.path(), member);
        if (!fs::exists(drawing)) throw std::runtime_error(path + ": the member " + member + " is missing");
        CheckLibraryCopy(staging.path(), path);
        try {
            cadengine::OpenDrawing(Drawing(), drawing);
        } catch (const std::exception& failure) {
            throw std::runtime_error(path + ": the member " + member +
                                     " cannot be read: " + MemberReason(failure, staging.path()));
        }
    }
    ReleaseProject(false);
    StartNewProject(true);
    UpdateProjectName(path, true);
    if (drawingReplaced) drawingReplaced();
    MoveContents(staging.path(), vn::App().strWorkFolder);
    for (const SavedFile& file : vn::project::SavedFromGridsAndDrawing())
        if (file.part != SavedPart::Drawing)
            SavedGrid(grids_, file.part).VSFlexgrid().TakeContentsOf(std::move(grids[GridIndex(file.part)]));
    RefreshGrids();
    const std::string& folder = vn::App().strWorkFolder;
    LoadDataUP(folder);
    alpha_.Status().AddFeedBack(std::to_string(CountFiles(folder)) + " Files Restored From " + path +
                                " into " + folder);
    // A reopened project's grids select by rows (list-box mode) in the user's font size.
    for (vn::grid::Grid* grid : {&grids_.gridRAW.VSFlexgrid(), &grids_.gridFeat.VSFlexgrid()})
        grid->SetSetting(vn::grid::GridSetting::SelectionMode, vn::grid::SelectionListBox);
    GridsWindow::ResetGridFontSizes(grids_);
    VN5::QA("Project Reopened by " + VN5::userID());
    return true;
}

// The project in the work folder taken up by the controls: the version
// upgrade, the settings, the library copy, the surface model.
void ProjectLifecycle::LoadDataUP(const std::string& folder) {
    vn::Guarded("LoadDataUP", 1634, [&] {
        vn::AppGlobals& app = vn::App();
        grids_.SetFieldorder();
        vn::shell::UpdateToLatestVersion(grids_.gridRAW.VSFlexgrid(), grids_.gridFeat.VSFlexgrid(),
                                         grids_.fcol("Curve"), Drawing(), vn::shell::RunningVersionStamp());
        app.strLocalLib = MemberIn(folder, vn::project::kLibraryCopyFile);
        app.strLocalTol = MemberIn(folder, vn::project::kToleranceCopyFile);
        app.strProjectIni = MemberIn(folder, vn::project::kSettingsFile);
        vn::settings::LoadSettings(); // the surface display as the project was saved with it
        grids_.Library().Reset();
        ApplyPrintScale();
        const std::string model = MemberIn(folder, kSurfaceModel);
        vn::ModelSettings& shown = app.ProjectSettings.ModelSettings;
        shown.strModelFile = fs::exists(model) ? model : std::string();
        // The surface the project was saved showing, when the project still holds it.
        const char* kept = shown.iSurface == 2   ? "SURFACE2.TRI"
                           : shown.iSurface == 3 ? "SURFACEISO.TRI"
                                                 : nullptr;
        if (kept && !Qivutils::FileHasData(MemberIn(folder, kept))) shown.iSurface = 0;
    });
}

// A drawing opened as a project of its own: the open project's save question
// first (its answer may write this very file), then the drawing is read whole
// (a bad file leaves the project as it was), then the rest of the project is new.
bool ProjectLifecycle::OpenDrawingProject(const std::string& requested) {
    std::string path = requested;
    if (!RefuseForeignDrawing(path)) return false;
    if (!Qivutils::FileHasData(path)) {
        VN5::ShowMessage(NotOpenedMessage(path));
        return false;
    }
    alpha_.Status().AddFeedBack("Opening " + path);
    if (!ConfirmClose()) return false;
    cadengine::Document incoming;
    incoming.Journal().SetRecording(false);
    const std::vector<std::string> notes =
        vn::shell::ReadDrawingWithProgress(alpha_.CAD(), incoming, Qivutils::ResolveFileName(path));
    Drawing().TakeDrawingOf(incoming);
    ReleaseProject(false);
    StartNewProject(true);
    UpdateProjectName(path, true);
    if (drawingReplaced) drawingReplaced();
    for (const std::string& note : notes) alpha_.Status().AddFeedBack(note);
    FinishOpen(path);
    return true;
}

// DWG cannot be read or written here: the user hears so, naming the format,
// and is offered the DXF file of the same name instead. False when the user
// declines; path becomes the DXF path otherwise.
bool ProjectLifecycle::RefuseForeignDrawing(std::string& path) {
    const std::string extension = ExtensionOf(path);
    if (extension != "DWG") return true;
    const std::string dxf = path.substr(0, path.size() - extension.size()) + "dxf";
    const int answer =
        VN5::ShowMessage(extension + " drawings cannot be read or written on this system:\r\n" + path +
                             "\r\nUse the DXF file instead?\r\n" + dxf,
                         vb::YesNo);
    if (answer != vb::Yes) return false;
    path = dxf;
    return true;
}

void ProjectLifecycle::FinishOpen(const std::string& path) {
    UpdateProjectName(path, true);
    if (!InTemporaryFolder(path)) VN5::UpdateMRU(path, 0); // a rescue archive is not a recent file
    alpha_.LoadMRU();
    alpha_.UpdateFormCaption();
    alpha_.Status().AddFeedBack("Opened OK");
    if (alpha_.SetClickMode) alpha_.SetClickMode(99);
    alpha_.UpdateIconStatuses();
    if (projectOpened) projectOpened();
}

void ProjectLifecycle::UpdateProjectName(const std::string& path, bool force) {
    vn::Guarded("UpdateProjectName", 1464, [&] {
        if (force) vn::App().strProjectFile = path;
    });
}

// ---- saving -----------------------------------------------------------------

bool ProjectLifecycle::SaveVN5(const std::string& requested) {
    return SaveProject(requested, true);
}

bool ProjectLifecycle::SaveCopy(const std::string& requested) {
    return SaveProject(requested, false);
}

// The path a save of the project goes to: none (ask for one) for a new project
// ("NEW.VN5") and for one opened from a rescue archive, which lies in the
// temporary folder that a full close empties.
std::string ProjectLifecycle::SaveTarget(const std::string& requested) {
    const vn::AppGlobals& app = vn::App();
    if (requested == app.strMyData + "/NEW.VN5") return {};
    if (requested == app.strProjectFile && InTemporaryFolder(requested)) return {};
    return requested;
}

// A file of the user's is replaced only when the user says so; the project's
// own file is saved again without a question.
bool ProjectLifecycle::ConfirmReplace(const std::string& path) {
    return path == vn::App().strProjectFile || !Qivutils::FileHasData(path) ||
           VN5::ShowMessage(path + " Already exists\r\nDo you want to replace it?", vb::YesNo) == vb::Yes;
}

// True when the project or its drawing was written. The replace question is
// asked for the file actually written (the kind's extension added to a name
// typed without one, a DWG written as DXF), unless the file dialog confirmed
// that very file. Saved as the project, the archive becomes its name and the
// project counts as saved; a copy leaves the open project's name, recent files
// and unsaved changes alone.
bool ProjectLifecycle::SaveProject(const std::string& requested, bool asProject) {
    return vn::Guarded("SaveVN5", 1633, [&] {
        const std::string savedFrom = vn::App().strProjectFile;
        std::string path = SaveTarget(requested);
        std::string confirmed; // the file the dialog was answered with
        if (path.empty()) {
            const std::int16_t type = alpha_.CAD().iDrawingType;
            const char* kind = type == 4   ? "LINESTYLES"
                               : type == 3 ? "SYMBOLS"
                               : type == 2 ? "TITLEBLOCKS"
                                           : "VN5";
            confirmed = alpha_.SelectFile(kind, false, "VN5FILES");
            if (confirmed.empty()) {
                if (!asProject)
                    alpha_.Status().AddFeedBack("Nothing was saved: no file name was given");
                else if (vn::ui::IsHeadless())
                    alpha_.Status().AddFeedBack(std::string("Nothing was saved: ") +
                                                (SaveTarget(savedFrom).empty()
                                                     ? "the project has no file name yet"
                                                     : "no file name was given") +
                                                "; give one with \"saveas <file>\"");
                return false;
            }
            // A symbol typed as "tree" is the symbol drawing "tree.VDF", not a project.
            path = WithFilterExtension(confirmed, vn::shell::FileDialogKinds::FilterOf(kind), 1);
        }
        // A name that is only a folder ("./", "Jobs/", "..") would be saved as a
        // hidden ".VN5" in it, or over the folder's own name.
        if (const std::string name = Qivutils::GetFileName(path); name.empty() || name == "." || name == "..")
            Qivutils::RefuseWrite("\"" + path + "\" names a folder, not a file: nothing was saved");
        if (Qivutils::GetFileName(path).find('.') == std::string::npos) path += ".VN5";
        const std::string extension = ExtensionOf(path);
        if (extension != "VN5") {
            if (IsDrawingExtension(extension) || extension == "JPG") {
                // The drawing alone: the list goes as after every save, though no project was saved.
                alpha_.Undo().EmptiesBecause(
                    "saveas", "it wrote the drawing to " + path +
                                  " (no project was saved), and every save starts a new history");
                return ExportDrawing(path, confirmed);
            }
            VN5::ShowMessage("Projects are saved as Varnel archives (.VN5), drawings as .DXF, .VDF or .JPG; "
                             "nothing was saved as ." +
                             Qivutils::GetExtension(path) + ":\r\n" + path);
            return false;
        }
        if (path != confirmed && !ConfirmReplace(path)) return false;
        // A file the disk cannot take (a name longer than it holds, a folder
        // that is not there) is told before the work folder is written.
        if (const std::string why = vn::files::WhyUnwritable(path); !why.empty())
            Qivutils::RefuseWrite("The project could not be saved to " + path + ": " + why);
        VN5::QA("Project Saved by " + VN5::userID());
        SaveDataDown();
        PackWorkFolder(path);
        if (!asProject) {
            alpha_.Status().AddFeedBack("Saved a copy as " + path);
            return true;
        }
        UpdateProjectName(path, true);
        VN5::UpdateMRU(path, 0);
        alpha_.LoadMRU();
        alpha_.UpdateFormCaption();
        alpha_.Status().AddFeedBack("Saved " + path);
        // A project rescued from a session that ended is safe under its own name now.
        vn::shell::DiscardRescueLeftBehind(savedFrom, vn::App().strWorkFolder);
        return true;
    });
}

// The work folder into the archive; a failure says that the archive already
// there was kept.
void ProjectLifecycle::PackWorkFolder(const std::string& archive, VN5::Packing packing) {
    VN5::FlushCommandLog(); // the archive carries the log whole
    try {
        VN5::ArchiveFolder(archive, vn::App().strWorkFolder, packing);
    } catch (const std::exception& failure) { // the user's disk, not the program
        std::error_code ec;                   // a name the disk cannot take cannot be asked about either
        const std::string kept =
            fs::exists(archive, ec) ? " The archive already there is kept as it was." : "";
        Qivutils::RefuseWrite("The project could not be saved to " + archive + ": " + failure.what() + kept);
    }
}

// The raw grid is saved in its stored view, whatever the screen shows (the
// station and coordinates views hide rows and columns), and the screen's view
// is put back afterwards, whether the save went through or not.
void ProjectLifecycle::SaveRawGrid() {
    struct PutBack {
        std::function<void()> restore;
        ~PutBack() {
            if (restore) restore();
        }
    } const view{showStoredRawView ? showStoredRawView() : std::function<void()>()};
    vn::shell::WriteVersionStamp(grids_.gridRAW.VSFlexgrid(), vn::shell::RunningVersionStamp());
    grids_.gridRAW.SaveGrid(WorkFile(vn::project::kRawGridFile));
}

// The grids and the drawing into the work folder, on the status bar: the
// drawing, most of the time on a large job, moves the bar as it is written.
void ProjectLifecycle::SaveDataDown() {
    vn::Guarded("SaveDataDown", 1631, [&] {
        constexpr double kSteps = 10.0;
        const vn::ProgressSteps bar("Saving the survey", kSteps);
        grids_.Library().SaveGridNow();
        // The grids a step each, then the drawing, the rest of the bar.
        double done = 1;
        bar.Step(done);
        for (const SavedFile& file : vn::project::SavedFromGridsAndDrawing()) {
            if (file.part == SavedPart::Drawing) {
                const cadengine::ReadProgressListener listener(
                    [&bar, done](double fraction) { bar.Step(done + fraction * (kSteps - done)); });
                SaveProjectDrawing();
                continue;
            }
            if (file.part == SavedPart::RawGrid)
                SaveRawGrid();
            else
                SavedGrid(grids_, file.part).SaveGrid(WorkFile(file.name));
            bar.Step(++done);
        }
        bar.Step(kSteps);
        vn::settings::SaveSettings();
        VN5::VN5SetINI("RESCUE", "LASTTEMP", vn::App().strWorkFolder, VN5::SystemLevel);
    });
}

// The drawing through the control's own save (unused blocks purged first),
// written beside the work folder's drawing and renamed over it when whole. A
// purge drops the drawing's undo journal: the command undo list is emptied then
// too, keeping grids and drawing in step. A write that fails is the user's disk:
// told, and the earlier drawing stays.
void ProjectLifecycle::SaveProjectDrawing() {
    const std::size_t stepsBefore = Drawing().Journal().UndoCount();
    try {
        alpha_.CAD().Files().SaveDWG(WorkFile(vn::project::kDrawingFile));
    } catch (const vn::CommandRefused& refused) {
        Qivutils::RefuseWrite("The drawing could not be saved: " + refused.description());
    }
    if (Drawing().Journal().UndoCount() < stepsBefore && undoHistoryLost) undoHistoryLost();
}

// The drawing to a DXF, DGN, native drawing or JPEG picture; DWG is offered
// as DXF instead. A file other than the one confirmed (by the file dialog or
// given to an export) is replaced only after the question. The project keeps
// its name. Drawings go through the drawing control's save, which prepares a
// DXF for other CAD systems on a copy and gives the user's drawing back as it
// was.
bool ProjectLifecycle::ExportDrawing(const std::string& requested, const std::string& confirmed) {
    std::string path = requested;
    if (!RefuseForeignDrawing(path)) return false;
    if (path != confirmed && !ConfirmReplace(path)) return false;
    const std::string extension = ExtensionOf(path);
    if (!IsDrawingExtension(extension) && extension != "JPG")
        Qivutils::RefuseWrite("Drawings are exported as .DXF, .DGN, .VDF or .JPG; nothing was written to " +
                              path);
    const FileStamp before = StampOf(path);
    if (extension == "JPG") {
        std::string error;
        if (!savePicture) Qivutils::RefuseWrite("Pictures of the drawing cannot be made here: " + path);
        if (!savePicture(path, error)) Qivutils::RefuseWrite(error);
    } else {
        // The save prepares the export on a copy, the user's drawing set aside
        // whole: its undo journal stays, and with it the undo list. Were it
        // lost, the list goes too, keeping grids and drawing in step.
        const std::size_t stepsBefore = Drawing().Journal().UndoCount();
        // The file's current layer is the one the user draws on, not the last
        // layer the drawing's generation or a capture put an entity on.
        if (currentLayer) Drawing().SetActiveLayer(currentLayer());
        alpha_.CAD().Files().SaveDWG(path);
        if (Drawing().Journal().UndoCount() < stepsBefore && undoHistoryLost) undoHistoryLost();
    }
    if (StampOf(path) == before) Qivutils::RefuseWrite("Nothing was written to " + path);
    alpha_.Status().AddFeedBack("Exported OK: " + path);
    // The project is as it was: closing asks nothing for the export.
    if (ShellServices* shell = vn::App().pShell) shell->CommandChangedNothing();
    if (alpha_.SetClickMode) alpha_.SetClickMode(99);
    return true;
}

namespace {

// The file a drawing export writes; none chosen (the dialog cancelled) fails
// the command, for it wrote nothing.
const std::string& ChosenExport(const std::string& path) {
    if (path.empty())
        throw vn::CommandRefused(vn::kInputRefused, "no file was chosen; nothing was written", "Export");
    return path;
}

// An export the user declined (the DXF offered for a DWG, a file not to be
// replaced) wrote nothing: it fails the command.
void Exported(bool written, const std::string& path) {
    if (!written)
        throw vn::CommandRefused(vn::kInputRefused, "the export was declined; nothing was written to " + path,
                                 "Export");
}

} // namespace

void ProjectLifecycle::SaveDWG(const std::string& requested) {
    vn::Guarded("SaveDWG", 1628, [&] {
        std::string path = requested;
        if (path.empty()) {
            const char* filter = "Dwg Files (*.dwg)|*.dwg|DXF Files (*.dxf)|*.dxf";
            path =
                selectDrawingExport ? selectDrawingExport(filter) : alpha_.SelectFile(filter, false, "DWG");
        }
        Exported(ExportDrawing(ChosenExport(path), path), path);
    });
}

void ProjectLifecycle::SaveDGN(const std::string& requested) {
    vn::Guarded("SaveDGN", 1630, [&] {
        const std::string path = requested.empty() ? alpha_.SelectFile("DGN", false, "DGNFILES") : requested;
        Exported(ExportDrawing(ChosenExport(path), path), path);
    });
}

void ProjectLifecycle::SaveJPG(const std::string& requested) {
    vn::Guarded("SaveJPG", 1629, [&] {
        const std::string path = requested.empty() ? alpha_.SelectFile("JPG", false, "JPGFILES") : requested;
        Exported(ExportDrawing(ChosenExport(path), path), path);
    });
}

// ---- revert, rescue, autosave, temporary save ------------------------------------

void ProjectLifecycle::RevertProject(int commandsSinceAutoSave) {
    vn::Guarded("RevertProject", 1592, [&] {
        std::string archive;
        if (commandsSinceAutoSave > 1) {
            const std::string rescue = vn::shell::RescueArchivePath(vn::App().strWorkFolder);
            if (Qivutils::FileHasData(rescue)) {
                if (VN5::ShowMessage("Revert To Last AutoSave", vb::YesNo) != vb::Yes) return;
                archive = rescue;
            }
        }
        if (archive.empty()) {
            if (!Qivutils::FileHasData(vn::App().strProjectFile)) {
                VN5::ShowMessage("Nothing to revert to", vb::OKOnly);
                return;
            }
            if (VN5::ShowMessage("Revert To Last Full Save", vb::YesNo) != vb::Yes) return;
            archive = vn::App().strProjectFile;
        }
        RevertOpenVN5(archive);
    });
}

// Reverting to the rescue archive keeps the project's own name.
void ProjectLifecycle::RevertOpenVN5(const std::string& archive) {
    vn::Guarded("RevertOpenVN5", 1591, [&] {
        const std::string projectName = vn::App().strProjectFile;
        const FlagWhile reverting(reverting_);
        alpha_.CAD().SETREDRAW(false);
        try {
            OpenVN5(archive);
        } catch (...) {
            alpha_.CAD().SETREDRAW(true);
            throw;
        }
        if (!projectName.empty()) UpdateProjectName(projectName, true);
        alpha_.UpdateFormCaption();
        alpha_.CAD().SETREDRAW(true);
        alpha_.CAD().Redraw();
    });
}

void ProjectLifecycle::RescueProject() {
    vn::Guarded("RescueProject", 1590, [&] {
        const std::string rescue = vn::shell::RescueArchiveToOffer(vn::App().strWorkFolder);
        if (rescue.empty()) vn::RefuseInput("There is no rescue archive to open");
        if (!OpenProject(rescue))
            throw vn::CommandRefused(vn::kInputRefused, "the rescue archive " + rescue + " was not opened",
                                     "RescueProject");
    });
}

void ProjectLifecycle::AutoSave(const std::string& which) {
    vn::Guarded("AutoSave", 1632, [&] {
        FlagWhile saving(bAutoSaving);
        SaveDataDown();
        const std::string& folder = vn::App().strWorkFolder;
        // The autosave's archives are for a rescue, not for keeping: packed
        // quickly, so that the window waits little between commands.
        PackWorkFolder(vb::Val(which) == 1 ? vn::shell::RescueArchivePath(folder)
                                           : vn::shell::UndoArchivePath(folder),
                       VN5::Packing::Quickest);
    });
}

void ProjectLifecycle::TempSave(int mode) {
    vn::Guarded("TempSave", 998, [&] {
        if (mode == 1) {
            grids_.gridRAW.SaveGrid(WorkFile(kRawTemp));
            cadengine::SaveDrawing(Drawing(), WorkFile(kDrawingTemp));
            tempSavedProject_ = vn::App().strProjectFile;
            tempSavedModelNumbers_ = ModelPointNumbers::Saved(vn::App().strSurfaceFile);
            tempSavedSurvey_ = {grids_.gridFeat.VSFlexgrid(), grids_.gridDepends.VSFlexgrid(),
                                grids_.gridFeatDepends.VSFlexgrid()};
        } else if (mode == -1) {
            vn::grid::Grid raw;
            raw.LoadGrid(WorkFile(kRawTemp));
            cadengine::OpenDrawing(Drawing(), WorkFile(kDrawingTemp));
            grids_.gridRAW.VSFlexgrid().TakeContentsOf(std::move(raw));
            if (tempSavedSurvey_.size() == 3) {
                grids_.gridFeat.VSFlexgrid().TakeContentsOf(std::move(tempSavedSurvey_[0]));
                grids_.gridDepends.VSFlexgrid().TakeContentsOf(std::move(tempSavedSurvey_[1]));
                grids_.gridFeatDepends.VSFlexgrid().TakeContentsOf(std::move(tempSavedSurvey_[2]));
                // The rows put back are numbered as they were for the surface model too.
                ModelPointNumbers::PutBack(vn::App().strSurfaceFile, tempSavedModelNumbers_);
            }
            tempSavedSurvey_.clear();
            tempSavedModelNumbers_.reset();
            grids_.SetFieldorder();
            RefreshGrids();
            std::error_code ec;
            fs::remove(WorkFile(kRawTemp), ec);
            fs::remove(WorkFile(kDrawingTemp), ec);
            // The project's name comes back; what it had not saved stays counted.
            vn::App().strProjectFile = tempSavedProject_;
            alpha_.UpdateFormCaption(false);
        }
    });
}

void ProjectLifecycle::MergeProject(const std::string& path) {
    ProjectMerge(alpha_, grids_).MergeProject(path);
}

void ProjectLifecycle::ImportSurvey(const std::string& path) {
    if (importSurvey) importSurvey(path, false);
}

std::string WithFilterExtension(const std::string& path, const std::string& filter, int filterIndex) {
    if (path.empty() || Qivutils::GetFileName(path).find('.') != std::string::npos) return path;
    std::size_t start = 0;
    for (int part = 1; part < 2 * filterIndex && start != std::string::npos; ++part) {
        start = filter.find('|', start);
        if (start != std::string::npos) ++start;
    }
    if (start == std::string::npos) return path;
    const std::string pattern = filter.substr(start, filter.find_first_of("|;", start) - start);
    if (pattern.size() < 3 || pattern.compare(0, 2, "*.") != 0 ||
        pattern.find_first_of("*?", 2) != std::string::npos)
        return path;
    return path + pattern.substr(1);
}
