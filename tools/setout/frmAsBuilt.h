#pragma once
// The as-built comparison window's logic (the Qt window in ui/ shows it): the
// two sources, the options, the compare and the result table's outputs. The
// handlers trap their errors: logged under their own names, error box shown.
//
// The design list: the open project's linked projects (the "Linked Files"
// window's list), then every design path remembered in "LinkedPros.ini"
// (section "LINKEDPROJECTS"), then any path typed into the design box.
#include "AsBuiltCompare.h"

#include <functional>
#include <string>
#include <vector>

class frmGrids;
class CadEntitiesPort;

namespace vn::setout {

class frmAsBuilt {
public:
    explicit frmAsBuilt(frmGrids* grids = nullptr, CadEntitiesPort* cad = nullptr)
        : grids_(grids), cad_(cad) {}

    vn::grid::Grid gridAsBuilt, gridDesign, gridCompare;
    std::string txtAsBuilt, txtDesign;
    std::vector<std::string> cboDesign;
    std::string lblAsBuiltSummary, lblDesignSummary;
    CompareOptions options;
    bool hiddenColumns[kCompareColumns] = {};

    // Opening: table headers, saved controls and column visibility, the open
    // project as the as-built source, the design list, both sources loaded.
    void Form_Load();
    // Closing: controls and column visibility saved.
    void Form_Unload();

    void LoadLinkedFiles();
    // "..": the linked-projects window; when it closes the design list is
    // filled again, then refilled runs (the window shows the new list).
    void btnSearchDesign_Click(const std::function<void()>& refilled);
    // Loads a source text into a grid copy; the summary "<n> Records Loaded".
    void LoadGrid(vn::grid::Grid& grid, const std::string& text, std::string& summary);
    // A design file that cannot be read is refused (vn::CommandRefused), naming it.
    void SetDesign(const std::string& path);
    void btnCompare_Click();

    // The table's outputs.
    std::string CopyText() const; // the selected rows (every data row when none), visible cells
    void mnuCopy_Click();
    // Asks for the file and writes the table whole, true when written; a file
    // that cannot be written refuses the command (vn::CommandRefused) with the
    // file and the reason told. The menu item runs it as an event.
    bool SaveAs();
    void mnuSaveas_Click();
    void SaveTable(const std::string& path) const; // comma-separated, every cell; refused as SaveAs
    std::string TextTable() const;                 // visible cells padded to 10, title row on
    // The error box of a data row: the four lines and the place "X,Y,Z"; empty on a header row.
    std::pair<std::string, std::string> ErrorBox(int row) const;
    void mnuAdd_Click();
    void mnuAddErr_Click(int row);
    // The plan position a click on a row centres on; nullopt on a header row.
    std::optional<std::array<double, 2>> CentreOf(int row, int col) const;
    void ToggleColumn(int col);
    // "&Print": the table printed under "As Built Comparison between <as-built
    // title> and <design title>" (the titles without folder and extension).
    std::string PrintDocumentName() const;
    void mnuPrint_Click();

    // The open project's linked projects (optional: none).
    std::function<std::vector<std::string>()> linkedProjects;
    // Shows the linked-projects window and runs closed once it is closed
    // (optional: ".." does nothing).
    std::function<void(std::function<void()> closed)> editLinks;
    // Where the plan texts go (the report window); default: feedback lines.
    std::function<void(const std::string& text, const std::string& place)> showReport;
    std::function<void(const std::string& text)> toClipboard;
    // Prints the table under the document name, the print dialog first (the
    // window on screen sets it; null: "&Print" does nothing).
    std::function<void(const std::string& documentName)> printTable;

private:
    void saveControls() const;
    void loadControls();
    frmGrids* grids_;
    CadEntitiesPort* cad_;
};

// The path of "LinkedPros.ini" in the user's settings folder (never the program's).
std::string LinkedProjectsIni();

} // namespace vn::setout
