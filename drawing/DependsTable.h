#pragma once
// The depends table ("DEPENDS.GRD", the grids window's gridDepends): which
// drawing entity was generated from which. Row: master handle, dependent
// handle, details stored between commas (",SYM,KERB,LINE2,"), so that
// ",<feature>,LINE<n>," finds every row of one visualisation row.
//
// Writes go to a write position kept apart from the row count: the grid grows
// by 100 rows when the position reaches it, and a generation run ends with a
// cut that drops the blank rows left over. A run starts with a clear (full run)
// or a squeeze (partial run). Removals step the position back, one per row.
//
// The rows are written through the inner grid, unrecorded: every run that
// writes them ends by resetting the undo history.
//
// An edit asks for the rows of a master (the entities made from a point or a
// polyline) or of a dependant, a library edit for the rows of one
// visualisation row. Indexes answer each without reading the other rows
// (DependsTableIndex.h for the handles); the writes and removals of this class
// keep them, and any other change of the grid (a project opened, a merge, an
// undo) shows in the grid's change count, so an index is built again at its
// next look-up. Rows are removed in one pass however many go.
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "DependsTableIndex.h"
#include "survey/OrlithGrid.h"

class CadEntitiesPort;
class frmGrids;

namespace drawing {

class DependsTable {
public:
    DependsTable(frmGrids& grids, CadEntitiesPort& cad);

    // With a dependant: writes (master, dependant, "," + details + ",") at the
    // write position. With an empty dependant the master is a command: ""
    // clear, "." cut, "-" back one, "S" squeeze; any other master does nothing.
    void AddDepends(const std::string& master, const std::string& dependant, std::string_view details);
    int WritePosition() const { return writePosition_; }
    // The position a failed run found the table at, put back with its rows.
    void RestoreWritePosition(int position) { writePosition_ = position; }

    // The table's outline collapsed to its first level, as a drawing run ends
    // it: the rows and their handles stay, and so do the indexes.
    void CollapseOutline();
    // Removes the last rows while their master is empty (blank rows between
    // filled rows stay).
    void RemoveBlankDependsRows();
    // Deletes the entity of the handle and, recursively, every dependant of
    // it, removing their rows.
    void RemoveAllDepentantCAD(const std::string& handle);
    // The same for each handle, the rows of them all removed in one pass.
    void RemoveAllDependantsOf(const std::vector<std::string>& handles);
    // Deletes the dependants of the master whose details contain the match
    // (case ignored) and removes their rows.
    void RemoveSpecifiDependancies(const std::string& master, const std::string& match);
    // After visualisation row n of the feature was removed: LINE<m> with m > n
    // becomes LINE<m-1> in the rows of that feature.
    void DependancyLineShuffle(const std::string& feature, int n, int change);
    // The inspection view: columns 3 and 4 describe master and dependant.
    void LoadDependHelp();
    // Records the source string of a point of the "Depends" method in the
    // feature depends table, once per (source, string).
    void AddFeatureDepends(int pointRow);

    // The dependant of the first row whose master is the handle ("" when none).
    std::string FirstDependant(std::string_view master) const;
    // The dependants of a master, in row order.
    std::vector<std::string> DependantsOf(std::string_view master) const;
    // The survey properties' suppression boxes: the master's dependants of the
    // types ("SYM" the symbol inserts, "TEXT" the texts) shown, or hidden on
    // their "-HIDE" layers; one already in that state is left as it is.
    void ShowDependants(const std::string& master, const std::string& types, bool visible);
    // Every handle the table names (masters and dependants).
    std::vector<std::string> AllHandles() const;
    // The rows whose details hold ",<match>," in any letter case, in row order.
    // A match "<feature>,LINE<n>" is answered from the index; any other is
    // searched for in every row.
    std::vector<int> RowsNaming(std::string_view match);
    // The first row whose dependant is the handle; -1 when none.
    int RowOfDependant(std::string_view handle);
    // The rows whose master, or whose dependant, is the handle, in row order.
    std::vector<int> RowsOfMaster(std::string_view handle) const;
    std::vector<int> RowsOfDependant(std::string_view handle) const;

    // Row access for the searches that walk the table.
    int Rows() const { return table().Rows(); }
    std::string_view Master(int row) const { return masterAt(row); }
    std::string_view Dependant(int row) const { return dependantAt(row); }
    std::string_view Details(int row) const { return detailsAt(row); }
    // Rows visited by a dependants search are marked (selected in the grid) and
    // removed together afterwards; the table keeps the rows it marked.
    void MarkRow(int row);
    void ClearMarks();
    // Removes a row and steps the write position back by one.
    void RemoveRow(int row);
    // Removes the rows (each once, in any order) in one pass, stepping the
    // write position back by one for each.
    void RemoveRows(std::vector<int> rows);
    void RemoveMarkedRows();

    static constexpr int kColumns = 3;
    static constexpr int kGrowth = 100;

private:
    vn::grid::Grid& table() { return grid_.VSFlexgrid(); }
    const vn::grid::Grid& table() const { return grid_.VSFlexgrid(); }
    std::string_view masterAt(int row) const { return table().TextView(row, 0); }
    std::string_view dependantAt(int row) const { return table().TextView(row, 1); }
    std::string_view detailsAt(int row) const { return table().TextView(row, 2); }
    void gatherDependantsOf(const std::string& handle, std::vector<int>& going,
                            std::unordered_set<int>& taken, std::unordered_set<std::string>& deleted);
    std::vector<int> markedRows() const;
    void cutRows(int rows);
    // The indexes current now, kept current through a change of the table's own.
    struct Current {
        bool masters, dependants, lines;
    };
    Current current() const;
    void keep(const Current& was);
    bool linesCurrent() const { return linesAt_ == table().ChangeCount(); }
    void indexRow(int row, const Current& now);
    void rebuildLines();
    std::vector<int> searchAllRows(const std::string& upperNeedle) const;

    frmGrids& grids_;
    OrlithGrid& grid_;
    CadEntitiesPort& cad_;
    int writePosition_ = 0;
    mutable DependsTableIndex masters_{0}, dependants_{1};
    // "<FEATURE>,LINE<n>" -> rows, valid while the grid's change count is linesAt_
    // (a removal shifts the rows: the next library edit builds it again).
    // Entries may be stale (a row written over, rows cut): each is checked on use.
    std::unordered_map<std::string, std::vector<int>> lineRows_;
    std::uint64_t linesAt_ = std::numeric_limits<std::uint64_t>::max();
    // The rows marked, by identity and where they were marked.
    std::vector<std::pair<std::uint32_t, int>> marked_;
};

} // namespace drawing
