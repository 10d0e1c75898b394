// Selection kept in step between the raw grid, the feature grid and the drawing:
// selection by a rule, the two matchers between the grids, the reaction to a pick
// in the drawing and the moving of selected points to another feature.
//
// Each operation reads the grids in one pass per call (the selection collected
// once, raw rows indexed once), so that selecting or matching every point of a
// large survey costs a few passes over the grids, not one per selected row.
#include <algorithm>
#include <charconv>
#include <string_view>

#include "AppGlobals.h"
#include "Messages.h"
#include "QivFormat.h"
#include "QivText.h"
#include "VbNumber.h"
#include "VnError.h"
#include "core/hosts/CADctrl.h"
#include "frmGrids.h"
#include "frmLib.h"
#include "survey/hosts/DrawingGeneration.h"
#include "survey/hosts/ShellServices.h"

namespace {

constexpr int kGroupLevel = 1, kStringLevel = 2, kPointLevel = 3;
constexpr std::size_t kFeaturesSuffix = 9; // " Features"

// A whole number read from the start of a cell (0 when there is none).
int LeadingInt(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    int value = 0;
    // from_chars leaves value untouched when no digits stand at the front or the number does not
    // fit an int, so both cases give 0; "12abc" gives 12.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Comma field n of a text, empty when the text has fewer fields.
std::string_view CommaField(std::string_view text, int n) {
    // Each turn drops one field and its comma: for "10,20,5" and n = 1 the text becomes "20,5",
    // and the final cut returns "20". The result is a view into the caller's text and lives no
    // longer than it.
    for (; n > 0; --n) {
        std::size_t comma = text.find(',');
        if (comma == std::string_view::npos) return {};
        text.remove_prefix(comma + 1);
    }
    return text.substr(0, text.find(','));
}

bool IsDeleted(const OrlithGrid& grid, int row) {
    return grid.Cell(vn::grid::CellSetting::FontItalic, row, 0).AsBoolean();
}

} // namespace

// Both grids are disabled while a selection changes them, so that their click
// handling does not run in between; enabled again however the operation ends.
class frmGrids::GridsDisabled {
public:
    explicit GridsDisabled(frmGrids& grids) : grids_(grids) {
        grids_.gridRAW.SetEnabled(false);
        grids_.gridFeat.SetEnabled(false);
    }
    ~GridsDisabled() {
        grids_.gridRAW.SetEnabled(true);
        grids_.gridFeat.SetEnabled(true);
    }
    GridsDisabled(const GridsDisabled&) = delete;
    GridsDisabled& operator=(const GridsDisabled&) = delete;

private:
    frmGrids& grids_;
};

// Turns the raw row number held in a feature row into a usable index. 0 stands for none, since raw
// row 0 is the header; a blank cell, a negative number or one past the last raw row all give 0, so
// callers need only test for nonzero.
int frmGrids::rawRowOf(int featureRow) const {
    int raw = LeadingInt(gridFeat.VSFlexgrid().TextView(featureRow, FieldOrder.FeatRaw));
    return raw > 0 && raw < gridRAW.Rows() ? raw : 0;
}

std::vector<int> frmGrids::selectedRows(const OrlithGrid& grid) const {
    std::vector<int> rows;
    for (int row = 0; row < grid.Rows(); ++row)
        if (grid.IsSelected(row)) rows.push_back(row);
    return rows;
}

// No row selected; the current cell becomes (0, 0).
void frmGrids::clearSelection(OrlithGrid& grid) {
    if (grid.Rows() == 0) return;
    grid.Select_(0, 0);
    for (int row = 0; row < grid.Rows(); ++row)
        if (grid.IsSelected(row)) grid.SetIsSelected(row, false);
}

// Scans the tree for the first point, erased or not, that names the raw row. The test for rows
// below 1 matters because rawRowOf answers 0 for a point without a raw row, so a search for 0
// would find such a point.
int frmGrids::firstFeatureRowOfRaw(int rawRow) const {
    if (rawRow < 1) return -1; // the header row, or no current row: no point
    for (int row = 0; row < gridFeat.Rows(); ++row)
        if (gridFeat.RowOutlineLevel(row) == kPointLevel && rawRowOf(row) == rawRow) return row;
    return -1;
}

// Selects and counts every live point of a string, with its raw row.
void frmGrids::selectStringPoints(int stringRow, int& count) {
    // Levels grow with depth, so the walk ends at the next string or group row. count is added to,
    // not reset, which lets callers total several strings.
    for (int row = stringRow + 1; row < gridFeat.Rows() && gridFeat.RowOutlineLevel(row) > kStringLevel;
         ++row) {
        if (IsDeleted(gridFeat, row)) continue;
        gridFeat.SetIsSelected(row, true);
        if (int raw = rawRowOf(row)) gridRAW.SetIsSelected(raw, true);
        ++count;
    }
}

// Selects points by a named rule and returns how many passed. The two string rules take whole
// strings and, when asked, clear both grids first; the other rules go through selectByRule, which
// decides point by point. The drawing is matched only when something was selected, while the
// shell's properties are refreshed whatever the count.
std::int32_t frmGrids::doSelect(const std::string& function, const std::string& value, bool clearPrevious) {
    return vn::Guarded("doSelect", 1654, [&]() -> std::int32_t {
        Qivutils::pt2d low{}, high{};
        if (function == "WINDOW") {
            double x1 = vb::Val(CommaField(value, 0)), y1 = vb::Val(CommaField(value, 1));
            // Field 2 is passed over, so the second corner starts at field 3. The corners may come
            // in either order: "10,20,0,5,40,0" gives low (5, 20) and high (10, 40).
            double x2 = vb::Val(CommaField(value, 3)), y2 = vb::Val(CommaField(value, 4));
            low = {Qivutils::MinVal(x1, x2), Qivutils::MinVal(y1, y2)};
            high = {Qivutils::MaxVal(x1, x2), Qivutils::MaxVal(y1, y2)};
        }
        std::int32_t count = 0;
        {
            GridsDisabled disabled(*this);
            if (gridFeat.Rows() > gridFeat.FixedRows()) {
                if (function == "FEATBYHANDLE" || function == "SINFEAT") {
                    if (clearPrevious) clearSelection(gridFeat), clearSelection(gridRAW);
                    int points = 0;
                    for (int row = gridFeat.FixedRows(); row < gridFeat.Rows(); ++row) {
                        if (gridFeat.RowOutlineLevel(row) != kStringLevel) continue;
                        if (function == "FEATBYHANDLE") {
                            if (gridFeat.VSFlexgrid().TextView(row, FieldOrder.FeatHandle) == value)
                                selectStringPoints(row, points);
                        } else if (value.starts_with(gridFeat.VSFlexgrid().TextView(row, 0)) &&
                                   mkStringId(row, false) == value) {
                            selectStringPoints(row, points);
                            break;
                        }
                    }
                    count = points;
                } else {
                    count = selectByRule(function, value, low, high, clearPrevious);
                }
                if (gridFeat.IsSelected(0)) gridFeat.SetIsSelected(0, false);
                if (count > 0)
                    if (CADctrl* cad = vn::App().pCAD) cad->MatchFeatGridSelection();
            }
        }
        if (ShellServices* shell = vn::App().pShell) shell->RefreshSurveyProperties();
        return count;
    });
}

// Visits every live point row in tree order and selects those that pass the
// rule, with their raw rows; with clearPrevious the others are deselected.
std::int32_t frmGrids::selectByRule(const std::string& function, const std::string& value,
                                    const Qivutils::pt2d& low, const Qivutils::pt2d& high,
                                    bool clearPrevious) {
    // A function that matches none of these four names leaves pass true, so every live point is
    // selected.
    const bool window = function == "WINDOW", feature = function == "FEAT", inverse = function == "INVERSE",
               byHandle = function == "PNTBYHANDLE";
    const int xyzCol = rawCol("373839");
    std::vector<char> rawWasSelected;
    // INVERSE judges by the raw selection as it was before the loop. The loop changes that
    // selection as it goes, so with two points on one raw row the second would otherwise see what
    // the first had just done and come out the other way.
    if (inverse) {
        rawWasSelected.resize(gridRAW.Rows());
        for (int row = 0; row < gridRAW.Rows(); ++row) rawWasSelected[row] = gridRAW.IsSelected(row);
    }
    std::string_view stringName;
    std::int32_t count = 0;
    for (int row = gridFeat.FixedRows(); row < gridFeat.Rows(); ++row) {
        int level = gridFeat.RowOutlineLevel(row);
        if (level == kStringLevel) stringName = gridFeat.VSFlexgrid().TextView(row, 0);
        if (level != kPointLevel || IsDeleted(gridFeat, row)) continue;
        int raw = rawRowOf(row);
        bool pass = true;
        if (window) {
            std::string_view xyz = rawView(raw, xyzCol);
            Qivutils::pt2d point{vb::Val(CommaField(xyz, 0)), vb::Val(CommaField(xyz, 1))};
            pass = raw > 0 && isbetween(point, low, high);
        } else if (feature) {
            pass = stringName == value;
        } else if (inverse) {
            pass = raw > 0 && !rawWasSelected[raw];
        } else if (byHandle) {
            pass = gridFeat.VSFlexgrid().TextView(row, FieldOrder.FeatHandle) == value;
        }
        if (pass) {
            ++count;
            if (raw > 0) gridRAW.SetIsSelected(raw, true);
            gridFeat.SetIsSelected(row, true);
        } else if (clearPrevious) {
            if (raw > 0 && gridRAW.IsSelected(raw)) gridRAW.SetIsSelected(raw, false);
            if (gridFeat.IsSelected(row)) gridFeat.SetIsSelected(row, false);
        }
    }
    return count;
}

// Scrolls the grid to its current row. Opening folded parents comes first, as a row inside a
// collapsed node cannot be shown; the climb starts at the row itself and ends when GetNodeRow
// gives a negative number. Rows 0 and 1 are left alone.
void frmGrids::EnsureCurrentRowVisible(OrlithGrid& grid, bool expand) {
    vn::Guarded("EnsureCurrentRowVisible", 1509, [&] {
        int row = grid.Row();
        if (row <= 1) return;
        if (expand)
            for (int node = row; node >= 0; node = grid.GetNodeRow(node, vn::grid::NodeParent))
                if (grid.IsSubTotal(node) && grid.VSFlexgrid().IsCollapsed(node))
                    grid.SetIsCollapsed(node, 0);
        if (!grid.RowIsVisible(row)) grid.ShowCell(row, 0);
    });
}

// Carries the feature grid's selection over to the raw grid. Only the raw grid is cleared, so the
// feature grid's selected and current rows are still there to read. Group rows, string rows and
// points without a raw row carry nothing over.
void frmGrids::MatchFeatGridSelectionInRawGrid() {
    vn::Guarded("MatchFeatGridSelectionInRawGrid", 1501, [&] {
        clearSelection(gridRAW);
        std::vector<int> selected = selectedRows(gridFeat);
        auto selectRawOf = [&](int featureRow, bool makeCurrent) {
            if (gridFeat.RowOutlineLevel(featureRow) != kPointLevel) return;
            int raw = rawRowOf(featureRow);
            if (raw == 0) return;
            gridRAW.SetIsSelected(raw, true);
            if (makeCurrent) gridRAW.SetRow(raw);
        };
        // With one selected row or none, the current row decides, not the selected one.
        if (selected.size() < 2) {
            int current = gridFeat.Row();
            if (current >= 0 && current < gridFeat.Rows()) selectRawOf(current, true);
        } else {
            for (std::size_t i = 0; i < selected.size(); ++i) selectRawOf(selected[i], i == 0);
        }
        EnsureCurrentRowVisible(gridRAW, false);
    });
}

// The reverse of the matcher above. The raw selection is first copied into flags indexed by row,
// so one pass over the tree finds the points; calling firstFeatureRowOfRaw per raw row would scan
// the tree each time. Erased points are matched as well.
void frmGrids::MatchRawGridSelectionInFeatGrid() {
    vn::Guarded("MatchRawGridSelectionInFeatGrid", 1500, [&] {
        clearSelection(gridFeat);
        std::vector<char> rawSelected(gridRAW.Rows(), 0);
        bool any = false;
        for (int row = 1; row < gridRAW.Rows(); ++row)
            if (gridRAW.IsSelected(row)) rawSelected[row] = 1, any = true;
        if (!any) {
            int row = firstFeatureRowOfRaw(gridRAW.Row());
            if (row < 0) return;
            gridFeat.SetRow(row);
            EnsureCurrentRowVisible(gridFeat, true);
            return;
        }
        // rawRowOf gives 0 for a point without a raw row, and flag 0 is never set because the loop
        // above starts at 1, so such points stay unselected.
        for (int row = gridFeat.FixedRows(); row < gridFeat.Rows(); ++row)
            if (gridFeat.RowOutlineLevel(row) == kPointLevel && rawSelected[rawRowOf(row)])
                gridFeat.SetIsSelected(row, true);
    });
}

void frmGrids::NewSelectionFromCAD(const std::string& handle) {
    vn::Guarded("NewSelectionFromCAD", 1494, [&] {
        int f = -1;
        for (int row = 0; row < gridFeat.Rows() && f < 0; ++row)
            if (gridFeat.VSFlexgrid().TextView(row, FieldOrder.FeatHandle) == handle) f = row;
        if (f < 0) return;
        GridsDisabled disabled(*this);
        gridFeat.SetRow(f);
        EnsureCurrentRowVisible(gridFeat, true);
        if (int raw = rawRowOf(f)) {
            gridRAW.SetRow(raw);
            EnsureCurrentRowVisible(gridRAW, false);
        }
        if (lib_.Visible) lib_.LoadVisGrid(GetRowsFeatureName(f));
    });
}

// Tells what the highlighted row is: type becomes "F" for a group, "S" for a string or "I" for a
// point. handle is written for a point alone and otherwise keeps the caller's text. On tab 0 the
// raw grid's current row is first translated to its point row. Returns the feature row, or -1 when
// there is none.
int frmGrids::GetHightlightedHandle(int index, std::string& type, std::string& handle) {
    (void)index; // not read
    return vn::Guarded("GetHightlightedHandle", 1608, [&] {
        int row = currentTab == 0 ? firstFeatureRowOfRaw(gridRAW.Row()) : gridFeat.Row();
        if (row < 0 || row >= gridFeat.Rows()) return -1;
        switch (gridFeat.RowOutlineLevel(row)) {
        case kGroupLevel:
            type = "F";
            break;
        case kStringLevel:
            type = "S";
            break;
        case kPointLevel:
            type = "I";
            handle = gridFeat.TextMatrix(row, FieldOrder.FeatHandle);
            break;
        default:
            break;
        }
        return row;
    });
}

// Adds or removes single raw rows and leaves the others as they are: "+4,7" selects rows 4 and 7,
// "-4" deselects row 4. A text without a leading sign is ignored.
void frmGrids::AdjustSelectionSet(const std::string& list) {
    vn::Guarded("AdjustSelectionSet", 1625, [&] {
        if (list.empty() || (list[0] != '+' && list[0] != '-')) return;
        bool select = list[0] == '+';
        std::string_view rest = std::string_view(list).substr(1);
        for (;;) {
            std::size_t comma = rest.find(',');
            int row = static_cast<int>(vb::Val(rest.substr(0, comma)));
            // Rows outside the grid, and the header row, are no survey rows.
            if (row > 0 && row < gridRAW.Rows()) gridRAW.SetIsSelected(row, select);
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
    });
}

void frmGrids::MarkRAWFeatureCodeAsSelected(const std::string& feature, bool clearFirst) {
    vn::Guarded("MarkRAWFeatureCodeAsSelected", 1624, [&] {
        if (clearFirst) clearSelection(gridRAW);
        if (gridFeat.Rows() <= gridFeat.FixedRows()) return;
        bool inFeature = false;
        for (int row = gridFeat.FixedRows(); row < gridFeat.Rows(); ++row) {
            int level = gridFeat.RowOutlineLevel(row);
            if (level == kGroupLevel) {
                std::string_view text = gridFeat.VSFlexgrid().TextView(row, 0);
                // The length test comes first because the subtraction is unsigned and would wrap
                // round on a shorter text.
                inFeature = text.size() >= kFeaturesSuffix &&
                            text.substr(0, text.size() - kFeaturesSuffix) == feature;
            } else if (level == kPointLevel && inFeature) {
                if (int raw = rawRowOf(row)) gridRAW.SetIsSelected(raw, true);
            }
        }
    });
}

std::string frmGrids::SaveGridSelection(const OrlithGrid& grid) {
    std::string text;
    for (int row = 0; row < grid.Rows(); ++row)
        if (grid.IsSelected(row)) text += std::to_string(row) + ",";
    return text;
}

void frmGrids::RestoreGridSelection(OrlithGrid& grid, const std::string& saved) {
    clearSelection(grid);
    bool first = true;
    std::string_view rest = saved;
    while (!rest.empty()) {
        std::size_t comma = rest.find(',');
        int row = LeadingInt(rest.substr(0, comma));
        if (row >= 0 && row < grid.Rows()) {
            if (first) grid.Select_(row, 0), first = false;
            if (row > 0) grid.SetIsSelected(row, true);
        }
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
}

void frmGrids::SelectAllStringsTouched() {
    std::vector<int> strings;
    for (int row : selectedRows(gridFeat)) {
        if (gridFeat.RowOutlineLevel(row) != kPointLevel) continue;
        int string = gridFeat.GetNodeRow(row, vn::grid::NodeParent);
        // Selected rows come in tree order and a string's points lie together, so comparing with
        // the last string found is enough to list each once. The list is complete before any
        // selecting starts.
        if (string >= 0 && (strings.empty() || strings.back() != string)) strings.push_back(string);
    }
    int count = 0;
    for (int string : strings) selectStringPoints(string, count);
}

// Moves the selected points to another feature and redraws. The order matters: the selection is
// saved, widened to whole strings so that FullDeleteSelected acts on those, then narrowed again
// before the points are collected. Without a single parent for the selection nothing is moved.
void frmGrids::ReFeatureSelectedPoints(const std::string& newFeature) {
    vn::Guarded("ReFeatureSelectedPoints", 1677, [&] {
        WholeGridChange undoable(gridFeat); // points move between strings: one undo takes them back
        std::optional<OrlithNode> source = GetSingleParentNode();
        if (!source) {
            VN5::ShowMessage("Selected features must be belong to same Parent!", vb::OKOnly);
            return;
        }
        std::string savedFeature = SaveGridSelection(gridFeat);
        SelectAllStringsTouched();
        if (drawing_) drawing_->FullDeleteSelected();
        if (CADctrl* cad = vn::App().pCAD) cad->Redraw();

        OrlithNode target = targetStringFor(newFeature);

        RestoreGridSelection(gridFeat, savedFeature);
        MatchFeatGridSelectionInRawGrid();
        // From here the selection is carried by raw rows, since moving points renumbers the tree's
        // rows and leaves the raw rows where they are.
        std::string savedRaw = SaveGridSelection(gridRAW);

        // The selected points, collected once, moved to the end of the target in order.
        std::vector<int> moving;
        for (int row : selectedRows(gridFeat))
            if (gridFeat.RowOutlineLevel(row) == kPointLevel) moving.push_back(row);
        clearSelection(gridFeat);
        movePointsToEndOf(target, moving);

        // A source string that still has points is selected by its id and drawn again without the
        // moved ones; an emptied one is removed. Either way the raw selection is then restored and
        // matched into the tree, so that the last CreateDrawing runs with the moved points
        // selected.
        if (source->Children() > 0) {
            std::string id = mkStringId(source->Row(), false);
            if (!id.empty() && doSelect("SINFEAT", id, true) > 0 && drawing_) drawing_->CreateDrawing(false);
        } else {
            removeEmptiedString(*source);
        }
        RestoreGridSelection(gridRAW, savedRaw);
        MatchRawGridSelectionInFeatGrid();
        if (drawing_) drawing_->CreateDrawing(false);
    });
}

// Moves point rows, in the given order, to the end of a string: in one
// permutation of the grid's rows when every row is a point without rows of its
// own, else node by node.
void frmGrids::movePointsToEndOf(OrlithNode& target, const std::vector<int>& points) {
    vn::grid::Grid& g = gridFeat.VSFlexgrid();
    bool plain = true;
    for (int row : points) plain = plain && g.NodeSubtreeEnd(row) == row + 1;
    if (!plain) {
        std::vector<OrlithNode> nodes;
        for (int row : points) nodes.push_back(gridFeat.getNode(row));
        // All nodes are fetched before the first move, as each move shifts the row numbers in
        // points.
        for (OrlithNode& node : nodes) node.Move(vn::grid::NodeMoveChildOf, &target);
        return;
    }
    if (points.empty()) return;
    gridFeat.SetCannotUndo(true);
    // Rows above first keep their places, so the permutation starts there. This takes
    // points.front() as the lowest, which holds for the ascending list the caller builds.
    const int first = std::min(points.front(), target.Row() + 1);
    const int insertAt = g.NodeSubtreeEnd(target.Row());
    std::vector<char> isMoving(g.Rows(), 0);
    for (int row : points) isMoving[row] = 1;
    std::vector<int> order;
    order.reserve(g.Rows() - first);
    // order lists old row numbers in their new sequence. With a target at row 2 holding 3 and 4,
    // another string at row 5 holding 6 to 8, and row 7 moving, first is 3 and insertAt 5, which
    // gives 3, 4, 7, 5, 6, 8.
    for (int row = first; row < g.Rows(); ++row) {
        if (row == insertAt) order.insert(order.end(), points.begin(), points.end());
        if (!isMoving[row]) order.push_back(row);
    }
    // When the target is the last string of the grid, insertAt lies past the last row and the loop
    // never meets it, so the points are appended here.
    if (insertAt >= g.Rows()) order.insert(order.end(), points.begin(), points.end());
    g.PermuteRows(first, order);
}

// The string that points moved to a feature join: a new open string of a string
// feature, or the one "P" string of a point feature; the group is made when the
// tree has none.
OrlithNode frmGrids::targetStringFor(const std::string& feature) {
    std::string key = feature + "#" + std::to_string(gridFeat.Rows());
    std::optional<OrlithNode> group = FindNode(gridFeat, feature + " Features");
    if (!group) {
        group = CreateNewParentFeature(feature);
    } else if (auto last = group->getNode(vn::grid::NodeLastChild)) {
        // A last string without an id is the one a point feature shares, so it is reused; when it
        // has an id, a new sibling is added after it instead.
        if (mkStringId(last->Row(), false).empty()) return *last;
        std::optional<OrlithNode> added = last->AddNode(vn::grid::NodeNextSibling, feature, key);
        if (!added) throw vn::VnError(1677, "no string could be added to " + feature);
        gridFeat.SetTextMatrix(added->Row(), FieldOrder.FeatModel2, "*");
        return *added;
    }
    // Reached when the group was just made or holds no string yet: its first string is added and
    // marked by AddFeatureTypeMarker.
    std::optional<OrlithNode> added = group->AddNode(vn::grid::NodeLastChild, feature, key);
    if (!added) throw vn::VnError(1677, "no string could be added to " + feature);
    AddFeatureTypeMarker(added->Row(), feature);
    return *added;
}

// A string left without points goes, and its group with it when the group holds
// no other string.
void frmGrids::removeEmptiedString(OrlithNode& string) {
    // The parent is fetched before the removal, while the string can still lead to it, and its
    // children are counted after, when the string is gone.
    std::optional<OrlithNode> group = string.getNode(vn::grid::NodeParent);
    string.RemoveNode();
    if (group && group->level() == kGroupLevel && group->Children() == 0) group->RemoveNode();
}
