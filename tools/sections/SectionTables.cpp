// Editing the rows table (the bands under the section) and the areas table
// (the cut and fill areas between two sources).
#include "frmSections.h"

#include "Messages.h"
#include "VbNumber.h"
#include "VnError.h"

#include <algorithm>

namespace vn::sections {

namespace {

// The form's own handlers for its rows and areas grids, working directly on its members. Presses
// prepare the drop-down lists from the source grid or the drawing's layers, and edits store the
// text, complete the row and keep an entry row at the bottom. The areas grid also sets the width
// of grdXSChainage, whose area columns VolumeReportText reads. bReady is lowered during row edits
// and confirmed deletions, then given back its earlier value.
constexpr int kTypeColumn = 0;
constexpr int kRefLineColumn = 1;
constexpr int kHeightColumn = 2;
constexpr int kDecimalsColumn = 3;

// Every ordered pair of two different source numbers, "a-b", joined by "|".
std::string SourcePairs(int sources) {
    std::string list;
    for (int a = 1; a <= sources; ++a)
        for (int b = 1; b <= sources; ++b)
            if (a != b) list += (list.empty() ? "" : "|") + std::to_string(a) + "-" + std::to_string(b);
    return list;
}

} // namespace

void frmSections::SetRefLineList(int row) {
    const std::string type = grdRows.TextMatrix(row, kTypeColumn);
    // Row 0 is not a source, so the count is one less than the rows and source numbers equal row
    // numbers.
    const int sources = grdXSSource.Rows() - 1;
    std::string list;
    std::string first;
    if (type == "Ht Diff" || type == "Area") {
        list = SourcePairs(sources);
        first = "1-2";
    } else if (type == "Layer") {
        if (cadengine::Document* plan = ProjectDrawing())
            for (size_t i = 0; i < plan->Layers().Count(); ++i)
                list += (list.empty() ? "" : "|") + plan->Layers().Item(i).name;
    } else if (type == "Chainage") {
        // Leaves the column's list and the cell as they are; grdRows_ChangeEdit writes the "1" for
        // this type itself.
        return;
    } else {
        for (int n = 1; n <= sources; ++n)
            list += (list.empty() ? "#" : "|#") + std::to_string(n) + ";" + std::to_string(n) + ":" +
                    grdXSSource.TextMatrix(n, 3);
        first = "1";
    }
    grdRows.SetColComboList(kRefLineColumn, list);
    // A cell with a value keeps it, even one chosen under another type. For "Layer" first is
    // empty, so no layer is picked for the user.
    if (!first.empty() && grdRows.TextView(row, kRefLineColumn).empty())
        grdRows.SetTextMatrix(row, kRefLineColumn, first);
}

bool frmSections::grdRows_MouseDown(int row, int col, bool rightButton) {
    if (rightButton) {
        if (row < 1 || row > grdRows.Rows() - 2) return false;
        // Remembered for mnuDeleteRow_Click, which gets no row of its own.
        rowsRow = row;
        return true;
    }
    if (col == kRefLineColumn && row >= 1 && row < grdRows.Rows() &&
        !grdRows.TextView(row, kTypeColumn).empty())
        SetRefLineList(row);
    return false;
}

void frmSections::mnuDeleteRow_Click() {
    GuardedEvent("mnuDeleteRow_Click", [&] {
        if (rowsRow < 1 || rowsRow > grdRows.Rows() - 2) return;
        grdRows.RemoveItem(rowsRow);
        SettingChanged();
    });
}

void frmSections::grdRows_ChangeEdit(int row, int col, const std::string& text) {
    if (row < 1 || row >= grdRows.Rows()) return;
    GuardedEvent("grdRows_ChangeEdit", [&] {
        // Putting back the earlier value instead of true keeps the flag down when it was already
        // down before this edit.
        const bool wasReady = bReady;
        bReady = false;
        grdRows.SetTextMatrix(row, col, text);
        if (col == kTypeColumn) {
            if (text == "Chainage")
                grdRows.SetTextMatrix(row, kRefLineColumn, "1");
            else
                SetRefLineList(row);
        }
        // Only empty cells are filled. Row 1 takes the kink row height and a later row copies the
        // one above, so heights of 5 carry on down the table; "1" stands in when that source is
        // empty too.
        if (grdRows.TextView(row, kHeightColumn).empty()) {
            std::string height =
                row == 1 ? controls.txtKinkRowHeight : grdRows.TextMatrix(row - 1, kHeightColumn);
            if (height.empty()) height = "1";
            grdRows.SetTextMatrix(row, kHeightColumn, height);
        }
        if (grdRows.TextView(row, kDecimalsColumn).empty())
            grdRows.SetTextMatrix(row, kDecimalsColumn,
                                  row == 1 ? std::string("3") : grdRows.TextMatrix(row - 1, kDecimalsColumn));
        if (col == kTypeColumn && row == grdRows.Rows() - 1 &&
            !grdRows.TextView(row - 1, kTypeColumn).empty())
            grdRows.AddItem("");
        bReady = wasReady;
    });
}

void frmSections::grdRows_CellChanged(int row, int col) {
    // The entry row is left out, so its empty height doesn't bring up the question.
    if (col != kHeightColumn || row < 1 || row >= grdRows.Rows() - 1) return;
    // Compared as a number, so "0" and "0.00" both ask.
    if (vb::Val(grdRows.TextMatrix(row, col)) != 0) return;
    GuardedEvent("grdRows_CellChanged", [&] {
        if (VN5::ShowMessage("Delete this Row ?", vb::YesNo, kProgramTitle) != vb::Yes) return;
        const bool wasReady = bReady;
        bReady = false;
        grdRows.RemoveItem(row);
        bReady = wasReady;
    });
}

void frmSections::grdAreas_MouseDown(int row, int col) {
    if (col != 0 || row < 1 || row >= grdAreas.Rows()) return;
    grdAreas.SetColComboList(0, SourcePairs(grdXSSource.Rows() - 1));
    if (grdAreas.TextView(row, 0).empty()) grdAreas.SetTextMatrix(row, 0, "1-2");
}

void frmSections::grdAreas_ChangeEdit(int row, int col, const std::string& text) {
    if (row < 1 || row >= grdAreas.Rows()) return;
    GuardedEvent("grdAreas_ChangeEdit", [&] {
        grdAreas.SetTextMatrix(row, col, text);
        if (col != 0 || row != grdAreas.Rows() - 1) return;
        // Row 1 has no definition above it to test; a later row adds an entry row only when the
        // one above is filled.
        if (row > 1 && grdAreas.TextView(row - 1, 0).empty()) return;
        grdAreas.AddItem("");
        // Must follow AddItem, as it uses the new row count. With two definitions there are 4
        // rows, giving 6 columns, the same 2 * (definitions + 1) that VolumeReportText expects.
        grdXSChainage.SetCols(std::max(grdXSChainage.Cols(), 2 * grdAreas.Rows() - 2));
        SettingChanged();
    });
}

} // namespace vn::sections
