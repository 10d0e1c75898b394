#pragma once
// The files of a project's work folder by name, and which of them belong to
// the project: the one list every layer reads. The save writes the survey
// grids and the drawing under these names and the open reads them back
// (shell/ProjectLifecycle.h walks SavedFromGridsAndDrawing()); the archive
// (ProjectArchive.h) packs exactly the files that BelongToTheProject; the work
// folder's undo (shell/undo/WorkFilePlaces.h) keeps those same files less the
// ones the grids and the drawing have undo of their own for and the import's
// own. Names are written in the spelling given here and found in any letter
// case (an older project may hold "raw.grd").
#include <span>
#include <string_view>

namespace vn::project {

// What the save writes from the grids and the drawing.
inline constexpr char kRawGridFile[] = "RAW.GRD";
inline constexpr char kFeatureGridFile[] = "FEAT.GRD";
inline constexpr char kDependsGridFile[] = "DEPENDS.GRD";
inline constexpr char kDrawingFile[] = "DRAWING.VDF";
// The raw grid and the drawing kept aside while a tool works on the survey.
inline constexpr char kRawAsideFile[] = "RAWtemp.GRD";
inline constexpr char kDrawingAsideFile[] = "DRAWINGtemp.VDF";
// The command log, appended to by every command (shell/CommandLog.h).
inline constexpr char kCommandLogFile[] = "QivWSPH.BIN";
// The project's working copies of the feature library and the tolerance file.
inline constexpr char kLibraryCopyFile[] = "LOCALCOPY.LIB";
inline constexpr char kToleranceCopyFile[] = "LOCALCOPY.tol";
// The settings file: the project's in the work folder, the program's in its
// application folder (ProgramSettings.h).
inline constexpr char kSettingsFile[] = "varnel.ini";

// The import's own: the copies of the files it read (and the jobs made from
// them) in a folder, and the raw grid it hands to the importer and reads back.
inline constexpr char kImportCopiesFolder[] = "RawData.$$$";
inline constexpr char kImportGridFile[] = "rawgrid.grd";
// The road editor's folder.
inline constexpr char kRoadsFolder[] = "ROADS.$$$";

// The end of a folder's name that packs it with the project (in this case).
inline constexpr char kPackedFolderMark[] = ".$$$";
// A backup's mark, anywhere in its name, in any letter case.
inline constexpr char kBackupMark[] = "~bak";

// The part of the project a saved file holds.
enum class SavedPart { RawGrid, FeatureGrid, DependsGrid, Drawing };
struct SavedFile {
    std::string_view name;
    SavedPart part;
};
// The files the save writes from the grids and the drawing, in the order it
// writes them (the three grids, then the drawing); the open reads the same.
std::span<const SavedFile> SavedFromGridsAndDrawing();
// Whether the name (in any letter case) is that of one of the survey grids the
// save writes.
bool IsSavedGrid(std::string_view name);

// Two file names alike but for letter case.
bool SameFileName(std::string_view a, std::string_view b);
// A backup: its name holds "~bak" in any letter case.
bool IsBackupName(std::string_view name);
// A folder packed with the project: its name ends in ".$$$".
bool IsPackedFolder(std::string_view name);

// Whether a file of the work folder, by its path relative to it ("/" between
// folders), belongs to the project: a file directly in the work folder, or
// anywhere below one of its ".$$$" folders, whose name is no backup's. The
// archive holds exactly these, each under its relative path.
bool BelongsToTheProject(std::string_view relative);
// Whether a folder of the work folder, by its relative path, may hold files
// that belong to the project: a ".$$$" folder of the work folder or any
// folder below one.
bool FolderBelongsToTheProject(std::string_view relative);

// Whether a file directly in the work folder is one the save writes from the
// grids and the drawing, one kept aside, or the command log (any letter case).
bool WrittenByTheSave(std::string_view name);
// Whether a file of the work folder, by its relative path, is the import's
// own: its grid file, or anything in its copies' folder.
bool ImportsOwn(std::string_view relative);

} // namespace vn::project
