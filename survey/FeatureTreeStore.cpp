#include "FeatureTreeStore.h"
#include "FeatureLevels.h"

#include <algorithm>
#include <stdexcept>

#include "FieldOrder.h"
#include "OrlithGrid.h"
#include "OrlithNode.h"

using vn::grid::CellSetting;
using vn::grid::GridValue;

namespace {

using survey::kGroupLevel;
using survey::kPointLevel;
using survey::kStringLevel;
const char* const kFeaturesSuffix = " Features";

bool IsOpenMark(const std::string& mark) {
    return !mark.empty() && mark.back() == '*';
}

// The cells a point row needs: up to its last cell with text (an empty
// attribute, the usual case, takes no cell), so that a large tree holds no room
// it never fills.
int PointCellCount(const TreePoint& p) {
    int last = 0;
    auto reach = [&](int col, bool used) {
        if (used) last = std::max(last, col);
    };
    reach(FieldOrder.FeatModel, !p.model.empty());
    reach(FieldOrder.FeatCurve, !p.curve.empty());
    reach(FieldOrder.FeatMethod, !p.method.empty() || !p.methodData.empty());
    reach(FieldOrder.FeatAttribute, !p.attribute.empty());
    reach(FieldOrder.FeatRaw, !p.raw.empty());
    return last + 1;
}

// The point's cells, moved into a row made aside with PointCellCount cells.
void WritePointCells(vn::grid::GridRow& row, TreePoint& p) {
    auto& cells = row.cells;
    auto put = [&](int col, std::string& text) {
        if (!text.empty()) cells[col].text = std::move(text);
    };
    put(FieldOrder.FeatModel, p.model);
    put(FieldOrder.FeatCurve, p.curve);
    put(FieldOrder.FeatMethod, p.method);
    put(FieldOrder.FeatAttribute, p.attribute);
    put(FieldOrder.FeatRaw, p.raw);
    if (!p.methodData.empty()) {
        cells[FieldOrder.FeatMethod].props.Mutable().data = GridValue(std::move(p.methodData));
    }
}

} // namespace

// ---- The feature grid itself -----------------------------------------------------

int GridTreeStore::FindGroup(const std::string& feature) {
    if (!mapped_) {
        for (int row = grid_.FixedRows(); row < grid_.Rows(); ++row) {
            if (grid_.RowOutlineLevel(row) != kGroupLevel) continue;
            std::string_view text = grid_.VSFlexgrid().TextView(row, 0);
            if (!text.ends_with(kFeaturesSuffix)) continue;
            std::string name(text.substr(0, text.size() - std::string_view(kFeaturesSuffix).size()));
            groups_.try_emplace(name, grid_.VSFlexgrid(), row); // the first row of a text
        }
        mapped_ = true;
    }
    auto it = groups_.find(feature);
    return it == groups_.end() ? -1 : it->second.Row();
}

int GridTreeStore::NewGroup(const std::string& feature) {
    int row = grid_.Rows();
    grid_.AddItem("");
    grid_.SetTextMatrix(row, 0, feature + kFeaturesSuffix);
    grid_.SetRowOutlineLevel(row, kGroupLevel);
    grid_.SetIsSubTotal(row, true);
    grid_.SetRowData(row, GridValue(feature));
    grid_.SetMergeRow(row, true);
    if (mapped_) groups_.try_emplace(feature, grid_.VSFlexgrid(), row);
    return row;
}

// The end of the group last asked for, kept while only this store changes the
// grid (its change count tells): each row the store inserts inside or above that
// group moves the end by one, so that a group's rows are not walked per point.
int GridTreeStore::groupEnd(int group) {
    const vn::grid::Grid& g = grid_.VSFlexgrid();
    if (group != endGroup_ || g.ChangeCount() != endSeen_) {
        endGroup_ = group;
        endRow_ = g.Outline().NodeSubtreeEnd(group);
    }
    endSeen_ = g.ChangeCount();
    return endRow_;
}

bool GridTreeStore::endCurrent() const {
    return endGroup_ >= 0 && grid_.VSFlexgrid().ChangeCount() == endSeen_;
}

// After the store's own change, made while the kept end was current: a row
// inserted at insertedRow (-1: none) inside a group or above it.
void GridTreeStore::keepEnd(bool wasCurrent, int insertedRow) {
    if (!wasCurrent) return;
    if (insertedRow >= 0 && insertedRow <= endGroup_)
        ++endGroup_, ++endRow_;
    else if (insertedRow > endGroup_ && insertedRow <= endRow_)
        ++endRow_;
    endSeen_ = grid_.VSFlexgrid().ChangeCount();
}

// The grid's own relations start by finding a row's parent, a scan up to the top
// for a group row: the group's rows are read upwards from their end instead.
int GridTreeStore::LastString(int group) {
    for (int row = groupEnd(group) - 1; row > group; --row)
        if (grid_.RowOutlineLevel(row) == kStringLevel) return row;
    return -1;
}

int GridTreeStore::OpenString(int group, const std::string& mark) {
    for (int row = groupEnd(group) - 1; row > group; --row)
        if (grid_.RowOutlineLevel(row) == kStringLevel && Mark(row) == mark) return row;
    return -1;
}

int GridTreeStore::NewString(int group, const std::string& name, const std::string& key,
                             const std::string& mark) {
    bool current = endCurrent();
    int row = grid_.getNode(group).AddNode(vn::grid::NodeLastChild, name, key)->Row();
    grid_.SetTextMatrix(row, FieldOrder.FeatModel2, mark);
    keepEnd(current, row);
    return row;
}

std::string GridTreeStore::Mark(int string) {
    return grid_.TextMatrix(string, FieldOrder.FeatModel2);
}

void GridTreeStore::SetMark(int string, const std::string& mark) {
    bool current = endCurrent();
    grid_.SetTextMatrix(string, FieldOrder.FeatModel2, mark);
    keepEnd(current, -1);
}

int GridTreeStore::PointCount(int string) {
    return grid_.VSFlexgrid().Outline().NodeSubtreeEnd(string) - string - 1;
}

std::string GridTreeStore::PointMethod(int string, int back) {
    int point = grid_.VSFlexgrid().Outline().NodeSubtreeEnd(string) - 1 - back;
    return point > string ? grid_.TextMatrix(point, FieldOrder.FeatMethod) : std::string();
}

bool GridTreeStore::HasPoint(int string, const std::string& id) {
    for (int row = string + 1; row < grid_.Rows() && grid_.RowOutlineLevel(row) > kStringLevel; ++row)
        if (grid_.VSFlexgrid().TextView(row, 0) == id) return true;
    return false;
}

int GridTreeStore::AddPoint(int string, TreePoint point) {
    bool current = endCurrent();
    int row = grid_.getNode(string).AddNode(vn::grid::NodeLastChild, point.id, point.id)->Row();
    grid_.SetTextMatrix(row, FieldOrder.FeatModel, point.model);
    grid_.SetTextMatrix(row, FieldOrder.FeatCurve, point.curve);
    grid_.SetTextMatrix(row, FieldOrder.FeatMethod, point.method);
    grid_.SetTextMatrix(row, FieldOrder.FeatAttribute, point.attribute);
    grid_.SetTextMatrix(row, FieldOrder.FeatRaw, point.raw);
    if (!point.methodData.empty())
        grid_.SetCell(CellSetting::Data, row, FieldOrder.FeatMethod, row, FieldOrder.FeatMethod,
                      GridValue(point.methodData));
    keepEnd(current, row);
    return row;
}

void GridTreeStore::ForEachString(const std::function<void(int)>& visit) {
    for (int row = 1; row < grid_.Rows(); ++row)
        if (grid_.RowOutlineLevel(row) == kStringLevel) visit(row);
}

// ---- The store aside ----------------------------------------------------------------

AsideTreeStore::AsideTreeStore() {
    const std::initializer_list<int> columns = {FieldOrder.FeatModel,     FieldOrder.FeatModel2,
                                                FieldOrder.FeatCurve,     FieldOrder.FeatMethod,
                                                FieldOrder.FeatAttribute, FieldOrder.FeatRaw};
    if (std::min(columns) < 0) throw std::out_of_range("the feature grid lacks one of its columns");
    cellCount_ = 1 + std::max(columns);
}

bool AsideTreeStore::Seed(const vn::grid::Grid& grid) {
    const std::string_view suffix(kFeaturesSuffix);
    int group = -1, string = -1;
    for (int row = grid.FixedRows(); row < grid.Rows(); ++row) {
        const vn::grid::GridRow& r = grid.RowAt(row);
        std::string_view text = grid.TextView(row, 0);
        if (r.level == kGroupLevel && r.subTotal) {
            // A group row that names no feature stays in its place, found by none.
            const bool named = text.ends_with(suffix);
            group = static_cast<int>(groups_.size());
            groups_.push_back(
                {named ? std::string(text.substr(0, text.size() - suffix.size())) : std::string(),
                 row,
                 {},
                 {}});
            if (named) groupOf_.try_emplace(groups_.back().feature, group);
            string = -1;
        } else if (r.level == kStringLevel && r.subTotal && group >= 0) {
            string = NewString(group, "", "", std::string(grid.TextView(row, FieldOrder.FeatModel2)));
            strings_[string].gridRow = row;
            strings_[string].markChanged = false;
        } else if (r.level == kPointLevel && string >= 0) {
            ++strings_[string].seededPoints; // a string's points follow its row
        } else {
            *this = AsideTreeStore();
            return false;
        }
    }
    seeded_ = &grid;
    return true;
}

// Consecutive shots mostly belong to one feature: the last group found is tried first.
int AsideTreeStore::FindGroup(const std::string& feature) {
    if (lastFound_ >= 0 && groups_[lastFound_].feature == feature) return lastFound_;
    auto it = groupOf_.find(feature);
    if (it == groupOf_.end()) return -1;
    return lastFound_ = it->second;
}

int AsideTreeStore::NewGroup(const std::string& feature) {
    groups_.push_back({feature, -1, {}, {}});
    groupOf_.emplace(feature, static_cast<int>(groups_.size()) - 1); // the first group of a feature answers
    return static_cast<int>(groups_.size()) - 1;
}

int AsideTreeStore::LastString(int group) {
    return groups_[group].strings.empty() ? -1 : groups_[group].strings.back();
}

// A group's strings are numbered in their order, so the last string open under
// a mark is the highest of its set.
int AsideTreeStore::OpenString(int group, const std::string& mark) {
    if (!IsOpenMark(mark)) {
        const auto& strings = groups_[group].strings;
        for (auto it = strings.rbegin(); it != strings.rend(); ++it)
            if (strings_[*it].mark == mark) return *it;
        return -1;
    }
    auto it = groups_[group].openStrings.find(mark);
    return it == groups_[group].openStrings.end() ? -1 : *it->second.rbegin();
}

int AsideTreeStore::NewString(int group, const std::string& name, const std::string& key,
                              const std::string& mark) {
    int index = static_cast<int>(strings_.size());
    strings_.push_back({group, -1, name, key, {}, false, 0, {}, {}});
    groups_[group].strings.push_back(index);
    SetMark(index, mark);
    return index;
}

void AsideTreeStore::SetMark(int string, const std::string& mark) {
    String& s = strings_[string];
    auto& open = groups_[s.group].openStrings;
    if (IsOpenMark(s.mark)) {
        auto it = open.find(s.mark);
        if (it != open.end() && it->second.erase(string) && it->second.empty()) open.erase(it);
    }
    s.markChanged = s.markChanged || s.mark != mark;
    s.mark = mark;
    if (IsOpenMark(mark)) open[mark].insert(string);
}

std::string_view AsideTreeStore::PointText(const Point& point, int col) const {
    if (!point.made) return seeded_->TextView(point.gridRow, col);
    const auto& cells = point.made->cells;
    return col < static_cast<int>(cells.size()) ? std::string_view(cells[col].text) : std::string_view();
}

std::string_view AsideTreeStore::PointText(const String& string, int index, int col) const {
    if (index < string.seededPoints) return seeded_->TextView(string.gridRow + 1 + index, col);
    return PointText(string.points[static_cast<std::size_t>(index - string.seededPoints)], col);
}

std::string AsideTreeStore::PointMethod(int string, int back) {
    const int count = PointCount(string);
    return back < count ? std::string(PointText(strings_[string], count - 1 - back, FieldOrder.FeatMethod))
                        : std::string();
}

// A point's row is made whole as it comes; WriteInto only hands it to the grid.
int AsideTreeStore::AddPoint(int string, TreePoint point) {
    String& s = strings_[string];
    if (s.ids) s.ids->insert(point.id);
    auto row = NodeRow(kPointLevel, point.id, point.id, PointCellCount(point));
    WritePointCells(*row, point);
    s.points.push_back({-1, std::move(row)});
    return -1;
}

bool AsideTreeStore::HasPoint(int string, const std::string& id) {
    String& s = strings_[string];
    if (!s.ids) {
        s.ids = std::make_unique<std::unordered_set<std::string>>();
        for (int index = 0; index < PointCount(string); ++index) s.ids->emplace(PointText(s, index, 0));
    }
    return s.ids->count(id) > 0;
}

void AsideTreeStore::ForEachString(const std::function<void(int)>& visit) {
    for (int s = 0; s < static_cast<int>(strings_.size()); ++s) visit(s);
}

std::unique_ptr<vn::grid::GridRow> AsideTreeStore::NodeRow(int level, std::string text, std::string key,
                                                           int cells) const {
    auto row = std::make_unique<vn::grid::GridRow>();
    row->cells.resize(cells < 0 ? cellCount_ : cells);
    row->cells[0].text = std::move(text);
    row->level = static_cast<std::int16_t>(level);
    row->subTotal = true;
    row->key = std::move(key);
    return row;
}

// Each row is made whole and appended: no row is sized or looked up twice.
void AsideTreeStore::WriteInto(OrlithGrid& grid) && {
    vn::grid::Grid& g = grid.VSFlexgrid();
    if (seeded_) {
        if (seeded_ != &g) throw std::logic_error("a tree store written into a grid it was not seeded from");
        return WriteSeeded(g);
    }
    for (Group& group : groups_) {
        auto groupRow = NodeRow(kGroupLevel, group.feature + kFeaturesSuffix, "");
        groupRow->data = GridValue(group.feature);
        groupRow->mergeRow = true;
        g.AppendRow(std::move(groupRow));
        for (int index : group.strings) {
            String& s = strings_[index];
            auto stringRow = NodeRow(kStringLevel, std::move(s.name), std::move(s.key));
            stringRow->cells[FieldOrder.FeatModel2].text = std::move(s.mark);
            g.AppendRow(std::move(stringRow));
            for (Point& point : s.points) g.AppendRow(std::move(point.made));
        }
    }
}

// The grid's own rows take the marks they were given; the new rows are appended
// after them; then every row moves to its place in the tree in one permutation.
void AsideTreeStore::WriteSeeded(vn::grid::Grid& g) {
    for (const String& s : strings_)
        if (s.gridRow >= 0 && s.markChanged) g.SetTextMatrix(s.gridRow, FieldOrder.FeatModel2, s.mark);
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(g.Rows()));
    auto place = [&](int gridRow, std::unique_ptr<vn::grid::GridRow> made) {
        if (made) {
            gridRow = g.Rows();
            g.AppendRow(std::move(made));
        }
        order.push_back(gridRow);
    };
    for (Group& group : groups_) {
        std::unique_ptr<vn::grid::GridRow> groupRow;
        if (group.gridRow < 0) {
            groupRow = NodeRow(kGroupLevel, group.feature + kFeaturesSuffix, "");
            groupRow->data = GridValue(group.feature);
            groupRow->mergeRow = true;
        }
        place(group.gridRow, std::move(groupRow));
        for (int index : group.strings) {
            String& s = strings_[index];
            std::unique_ptr<vn::grid::GridRow> stringRow;
            if (s.gridRow < 0) {
                stringRow = NodeRow(kStringLevel, std::move(s.name), std::move(s.key));
                stringRow->cells[FieldOrder.FeatModel2].text = std::move(s.mark);
            }
            place(s.gridRow, std::move(stringRow));
            for (int index = 0; index < s.seededPoints; ++index) place(s.gridRow + 1 + index, nullptr);
            for (Point& point : s.points) place(point.gridRow, std::move(point.made));
        }
    }
    // Rows that keep their places (all those before the first group changed) are not moved.
    const int first = g.FixedRows();
    std::size_t kept = 0;
    while (kept < order.size() && order[kept] == first + static_cast<int>(kept)) ++kept;
    if (kept == order.size()) return;
    g.PermuteRows(first + static_cast<int>(kept), std::vector<int>(order.begin() + kept, order.end()));
}
