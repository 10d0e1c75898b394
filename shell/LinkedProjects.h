#pragma once
// The project's list of linked files (other ".VN5" projects and ".VDF"
// drawings), the logic of the window "Linked Files" (frmLinkFilesView shows
// it). The list is kept in the work folder as "LINKFILES.GRD", so it travels
// in the project archive. A row whose show box is ticked puts the file into the
// drawing as an external reference on layer "$LINK"; a ".VN5" row whose
// linked-project box is ticked is offered to tools that want a second project.
//
// Table: row 0 the header; row 1 the current project (its file title, both
// boxes "-1", refilled by Start); rows 2 and on one linked file each: column 0
// the full path, column 1 show ("-1" ticked, "0" not), column 2 linked project.
#include "platform/grid/Grid.h"

#include <functional>
#include <string>
#include <vector>

class CADctrl;
class frmGrids;

class frmLinkFiles {
public:
    static constexpr const char* kLinksFile = "LINKFILES.GRD";
    static constexpr const char* kLinkLayer = "$LINK";
    static constexpr int kPathCol = 0;
    static constexpr int kShowCol = 1;
    static constexpr int kProjectCol = 2;
    static constexpr int kFirstLink = 2;

    explicit frmLinkFiles(CADctrl& cad);

    vn::grid::Grid gridLinks;

    // Loads "LINKFILES.GRD" (when there is one) and prepares the table. Error 226.
    void Start();
    // Check-box columns and at least 2 rows. Error 224.
    void initGrid();
    // Rebuilds the external references on "$LINK" from the ticked rows. Error 222.
    void applyLinks();

    // The "&Add" button with the file chosen: a row ticked in both boxes (only
    // a project can be a linked project), then the references are rebuilt. A
    // file whose drawing cannot be read is refused (vn::CommandRefused) and the
    // list stays as it was.
    void AddLink(const std::string& path);
    // The "&Remove" button on a row; rows below 2 are refused (false).
    bool RemoveLink(int row);
    // The "&OK" button: the table into "LINKFILES.GRD" in the work folder.
    void Save();
    // Before a cell edit: false when the edit is cancelled. The current
    // project's show box opens the drawing's layer window instead.
    bool BeforeEdit(int row, int col);
    // A box changed (the table being enabled): a show box of a link rebuilds the references.
    void CellChanged(int row, int col);
    // Ticks or clears a box as the user does: edit check, change, references.
    bool SetBox(int row, int col, bool ticked);

    // The paths of the rows offered as linked projects.
    std::vector<std::string> LinkedProjects() const;
    // The drawing files the ticked rows put on "$LINK" (projects' drawings extracted).
    std::vector<std::string> ShownDrawings() const;

    // True while the table is loaded: its change events do nothing.
    bool loading = false;

private:
    struct ShownLink {
        std::string file, drawing; // the linked file, the drawing it puts on "$LINK"
    };
    std::vector<ShownLink> shownLinks() const;
    std::string DrawingOfRow(int row) const;
    // The external reference's block records the file it shows.
    void NameReferencedFile(const std::string& block, const std::string& file);
    CADctrl& cad_;
    std::string startedFor_; // the work folder and project of the last Start
};

bool IsProjectPath(const std::string& path);

// The chosen linked projects' paths separated by commas ("" when none); the
// chooser gets the offered paths each followed by a comma and answers the
// chosen ones, "+" to add a link first (asked by addFile), or "". Error 986.
std::string SelectLinkedVN5project(frmLinkFiles& links,
                                   const std::function<std::string(const std::string& offered)>& choose,
                                   const std::function<std::string()>& addFile);

// The file a data group's stored source names: the path itself when it holds
// data, else the project's copy of that name in the work folder's
// "RawData.$$$" (found in any case). A source the import converted is stored
// by its place in the project ("RawData.$$$/Site.gsi.job"); older projects hold
// the full path of a work folder that is gone. "" when neither holds data.
std::string StoredSourceFile(const std::string& stored, const std::string& workFolder);

// The raw file the current raw row came from: the cell data of the nearest
// "DATA" row above it, or the file of that name in "RawData.$$$"; the viewer
// shows it. Messages: "No Source Marker Found", "File <path> No longer exists!".
// Error 1022.
void OpenSource(frmGrids& grids, const std::function<void(const std::string& path)>& show);
