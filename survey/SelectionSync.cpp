// Selection kept in step between the raw grid, the feature grid and the drawing.
#include "FeatureLevels.h"
#include <algorithm>
#include <set>
#include <string_view>
#include <unordered_set>

#include "FeaturePointIndex.h"
#include "FieldOrder.h"
#include "RowState.h"
#include "SelectionSync.h"
#include "core/Messages.h"
#include "core/QivFormat.h"
#include "core/QivText.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/hosts/CadEntitiesPort.h"
#include "core/hosts/ShellServices.h"
#include "frmLib.h"
#include "survey/hosts/DrawingGeneration.h"

namespace {

using survey::kGroupLevel;
using survey::kPointLevel;
using survey::kStringLevel;
// Length of the ending that a group row adds to its feature name: one space and eight letters.
// MarkRAWFeatureCodeAsSelected cuts this many characters off, and targetStringFor builds the same
// text, so the two must change together.
constexpr std::size_t kFeaturesSuffix = 9; // " Features"

// Comma field n of a text, empty when the text has fewer fields.
std::string_view CommaField(std::string_view text, int n) {
    // Each round drops one field and its comma: with "5,6,7" and n = 1 the rest is "6,7", which
    // the return cuts to "6". The result is a view into the caller's text and must not outlive it.
    for (; n > 0; --n) {
        std::size_t comma = text.find(',');
        if (comma == std::string_view::npos) return {};
        text.remove_prefix(comma + 1);
    }
    return text.substr(0, text.find(','));
}

} // namespace

// Both grids are disabled while a selection changes them, so that their click
// handling does not run in between; enabled again however the operation ends.
class SelectionSync::GridsDisabled {
public:
    GridsDisabled(OrlithGrid& raw, OrlithGrid& feat) : raw_(raw), feat_(feat) {
        raw_.Settings().SetEnabled(false);
        feat_.Settings().SetEnabled(false);
    }
    ~GridsDisabled() {
        // Enabled is set outright, not put back to what it was, so two of these must not be
        // nested: the end of the inner one would enable the grids while the outer one still needs
        // them disabled.
        raw_.Settings().SetEnabled(true);
        feat_.Settings().SetEnabled(true);
    }
    GridsDisabled(const GridsDisabled&) = delete;
    GridsDisabled& operator=(const GridsDisabled&) = delete;

private:
    OrlithGrid& raw_;
    OrlithGrid& feat_;
};

SelectionSync::SelectionSync(OrlithGrid& raw, OrlithGrid& feat, frmLib& library, SurveyPorts ports)
    : raw_(raw), feat_(feat), lib_(library), ports_(ports) {}

// The selection never builds the tree, so no shot is recoordinated through it.
FeatureTreeBuilder SelectionSync::featureTree() {
    return FeatureTreeBuilder(raw_, feat_, lib_, ports_.shell, [](int, const std::string&) {});
}

KeptSelection::Saved KeptSelection::Save(const OrlithGrid& grid) {
    return {grid.Row(), grid.Rows(), SelectionSync::SelectedRows(grid)};
}

// Only the marks that differ are set again, in row order: an edit that kept
// the selection records nothing more for its undo. The selected rows are read
// from the grid's marks, not row by row.
void KeptSelection::Restore(OrlithGrid& grid, const Saved& saved) {
    // Rows that have gone since the save are left out of the wanted ones. Rows appended since were
    // never saved, so any of them selected now are cleared by the merge below.
    const int rows = std::min(grid.Rows(), saved.rows);
    const std::vector<int> now = SelectionSync::SelectedRows(grid);
    auto wanted = saved.selected.begin();
    const auto wantedEnd = std::lower_bound(saved.selected.begin(), saved.selected.end(), rows);
    auto selected = now.begin();
    // Merges two ascending lists, so both must be in row order. With 2 and 5 wanted and 5 and 7
    // selected now, row 2 is set, row 5 is passed over without a write, and row 7 is cleared.
    while (wanted != wantedEnd || selected != now.end()) {
        if (selected == now.end() || (wanted != wantedEnd && *wanted < *selected)) {
            grid.SetIsSelected(*wanted++, true);
        } else if (wanted == wantedEnd || *selected < *wanted) {
            grid.SetIsSelected(*selected++, false);
        } else {
            ++wanted, ++selected;
        }
    }
    if (saved.row < grid.Rows() && grid.Row() != saved.row) grid.SetRow(saved.row);
}

// Filling featByRaw_ is what makes the destructor choose restoreByRaw. Row numbers of the tree
// would no longer fit once points are inserted, while raw rows are only appended and keep theirs.
// Selected group and string rows are not kept in this mode.
KeptSelection::KeptSelection(OrlithGrid& raw, OrlithGrid& feat, RowsAdded)
    : raw_(raw), feat_(feat), rawSaved_(Save(raw)), featByRaw_(SavedByRaw{}) {
    const auto rawOf = [&](int row) { return FeatureRows::RawRowOf(feat_, raw_, row); };
    for (int row = 1; row < feat.Rows(); ++row)
        if (feat.IsSelected(row) && feat.RowOutlineLevel(row) == kPointLevel)
            featByRaw_->selected.push_back(rawOf(row));
    if (feat.Row() > 0 && feat.Row() < feat.Rows() && feat.RowOutlineLevel(feat.Row()) == kPointLevel)
        featByRaw_->current = rawOf(feat.Row());
    // A current point is found again by its raw row, and -1 here switches off the restore by row
    // number. Only a current row that gave no raw row to look for keeps its plain number.
    featSaved_.row = featByRaw_->current < 0 ? feat.Row() : -1;
}

void KeptSelection::restoreByRaw() {
    const std::set<int> selected(featByRaw_->selected.begin(), featByRaw_->selected.end());
    for (int row = 0; row < feat_.Rows(); ++row) {
        // Group and string rows get -1 and a point without a raw row gets 0; both fail the raw > 0
        // tests below, so they end up unselected.
        const int raw =
            feat_.RowOutlineLevel(row) == kPointLevel ? FeatureRows::RawRowOf(feat_, raw_, row) : -1;
        const bool wanted = raw > 0 && selected.count(raw);
        if (feat_.IsSelected(row) != wanted) feat_.SetIsSelected(row, wanted);
        // When several points share the raw row that was current, each match moves the current row
        // on, so the last of them in the tree ends up current.
        if (raw > 0 && raw == featByRaw_->current && feat_.Row() != row) feat_.SetRow(row);
    }
    if (featSaved_.row >= 0 && featSaved_.row < feat_.Rows() && feat_.Row() != featSaved_.row)
        feat_.SetRow(featSaved_.row);
}

KeptSelection::~KeptSelection() {
    // An exception that left a destructor would end the program, so none may pass. The raw grid
    // goes first; if it fails, the tree's selection is not attempted.
    try {
        Restore(raw_, rawSaved_);
        if (featByRaw_)
            restoreByRaw();
        else
            Restore(feat_, featSaved_);
    } catch (...) {
        // The edit is done: a selection that cannot be put back is no reason to lose it.
    }
}

std::vector<int> SelectionSync::SelectedRows(const OrlithGrid& grid) {
    return grid.VSFlexgrid().Selection().SelectedRowList();
}

// No row selected; the current cell becomes (0, 0).
void SelectionSync::ClearSelection(OrlithGrid& grid) {
    // A grid without rows has no cell (0, 0) to go to.
    if (grid.Rows() == 0) return;
    grid.Select_(0, 0);
    // Clears whatever Select_ leaves marked. SelectedRows hands back its own list, so clearing
    // marks does not disturb the loop.
    for (int row : SelectedRows(grid)) grid.SetIsSelected(row, false);
}

int SelectionSync::firstFeatureRowOfRaw(int rawRow) const {
    if (rawRow < 1) return -1; // the header row, or no current row: no point
    const std::vector<int> rows =
        survey::FeaturePointIndex::Of(feat_, raw_).PointRowsOfRaw(feat_, raw_, rawRow);
    // One shot can stand at several places in the tree; the first row the index lists speaks for
    // it.
    return rows.empty() ? -1 : rows.front();
}

// Selects and counts every live point of a string, with its raw row.
void SelectionSync::selectStringPoints(int stringRow, int& count) {
    // The string ends at the first row that is not deeper than a string: the next string, the next
    // group or the end of the grid.
    for (int row = stringRow + 1; row < feat_.Rows() && feat_.RowOutlineLevel(row) > kStringLevel; ++row) {
        if (survey::IsErased(feat_, row)) continue;
        feat_.SetIsSelected(row, true);
        // Raw row 0 means the point has no shot behind it. Such a point is still selected in the
        // tree and counted.
        if (int raw = rawRowOf(row)) raw_.SetIsSelected(raw, true);
        // Added to what the caller passes in, so that several strings can be summed; the caller
        // sets the start value.
        ++count;
    }
}

std::int32_t SelectionSync::doSelect(const std::string& function, const std::string& value,
                                     bool clearPrevious) {
    return vn::Guarded("doSelect", 1654, [&]() -> std::int32_t {
        Qivutils::pt2d low{}, high{};
        if (function == "WINDOW") {
            // The value holds x1,y1,z1,x2,y2,z2. Fields 2 and 5, the heights, are skipped, as the
            // window is tested in plan only.
            double x1 = vb::Val(CommaField(value, 0)), y1 = vb::Val(CommaField(value, 1));
            double x2 = vb::Val(CommaField(value, 3)), y2 = vb::Val(CommaField(value, 4));
            // The corners may come in any order, but isbetween needs them sorted: "10,20,0,5,30,0"
            // becomes low (5, 20) and high (10, 30).
            low = {Qivutils::MinVal(x1, x2), Qivutils::MinVal(y1, y2)};
            high = {Qivutils::MaxVal(x1, x2), Qivutils::MaxVal(y1, y2)};
        }
        std::int32_t count = 0;
        {
            // Lives only to the end of this inner block, so the grids are enabled again before the
            // properties pane is refreshed.
            GridsDisabled disabled(raw_, feat_);
            if (feat_.Rows() > feat_.FixedRows()) {
                if (function == "FEATBYHANDLE" || function == "SINFEAT") {
                    // Clearing here also moves both current cells to (0, 0). selectByRule instead
                    // drops marks row by row and leaves the current rows alone.
                    if (clearPrevious) ClearSelection(feat_), ClearSelection(raw_);
                    int points = 0;
                    for (int row = feat_.FixedRows(); row < feat_.Rows(); ++row) {
                        if (feat_.RowOutlineLevel(row) != kStringLevel) continue;
                        // A handle is compared with the string row's own cell. For an id, the text
                        // in column 0 is tried first as a cheap prefix test, so that mkStringId
                        // runs only for likely strings; this relies on an id starting with that
                        // text.
                        if (function == "FEATBYHANDLE") {
                            if (feat_.VSFlexgrid().TextView(row, FieldOrder.FeatHandle) == value)
                                selectStringPoints(row, points);
                        } else if (value.starts_with(feat_.VSFlexgrid().TextView(row, 0)) &&
                                   featureTree().mkStringId(row, false) == value) {
                            selectStringPoints(row, points);
                            // The first string with the id ends the search. The search by handle
                            // goes on to the end and adds up the points of each string that
                            // carries the handle.
                            break;
                        }
                    }
                    count = points;
                } else {
                    count = selectByRule(function, value, low, high, clearPrevious);
                }
                // Row 0 is the header, so its mark is dropped before the drawing is matched to the
                // grid.
                if (feat_.IsSelected(0)) feat_.SetIsSelected(0, false);
                // The drawing shows what the grids now select, nothing included.
                if ((count > 0 || clearPrevious) && ports_.cad) ports_.cad->MatchFeatGridSelection();
            }
        }
        // Runs even when nothing was selected or the tree has no rows, since clearing also changes
        // what the pane should show.
        if (ports_.shell) ports_.shell->RefreshSurveyProperties();
        return count;
    });
}

// Visits every live point row in tree order and selects those that pass the
// rule, with their raw rows; with clearPrevious the others are deselected.
std::int32_t SelectionSync::selectByRule(const std::string& function, const std::string& value,
                                         const Qivutils::pt2d& low, const Qivutils::pt2d& high,
                                         bool clearPrevious) {
    // At most one of these holds. With none, as for "ALL" or an unknown text, pass stays true
    // below and every live point is selected.
    const bool window = function == "WINDOW", feature = function == "FEAT", inverse = function == "INVERSE",
               byHandle = function == "PNTBYHANDLE";
    const int xyzCol = raw_.Columns().Index("373839");
    std::vector<char> rawWasSelected;
    // The marks are copied first because the loop changes them as it goes. If raw row 7 is
    // unselected and has points in tree rows 12 and 15, row 12 selects it, and row 15 would then
    // find it selected and fail.
    if (inverse) {
        rawWasSelected.resize(raw_.Rows());
        for (int row = 0; row < raw_.Rows(); ++row) rawWasSelected[row] = raw_.IsSelected(row);
    }
    // "PNTBYHANDLE" takes one handle or several, comma separated, looked up once each.
    std::unordered_set<std::string_view> handles;
    // "A1,B2" gives two entries, and the last field is taken when no comma is left. The entries
    // are views into value, which outlives the set.
    if (byHandle)
        for (std::string_view rest = value;;) {
            const std::size_t comma = rest.find(',');
            handles.insert(rest.substr(0, comma));
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
    std::string_view stringName;
    std::int32_t count = 0;
    for (int row = feat_.FixedRows(); row < feat_.Rows(); ++row) {
        int level = feat_.RowOutlineLevel(row);
        // Carried down to the points that follow, which take the name of the nearest string row
        // above them. It works only while the rows are visited in tree order.
        if (level == kStringLevel) stringName = feat_.VSFlexgrid().TextView(row, 0);
        // Group and string rows and erased points leave the loop here, so neither branch below
        // touches their marks, even with clearPrevious.
        if (level != kPointLevel || survey::IsErased(feat_, row)) continue;
        int raw = rawRowOf(row);
        bool pass = true;
        if (window) {
            std::string_view xyz = xyzCol > 0 ? raw_.VSFlexgrid().TextView(raw, xyzCol) : std::string_view();
            Qivutils::pt2d point{vb::Val(CommaField(xyz, 0)), vb::Val(CommaField(xyz, 1))};
            // A point without a raw row has read the header's text above; the raw > 0 test keeps
            // it out whatever that text gave.
            pass = raw > 0 && isbetween(point, low, high);
        } else if (feature) {
            pass = stringName == value;
        } else if (inverse) {
            pass = raw > 0 && !rawWasSelected[raw];
        } else if (byHandle) {
            pass = handles.count(feat_.VSFlexgrid().TextView(row, FieldOrder.FeatHandle)) > 0;
        }
        if (pass) {
            // Counts tree points, not shots: a shot with two points that pass counts twice.
            ++count;
            if (raw > 0) raw_.SetIsSelected(raw, true);
            feat_.SetIsSelected(row, true);
        } else if (clearPrevious) {
            // Only marks that are set get cleared, which spares needless writes to the grid. Raw
            // rows without a point in the tree are not visited and keep their marks.
            if (raw > 0 && raw_.IsSelected(raw)) raw_.SetIsSelected(raw, false);
            if (feat_.IsSelected(row)) feat_.SetIsSelected(row, false);
        }
    }
    return count;
}

bool SelectionSync::isbetween(const Qivutils::pt2d& point, const Qivutils::pt2d& corner1,
                              const Qivutils::pt2d& corner2) {
    // corner1 must hold the smaller values: with x running from 10 to 5 no point could pass.
    // doSelect sorts the corners before they get here.
    return corner1.x <= point.x && point.x <= corner2.x && corner1.y <= point.y && point.y <= corner2.y;
}

void SelectionSync::EnsureCurrentRowVisible(OrlithGrid& grid, bool expand) {
    vn::Guarded("EnsureCurrentRowVisible", 1509, [&] {
        int row = grid.Row();
        if (row <= 1) return;
        // Climbs from the row to its outermost parent, starting with the row itself, so a current
        // string or group that is collapsed is opened too. This comes before the scrolling,
        // because opening a node changes which rows are shown.
        if (expand)
            for (int node = row; node >= 0; node = grid.GetNodeRow(node, vn::grid::NodeParent))
                if (grid.IsSubTotal(node) && grid.VSFlexgrid().Outline().IsCollapsed(node))
                    grid.SetIsCollapsed(node, 0);
        // Shown in the outline is not yet on screen: the view scrolls to a row
        // out of its sight (it stays where it is for one in sight).
        grid.Screen().ShowCell(row, 0);
    });
}

void SelectionSync::MatchFeatGridSelectionInRawGrid() {
    vn::Guarded("MatchFeatGridSelectionInRawGrid", 1501, [&] {
        ClearSelection(raw_);
        std::vector<int> selected = SelectedRows(feat_);
        auto selectRawOf = [&](int featureRow, bool makeCurrent) {
            if (feat_.RowOutlineLevel(featureRow) != kPointLevel) return;
            int raw = rawRowOf(featureRow);
            // Row 0 is the raw grid's header; selecting it would mark a row that is no shot.
            if (raw == 0) return;
            raw_.SetIsSelected(raw, true);
            if (makeCurrent) raw_.SetRow(raw);
        };
        // With no row or just one selected, the current row decides instead of the marks. A
        // current row that is a group or a string has no shot, and the raw grid then stays
        // cleared.
        if (selected.size() < 2) {
            int current = feat_.Row();
            if (current >= 0 && current < feat_.Rows()) selectRawOf(current, true);
        } else {
            // Only the first row of the list may set the raw grid's current row; the others just
            // add their marks.
            for (std::size_t i = 0; i < selected.size(); ++i) selectRawOf(selected[i], i == 0);
        }
        EnsureCurrentRowVisible(raw_, false);
    });
}

void SelectionSync::MatchRawGridSelectionInFeatGrid() {
    vn::Guarded("MatchRawGridSelectionInFeatGrid", 1500, [&] {
        ClearSelection(feat_);
        std::vector<int> rawSelected = SelectedRows(raw_);
        std::erase_if(rawSelected, [](int row) { return row < 1; });
        if (rawSelected.empty()) {
            // With no shot selected, the raw grid's current row stands in, and its first point
            // becomes the current row of the tree. firstFeatureRowOfRaw answers -1 for the header
            // or no current row, and the tree then stays cleared.
            int row = firstFeatureRowOfRaw(raw_.Row());
            if (row < 0) return;
            feat_.SetRow(row);
            EnsureCurrentRowVisible(feat_, true);
            return;
        }
        // The points of the selected shots, in the tree's order: a few found
        // through the index, many by one walk over the tree (cheaper than a
        // look-up each).
        if (rawSelected.size() * 8 > static_cast<std::size_t>(feat_.Rows())) {
            // With 800 tree rows, 100 selected shots still go through the index (100 * 8 is not
            // above 800), while 101 take this walk. One flag for each raw row makes the test for a
            // point a plain array access.
            std::vector<char> selected(static_cast<std::size_t>(raw_.Rows()), 0);
            for (int raw : rawSelected) selected[static_cast<std::size_t>(raw)] = 1;
            for (int row = feat_.FixedRows(); row < feat_.Rows(); ++row)
                if (feat_.RowOutlineLevel(row) == kPointLevel) {
                    const int raw = rawRowOf(row);
                    if (raw > 0 && raw < raw_.Rows() && selected[static_cast<std::size_t>(raw)])
                        feat_.SetIsSelected(row, true);
                }
            // Neither way of selecting several shots sets a current row, so the tree's stays at 0,
            // where ClearSelection put it.
            return;
        }
        // The set sorts the rows found shot by shot into tree order and drops any that come up
        // twice.
        std::set<int> points;
        const survey::FeaturePointIndex& index = survey::FeaturePointIndex::Of(feat_, raw_);
        for (int raw : rawSelected)
            for (int row : index.PointRowsOfRaw(feat_, raw_, raw))
                if (row >= feat_.FixedRows()) points.insert(row);
        for (int row : points) feat_.SetIsSelected(row, true);
    });
}

// A pick moves the current rows of the two grids; no selection mark is set directly here.
void SelectionSync::NewSelectionFromCAD(const std::string& handle) {
    vn::Guarded("NewSelectionFromCAD", 1494, [&] {
        int f = -1;
        if (handle.empty()) { // the first row without a handle
            for (int row = 0; row < feat_.Rows() && f < 0; ++row)
                if (feat_.VSFlexgrid().TextView(row, FieldOrder.FeatHandle).empty()) f = row;
        } else {
            // Each row the index offers is checked against its handle cell, and the first that
            // agrees is taken.
            for (int row : survey::FeaturePointIndex::Of(feat_, raw_).RowsWithHandle(feat_, handle))
                if (f < 0 && feat_.VSFlexgrid().TextView(row, FieldOrder.FeatHandle) == handle) f = row;
        }
        if (f < 0) return;
        // Made only once a row is found, and kept to the end, so the grids' click handling stays
        // off while the current rows move and the library window loads.
        GridsDisabled disabled(raw_, feat_);
        feat_.SetRow(f);
        EnsureCurrentRowVisible(feat_, true);
        if (int raw = rawRowOf(f)) {
            raw_.SetRow(raw);
            EnsureCurrentRowVisible(raw_, false);
        }
        if (lib_.Visible) lib_.LoadVisGrid(FeatureRows::FeatureName(feat_, f));
    });
}

int SelectionSync::HighlightedRow(int shownTab, std::string& type, std::string& handle) {
    return vn::Guarded("GetHightlightedHandle", 1608, [&] {
        int row = shownTab == 0 ? firstFeatureRowOfRaw(raw_.Row()) : feat_.Row();
        if (row < 0 || row >= feat_.Rows()) return -1;
        // type and handle are written only in the cases below, and handle only for a point. On -1,
        // or for another level, the caller's texts stay as they were, so the caller must set them
        // beforehand.
        switch (feat_.RowOutlineLevel(row)) {
        case kGroupLevel:
            type = "F";
            break;
        case kStringLevel:
            type = "S";
            break;
        case kPointLevel:
            type = "I";
            handle = feat_.TextMatrix(row, FieldOrder.FeatHandle);
            break;
        default:
            break;
        }
        return row;
    });
}

void SelectionSync::AdjustSelectionSet(const std::string& list) {
    vn::Guarded("AdjustSelectionSet", 1625, [&] {
        // Without a leading sign the list is ignored. "+3,5," selects raw rows 3 and 5 and "-3,"
        // deselects row 3; rows not listed keep their marks.
        if (list.empty() || (list[0] != '+' && list[0] != '-')) return;
        bool select = list[0] == '+';
        std::string_view rest = std::string_view(list).substr(1);
        for (;;) {
            std::size_t comma = rest.find(',');
            int row = vb::ClampedInt(vb::Val(rest.substr(0, comma)));
            // Rows outside the grid, and the header row, are no survey rows.
            if (row > 0 && row < raw_.Rows()) raw_.SetIsSelected(row, select);
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
    });
}

void SelectionSync::MarkRAWFeatureCodeAsSelected(const std::string& feature, bool clearFirst) {
    vn::Guarded("MarkRAWFeatureCodeAsSelected", 1624, [&] {
        if (clearFirst) ClearSelection(raw_);
        if (feat_.Rows() <= feat_.FixedRows()) return;
        // Holds from one group row to the next, so a point belongs to the last group passed. The
        // string rows in between do not change it.
        bool inFeature = false;
        for (int row = feat_.FixedRows(); row < feat_.Rows(); ++row) {
            int level = feat_.RowOutlineLevel(row);
            if (level == kGroupLevel) {
                std::string_view text = feat_.VSFlexgrid().TextView(row, 0);
                // The length is tested first because the subtraction is unsigned and would wrap
                // round for a shorter text. "PIPE Features" has 13 characters; without the last 9
                // it leaves "PIPE".
                inFeature = text.size() >= kFeaturesSuffix &&
                            text.substr(0, text.size() - kFeaturesSuffix) == feature;
            } else if (level == kPointLevel && inFeature) {
                if (int raw = rawRowOf(row)) raw_.SetIsSelected(raw, true);
            }
        }
    });
}

std::string SelectionSync::SaveGridSelection(const OrlithGrid& grid) {
    std::string text;
    // Rows 3 and 5 give "3,5,". These are plain row numbers, so the text fits only while the
    // grid's rows keep their places.
    for (int row : SelectedRows(grid)) text += std::to_string(row) + ",";
    return text;
}

void SelectionSync::RestoreGridSelection(OrlithGrid& grid, const std::string& saved) {
    ClearSelection(grid);
    bool first = true;
    std::string_view rest = saved;
    // The comma after the last row leaves an empty rest, which ends the loop.
    while (!rest.empty()) {
        std::size_t comma = rest.find(',');
        int row = GridRows::LeadingInt(rest.substr(0, comma));
        if (row >= 0 && row < grid.Rows()) {
            // Called once, for the first listed row that still exists, before any mark is set. A
            // listed row 0 can thus become current, but it gets no mark of its own.
            if (first) grid.Select_(row, 0), first = false;
            if (row > 0) grid.SetIsSelected(row, true);
        }
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
}

// A point feature's group is no string: each of its points is drawn on its
// own, and only the point selected is (with its raw row).
void SelectionSync::SelectAllStringsTouched() {
    // The strings are collected first and selected afterwards, so points marked on the way do not
    // feed back into the search.
    std::vector<int> strings;
    for (int row : SelectedRows(feat_)) {
        if (feat_.RowOutlineLevel(row) != kPointLevel) continue;
        int string = feat_.GetNodeRow(row, vn::grid::NodeParent);
        if (string >= 0 && featureTree().mkStringId(string, false).empty()) {
            // The tree's point is selected already, so only its raw row is left to mark, provided
            // the point is live.
            if (int raw = rawRowOf(row); raw && !survey::IsErased(feat_, row) && !raw_.IsSelected(raw))
                raw_.SetIsSelected(raw, true);
            continue;
        }
        // The selected rows come in row order and the points of a string lie together, so
        // comparing with the last entry is enough to list each string once: points 5 and 6 under
        // string 4 and point 9 under string 8 give 4 and 8.
        if (string >= 0 && (strings.empty() || strings.back() != string)) strings.push_back(string);
    }
    int count = 0;
    for (int string : strings) selectStringPoints(string, count);
}

std::optional<OrlithNode> SelectionSync::GetSingleParentNode() {
    int parent = -1;
    for (int row : SelectedRows(feat_)) {
        if (feat_.RowOutlineLevel(row) != kPointLevel) continue;
        int string = feat_.GetNodeRow(row, vn::grid::NodeParent);
        // Points 5 and 6 under string 4 give string 4; point 9 under string 8 as well gives none.
        // Selected group and string rows do not count.
        if (parent >= 0 && string != parent) return std::nullopt;
        parent = string;
    }
    if (parent < 0) return std::nullopt;
    return feat_.getNode(parent);
}

void SelectionSync::ReFeatureSelectedPoints(const std::string& newFeature) {
    vn::Guarded("ReFeatureSelectedPoints", 1677, [&] {
        WholeGridChange undoable(feat_); // points move between strings: one undo takes them back
        std::optional<OrlithNode> source = GetSingleParentNode();
        if (!source) {
            VN5::ShowMessage("Selected features must be belong to same Parent!", vb::OKOnly);
            return;
        }
        // Taken before the next step widens the selection to whole strings, because only the
        // points the user chose are to move.
        std::string savedFeature = SaveGridSelection(feat_);
        // The drawing is to lose the touched strings whole, not just the chosen points, so their
        // other points are selected too before the delete.
        SelectAllStringsTouched();
        if (ports_.drawing) ports_.drawing->FullDeleteSelected();
        if (ports_.cad) ports_.cad->Redraw();

        OrlithNode target = targetStringFor(newFeature);

        RestoreGridSelection(feat_, savedFeature);
        MatchFeatGridSelectionInRawGrid();
        // Moving points shifts rows of the tree but none of the raw grid. The selection is
        // therefore carried over the move as raw rows, and the tree's marks are rebuilt from them
        // at the end.
        std::string savedRaw = SaveGridSelection(raw_);

        // The selected points, collected once, moved to the end of the target in order.
        std::vector<int> moving;
        for (int row : SelectedRows(feat_))
            if (feat_.RowOutlineLevel(row) == kPointLevel) moving.push_back(row);
        ClearSelection(feat_);
        movePointsToEndOf(target, moving);

        // Points left behind still form a string that was deleted from the drawing, so it is
        // selected alone and drawn again. An empty id means a point feature, which has no string
        // to draw.
        if (source->Children() > 0) {
            std::string id = featureTree().mkStringId(source->Row(), false);
            if (!id.empty() && doSelect("SINFEAT", id, true) > 0 && ports_.drawing)
                ports_.drawing->CreateDrawing(false);
        } else {
            FeatureRows::RemoveEmptiedString(*source);
        }
        // doSelect may have replaced the selection with the source string, so the moved points are
        // selected again in both grids before the last drawing.
        RestoreGridSelection(raw_, savedRaw);
        MatchRawGridSelectionInFeatGrid();
        if (ports_.drawing) ports_.drawing->CreateDrawing(false);
    });
}

// Moves point rows, in the given order, to the end of a string: in one
// permutation of the grid's rows when every row is a point without rows of its
// own, else node by node.
void SelectionSync::movePointsToEndOf(OrlithNode& target, const std::vector<int>& points) {
    vn::grid::Grid& g = feat_.VSFlexgrid();
    bool plain = true;
    // NodeSubtreeEnd gives the row after the last one below a node, so row + 1 means that the
    // point has no rows of its own.
    for (int row : points) plain = plain && g.Outline().NodeSubtreeEnd(row) == row + 1;
    if (!plain) {
        std::vector<OrlithNode> nodes;
        // All nodes are fetched before the first move, because each move shifts rows and the
        // numbers in points would no longer fit.
        for (int row : points) nodes.push_back(feat_.getNode(row));
        for (OrlithNode& node : nodes) node.Move(vn::grid::NodeMoveChildOf, &target);
        return;
    }
    if (points.empty()) return;
    feat_.History().SetCannotUndo(true);
    // Rows above this one keep their places and are left out of the permutation. It takes
    // points.front() as the smallest, so the points must come in ascending order.
    const int first = std::min(points.front(), target.Row() + 1);
    const int insertAt = g.Outline().NodeSubtreeEnd(target.Row());
    std::vector<char> isMoving(g.Rows(), 0);
    for (int row : points) isMoving[row] = 1;
    std::vector<int> order;
    order.reserve(g.Rows() - first);
    // With target row 10 ending before row 13 and points 5 and 6 moving, first is 5 and the order
    // runs 7 to 12, then 5, 6, then 13 onwards. Each row from first on must appear exactly once,
    // so moving rows are skipped at their old place.
    for (int row = first; row < g.Rows(); ++row) {
        if (row == insertAt) order.insert(order.end(), points.begin(), points.end());
        if (!isMoving[row]) order.push_back(row);
    }
    // A target that ends with the grid has insertAt equal to the row count, which the loop never
    // reaches, so the points are added here.
    if (insertAt >= g.Rows()) order.insert(order.end(), points.begin(), points.end());
    g.PermuteRows(first, order);
}

// The string that points moved to a feature join: a new open string of a string
// feature, or the one "P" string of a point feature; the group is made when the
// tree has none.
OrlithNode SelectionSync::targetStringFor(const std::string& feature) {
    std::string key = feature + "#" + std::to_string(feat_.Rows());
    std::optional<OrlithNode> group = FeatureRows::Find(feat_, feature + " Features");
    if (!group) {
        group = FeatureRows::NewGroup(feat_, feature);
    } else if (auto last = group->getNode(vn::grid::NodeLastChild)) {
        // An empty id marks the string of a point feature, which takes all its points, so it is
        // used as it stands.
        if (featureTree().mkStringId(last->Row(), false).empty()) return *last;
        std::optional<OrlithNode> added = last->AddNode(vn::grid::NodeNextSibling, feature, key);
        if (!added) throw vn::VnError(1677, "no string could be added to " + feature);
        feat_.SetTextMatrix(added->Row(), FieldOrder.FeatModel2, "*");
        return *added;
    }
    // Reached for a new group and for one that has no string yet. Only this first string gets the
    // type marker; later ones are added beside it above.
    std::optional<OrlithNode> added = group->AddNode(vn::grid::NodeLastChild, feature, key);
    if (!added) throw vn::VnError(1677, "no string could be added to " + feature);
    featureTree().AddFeatureTypeMarker(added->Row(), feature);
    return *added;
}
