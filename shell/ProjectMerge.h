#pragma once
// Merging another project or drawing into the open project without closing it
// (the commands "importvn5", "importdwg" and "importdgn", and the recent-data
// list). A ".VN5" archive brings its raw rows, feature tree, depends rows and
// drawing, every cross-reference rewritten for its new place; a DXF drawing
// brings its tables and entities; a native drawing replaces the drawing shown.
//
// Everything the merge reads is read whole before the open project is touched:
// an archive or member that cannot be read is refused naming the file, and a
// failure after the drawing was changed takes the merged entities and table
// entries out again, so the open project is left as it was.
#include "ProjectMergeTables.h"

#include <functional>
#include <string>
#include <vector>

class frmAlpha;
class frmGrids;
namespace cadengine {
class Document;
}

// What one project merge brought.
struct MergeCounts {
    int rawRows = 0;
    int featureRows = 0; // appended, before groups of the same feature were folded
    int dependsRows = 0;
    int entities = 0;
    std::vector<std::string> codesAdded; // field codes the open library took from the other project's
    // The other project's stations that share a name with one of this project's
    // at another place: their old and new names.
    std::vector<std::pair<std::string, std::string>> stationsRenamed;
};

class ProjectMerge {
public:
    ProjectMerge(frmAlpha& alpha, frmGrids& grids);

    // A path, a kind word ("DWG", "DGN", "VN5", ...) or "" (asks for a
    // project). Error 1594.
    void MergeProject(const std::string& request);

    // The ".VN5" project merge; unpacks into <work folder>/<archive title>.
    MergeCounts MergeArchive(const std::string& path);
    // A DXF drawing's tables and entities into the project drawing.
    int MergeDrawingFile(const std::string& path);

    // Test seam: runs after the drawing took the merged entities and the
    // survey tables the merged rows (a failure here must leave the project as it was).
    std::function<void()> afterRowsAppended;

private:
    std::string AskForFile(const std::string& request);
    void MergeByExtension(const std::string& path);
    void OpenAsProjectDrawing(const std::string& path);
    void Finish();
    cadengine::Document& Drawing();

    frmAlpha& alpha_;
    frmGrids& grids_;
};

class ProjectFiles;
namespace vn {
class CommandKeywordTable;
}

namespace vn::shell {
// "importvn5 [path]", "importdwg [path]", "importdgn [path]": without a path
// the file is asked for.
void RegisterProjectMergeCommands(CommandKeywordTable& table, ProjectFiles& project);
} // namespace vn::shell
