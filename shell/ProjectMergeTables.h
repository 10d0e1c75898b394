#pragma once
// The survey tables of another project appended to the open project's, with
// every cross-reference rewritten for its new place: raw columns matched by
// their key (a missing one is added at the end), feature rows' raw row numbers
// moved by the raw rows already there, drawing handles taken through the
// handle table of the drawing merge, and feature groups of the same name
// folded into the group that was there first.
//
// Whole rows move (texts, cell data such as the source path of a "DATA" row
// and formats such as the italic mark of a deleted raw row), so that nothing
// the other project held is lost. The functions work on grids the caller owns,
// so the open project changes only when the caller hands the results over.
#include "platform/cadengine/Entity.h"
#include "platform/grid/Grid.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vn::shell {

// The handle of an entity in the other drawing -> the handle of its copy, kept
// as numbers (a handle text is read as hexadecimal in any case) in one array
// sorted by the original handle (a drawing's entities mostly come in handle
// order already), not a node per entity.
class MergeHandleTable {
public:
    MergeHandleTable() = default;
    // From pairs of handle texts.
    MergeHandleTable(std::initializer_list<std::pair<std::string_view, std::string_view>> pairs);

    void Reserve(std::size_t entries) { copies_.reserve(entries); }
    // Adds a pair; Seal must follow the last one, before any look-up.
    void Add(cadengine::Handle original, cadengine::Handle copy) { copies_.emplace_back(original, copy); }
    void Seal();
    // The copy of the handle written as a handle text; 0 when the table does not hold it.
    cadengine::Handle CopyOf(std::string_view handle) const;

private:
    std::vector<std::pair<cadengine::Handle, cadengine::Handle>> copies_;
};

// The survey grids' placeholder handle, which names no entity and is kept.
inline constexpr const char* kPlaceholderHandle = "999";

// Appends rows 1 and on of the other raw grid; each column from 1 goes to the
// project column of the same key, made at the end when missing. A row with an
// outline level above 0 becomes a group row. Returns the rows appended.
int AppendRawRows(grid::Grid& raw, const grid::Grid& other);

// Appends rows 1 and on of the other feature grid at the same column indexes,
// then rewrites the appended rows: the "Handle" cell through the handle table
// (a handle that names nothing of the merged drawing is cleared, since it would
// name an unrelated entity of the open drawing), the "Raw" cell plus rawOffset.
// Returns the rows appended.
int AppendFeatureRows(grid::Grid& feat, const grid::Grid& other, int rawOffset,
                      const MergeHandleTable& handles);

// Appends every row of the other depends grid (it has no header), masters and
// dependants taken through the handle table. A row naming a handle that is not
// in the table is left out: it would tie entities of the open drawing together.
// Returns the rows appended.
int AppendDependsRows(grid::Grid& depends, const grid::Grid& other, const MergeHandleTable& handles);

// The stations (set-ups, backsights, station information rows) of the other
// raw grid that share a name with a station of the open one at another place:
// each is renamed, in every row of the other raw grid that names it and every
// point row of the other feature grid, to its name and "_2" (or the first
// number free in both grids), so that both sites stay whole. Stations of one
// name at the same place (or without a known place) are one station and keep
// it. The names changed, old and new.
std::vector<std::pair<std::string, std::string>>
RenameClashingStations(const grid::Grid& raw, grid::Grid& otherRaw, grid::Grid& otherFeat);

// Folds the groups from row firstAppended on into the first group of the same
// feature (name compared without case) above them: strings become the last
// children of that group, points of the points row (Model "P") the last
// children of that group's first child. Then removes every level-1 group left
// without children. The rows move in place (no row is copied).
void FoldFeatureGroups(grid::Grid& feat, int firstAppended);

} // namespace vn::shell
