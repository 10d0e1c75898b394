#pragma once
// The import command's sequence on the project's survey grids: append or start
// a new project, the import options, the import window run (ExternalLoadRaw),
// the check of what came back, the library offer, control shots, the field-code
// check with the unknown codes added to the library, the computations, the
// feature tree and the drawing. Large coordinate files (15000 rows or more and
// no set-up) keep their rows, ids, codes and data group and get their feature
// tree as any import does; their shots are coordinated once and their features
// drawn (ProcessAsCAD) without the full reprocess.
//
// The shell's pieces it needs (questions go through the message routine, the
// feedback through vn::App().pShell) are handed in as ImportSequenceHost, the
// CAD control's roles it uses as ImportDrawingPorts. The drawing is made by the
// grids' drawing generation; without one the drawing is left as it is, and the
// feedback says so.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

class frmGrids;
namespace vn {
class ProgressSteps;
}
class CadEntitiesPort;
class CadSelectionPort;
class CadViewsPort;
namespace vn::grid {
class Grid;
}

namespace vn::exchange {

struct ImportSequenceHost {
    // Runs the import window with a command text; false when it was cancelled.
    std::function<bool(const std::string& command)> startImportWindow;
    // Why the files of the last import window run that could not be read were
    // not imported, one text per file; empty when every file was read.
    std::function<std::vector<std::string>()> importFailures;
    // The importer's notes on lines of the last run it read in part or left out
    // ("<file> line <n>: ..."), one a line, told the user with the feedback.
    // Optional: empty has no notes.
    std::function<std::vector<std::string>()> importNotes;
    // Seconds the last import window run spent waiting on the user (its file
    // dialog and questions): left out of the reported import time. Optional:
    // empty counts no waiting.
    std::function<double()> secondsWaitingForUser;
    // The clock the import time is read from. Optional: empty reads the steady clock.
    std::function<std::chrono::steady_clock::time_point()> now;
    // Starts a new project; false when the close of the open one was refused.
    std::function<bool()> newSurvey;
    // The options window on its "Import" page; false when cancelled. Empty: accepted.
    std::function<bool()> showImportOptions;
    // A line in the project's command log; the recent-file tools reloaded.
    std::function<void(const std::string& text)> commandLog;
    std::function<void()> reloadRecentFiles;
    // The grid window shows a tab (0 raw, 1 features) / refreshes.
    std::function<void(int tab)> showTab;
    // The command line gets the focus in overwrite mode.
    std::function<void()> focusCommandLine;
};

// The CAD control's roles the import uses, set by the composition root. Each is
// optional: without a selection every import appends, without views the
// drawing keeps its view. The import draws nothing itself (the survey drawing
// draws the features), so it does not use the entities role.
struct ImportDrawingPorts {
    CadEntitiesPort* entities = nullptr;   // not used by the import
    CadSelectionPort* selection = nullptr; // whether the drawing has anything (append or new)
    CadViewsPort* views = nullptr;         // zooms to the extents after the import
};

// Rows from which the large-file path is taken (header row included).
inline constexpr int kProcessAsCADRows = 15000;

class ImportSequence {
public:
    ImportSequence(frmGrids& grids, ImportSequenceHost host, ImportDrawingPorts drawing = {});

    // A raw file, or "" to choose in the import window. Error 1597; a file
    // that could not be imported (the user was told why) throws
    // vn::CommandRefused with 1597 and the reasons. A file opened as a project
    // goes into a new project without the append question; the open project is
    // closed only once the file has brought rows in.
    void ImportSurvey(const std::string& path, bool asNewProject = false);
    // True when the import window ran, false when cancelled. Error 1587.
    bool ExternalLoadRaw(const std::string& path);
    // The unknown field codes: "," + each code + "," ..., "" when all are known. Error 1553.
    std::string ParseFieldCodes();
    // Whether the first live shot has no code and the library neither names a
    // first point code nor knows "SPOT", the code such a shot then takes.
    bool FirstShotTakesUnknownSpot();
    // Adds a library feature for each unknown code of the list. Error 1552.
    void AddDefaultSectionsForUnknownCodes(const std::string& list);
    // Offers a library (and tolerance file) named like the raw file. Error 1589.
    void DemoSwapLibrary(const std::string& name);
    // The file becomes the master library and the project's working copy.
    void SwapLibrary(const std::string& file);
    // The large-file drawing: the features of the rows from firstRow on (their
    // shots already coordinated) drawn by the survey drawing, which owns what
    // it draws. Error 1606.
    void ProcessAsCAD(int firstRow = 1);

    // Pieces the previous-version and LandScape project imports share with
    // the import: a new project (false when the close was refused); the
    // unknown field codes offered and added (false when declined); a
    // reprocess with the given stages; the grid window's tab.
    bool NewSurvey();
    bool AddUnknownCodes();
    void Reprocess(int stages);
    void ShowTab(int tab);
    frmGrids& Grids() { return grids_; }

private:
    // The import; why nothing was imported, "" when it was or the user cancelled.
    std::string Import(const std::string& path, bool asNewProject);
    // The steps after the read, on the rows from rowsBefore on.
    std::string Process(const std::string& path, int rowsBefore, bool fixStations,
                        const std::vector<std::string>& failures, const vn::ProgressSteps& bar);
    enum class Target { Append, NewProject, Cancelled };
    Target AskAppend();
    struct StagingFolder;
    bool StartNewProjectWith(const vn::grid::Grid& before, int rowsBefore, const std::string& staging);
    // ExternalLoadRaw with the import window's grid file (and its copies) in folder.
    bool LoadRaw(const std::string& path, const std::string& folder);
    bool Compute();
    void BuildFeaturesAndDrawing(int firstNewRow, bool fixStations);
    void Feedback(const std::string& text);
    void CommandLine(const std::string& text);

    frmGrids& grids_;
    ImportSequenceHost host_;
    ImportDrawingPorts drawing_;
};

} // namespace vn::exchange
