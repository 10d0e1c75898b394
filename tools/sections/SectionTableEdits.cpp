// Editing the rows table (the bands under the section) and the areas table
// (the cut and fill areas between two sources).
#include "SectionTableEdits.h"

#include "core/Messages.h"
#include "core/VbNumber.h"
#include "core/VnError.h"

#include <algorithm>
#include <utility>

namespace vn::sections {

namespace {

// Handlers for the two grids: a mouse press rebuilds the pressed column's drop-down list to suit
// the row, and a typed text is stored and followed by whatever the table then needs. In the rows
// table that means default cells and a fresh entry row; in the areas table, a fresh entry row and
// wider chainage columns. Data rows start at 1 and the last row is the entry row. rowsRow_ carries
// the row from the right click to the menu command, and ready_ is false while grdRows_ChangeEdit
// fills a row.
constexpr int kTypeColumn = 0;
constexpr int kRefLineColumn = 1;
constexpr int kHeightColumn = 2;
constexpr int kDecimalsColumn = 3;

// Every ordered pair of two different source numbers, "a-b", joined by "|".
std::string SourcePairs(int sources) {
    std::string list;
    // Both orders are listed, as 1-2 and 2-1 are separate choices: 3 sources give
    // 1-2|1-3|2-1|2-3|3-1|3-2. Fewer than two sources give an empty list.
    for (int a = 1; a <= sources; ++a)
        for (int b = 1; b <= sources; ++b)
            if (a != b) list += (list.empty() ? "" : "|") + std::to_string(a) + "-" + std::to_string(b);
    return list;
}

} // namespace

// The grids, controls and ready flag are held by reference and must outlive this object.
// settingChanged is called untested, so it must hold a function.
SectionTableEdits::SectionTableEdits(Tables tables, const SectionControls& controls, bool& ready,
                                     std::function<cadengine::Document*()> projectDrawing,
                                     std::function<void()> settingChanged)
    : tables_(tables), controls_(controls), ready_(ready), projectDrawing_(std::move(projectDrawing)),
      settingChanged_(std::move(settingChanged)) {}

void SectionTableEdits::SetRefLineList(int row) {
    const std::string type = tables_.rows.TextMatrix(row, kTypeColumn);
    const int sources = tables_.sources.Rows() - 1;
    std::string list;
    std::string first;
    if (type == "Ht Diff" || type == "Area") {
        list = SourcePairs(sources);
        first = "1-2";
    } else if (type == "Layer") {
        if (cadengine::Document* plan = projectDrawing_ ? projectDrawing_() : nullptr)
            for (size_t i = 0; i < plan->Layers().Count(); ++i)
                list += (list.empty() ? "" : "|") + plan->Layers().Item(i).name;
    } else if (type == "Chainage") {
        return;
    } else {
        // Two sources named A and B give #1;1:A|#2;2:B, the names coming from column 3 of the
        // source table.
        for (int n = 1; n <= sources; ++n)
            list += (list.empty() ? "#" : "|#") + std::to_string(n) + ";" + std::to_string(n) + ":" +
                    tables_.sources.TextMatrix(n, 3);
        first = "1";
    }
    // The list belongs to the whole column, not to one row, which is why each press on a typed
    // row's cell builds it again.
    tables_.rows.Columns().SetComboList(kRefLineColumn, list);
    if (!first.empty() && tables_.rows.TextView(row, kRefLineColumn).empty())
        tables_.rows.SetTextMatrix(row, kRefLineColumn, first);
}

bool SectionTableEdits::grdRows_MouseDown(int row, int col, bool rightButton) {
    if (rightButton) {
        // With 5 rows, rows 1 to 3 are accepted; row 0 and the entry row 4 are not.
        if (row < 1 || row > tables_.rows.Rows() - 2) return false;
        rowsRow_ = row;
        return true;
    }
    if (col == kRefLineColumn && row >= 1 && row < tables_.rows.Rows() &&
        !tables_.rows.TextView(row, kTypeColumn).empty())
        SetRefLineList(row);
    return false;
}

void SectionTableEdits::mnuDeleteRow_Click() {
    GuardedEvent("mnuDeleteRow_Click", [&] {
        // Tested again here because rowsRow_ starts at 1, which is the entry row while the table
        // has no filled rows, and rows may have gone since the click.
        if (rowsRow_ < 1 || rowsRow_ > tables_.rows.Rows() - 2) return;
        tables_.rows.RemoveItem(rowsRow_);
        settingChanged_();
    });
}

void SectionTableEdits::grdRows_ChangeEdit(int row, int col, const std::string& text) {
    if (row < 1 || row >= tables_.rows.Rows()) return;
    GuardedEvent("grdRows_ChangeEdit", [&] {
        const bool wasReady = ready_;
        ready_ = false;
        // Stored first, since SetRefLineList reads the type back from the table.
        tables_.rows.SetTextMatrix(row, col, text);
        if (col == kTypeColumn) {
            if (text == "Chainage")
                tables_.rows.SetTextMatrix(row, kRefLineColumn, "1");
            else
                SetRefLineList(row);
        }
        if (tables_.rows.TextView(row, kHeightColumn).empty()) {
            std::string height =
                row == 1 ? controls_.txtKinkRowHeight : tables_.rows.TextMatrix(row - 1, kHeightColumn);
            if (height.empty()) height = "1";
            tables_.rows.SetTextMatrix(row, kHeightColumn, height);
        }
        if (tables_.rows.TextView(row, kDecimalsColumn).empty())
            tables_.rows.SetTextMatrix(row, kDecimalsColumn,
                                       row == 1 ? std::string("3")
                                                : tables_.rows.TextMatrix(row - 1, kDecimalsColumn));
        // The new row comes last, so the row being filled still counts as the last one here.
        // Retyping the type of a higher row adds nothing.
        if (col == kTypeColumn && row == tables_.rows.Rows() - 1 &&
            !tables_.rows.TextView(row - 1, kTypeColumn).empty())
            tables_.rows.AddItem("");
        ready_ = wasReady;
    });
}

void SectionTableEdits::grdRows_CellChanged(int row, int col) {
    if (col != kHeightColumn || row < 1 || row >= tables_.rows.Rows() - 1) return;
    if (vb::Val(tables_.rows.TextMatrix(row, col)) != 0) return;
    GuardedEvent("grdRows_CellChanged", [&] {
        if (VN5::ShowMessage("Delete this Row ?", vb::YesNo, kProgramTitle) != vb::Yes) return;
        const bool wasReady = ready_;
        ready_ = false;
        tables_.rows.RemoveItem(row);
        ready_ = wasReady;
    });
}

void SectionTableEdits::grdAreas_MouseDown(int row, int col) {
    if (col != 0 || row < 1 || row >= tables_.areas.Rows()) return;
    tables_.areas.Columns().SetComboList(0, SourcePairs(tables_.sources.Rows() - 1));
    if (tables_.areas.TextView(row, 0).empty()) tables_.areas.SetTextMatrix(row, 0, "1-2");
}

void SectionTableEdits::grdAreas_ChangeEdit(int row, int col, const std::string& text) {
    if (row < 1 || row >= tables_.areas.Rows()) return;
    GuardedEvent("grdAreas_ChangeEdit", [&] {
        tables_.areas.SetTextMatrix(row, col, text);
        if (col != 0 || row != tables_.areas.Rows() - 1) return;
        if (row > 1 && tables_.areas.TextView(row - 1, 0).empty()) return;
        tables_.areas.AddItem("");
        // Area j uses columns 2j and 2j + 1. The first definition makes 3 rows, so 2 * 3 - 2 = 4
        // columns: two leading ones and one pair. The list is never narrowed.
        tables_.chainages.SetCols(std::max(tables_.chainages.Cols(), 2 * tables_.areas.Rows() - 2));
        settingChanged_();
    });
}

} // namespace vn::sections
