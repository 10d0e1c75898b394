#include "FeatureTreeStore.h"

#include "FieldOrder.h"
#include "OrlithGrid.h"
#include "OrlithNode.h"

using vn::grid::CellSetting;
using vn::grid::GridValue;

namespace {

constexpr int kGroupLevel = 1, kStringLevel = 2, kPointLevel = 3;
const char* const kFeaturesSuffix = " Features";

bool IsOpenMark(const std::string& mark) {
    return !mark.empty() && mark.back() == '*';
}

void WritePointCells(vn::grid::Grid& g, int row, TreePoint& p) {
    g.SetTextMatrix(row, FieldOrder.FeatModel, std::move(p.model));
    g.SetTextMatrix(row, FieldOrder.FeatCurve, std::move(p.curve));
    g.SetTextMatrix(row, FieldOrder.FeatMethod, std::move(p.method));
    g.SetTextMatrix(row, FieldOrder.FeatRaw, std::move(p.raw));
    if (!p.methodData.empty())
        g.SetCell(CellSetting::Data, row, FieldOrder.FeatMethod, row, FieldOrder.FeatMethod,
                  GridValue(p.methodData));
}

} // namespace

// ---- The feature grid itself -----------------------------------------------------

int GridTreeStore::FindGroup(const std::string& feature) {
    if (!mapped_) {
        for (int row = grid_.FixedRows(); row < grid_.Rows(); ++row) {
            std::string_view text = grid_.VSFlexgrid().TextView(row, 0);
            if (grid_.RowOutlineLevel(row) != kGroupLevel || !text.ends_with(kFeaturesSuffix)) continue;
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

// The grid's own relations start by finding a row's parent, a scan up to the top
// for a group row: the group's rows are read downwards instead.
int GridTreeStore::LastString(int group) {
    for (int row = grid_.VSFlexgrid().NodeSubtreeEnd(group) - 1; row > group; --row)
        if (grid_.RowOutlineLevel(row) == kStringLevel) return row;
    return -1;
}

int GridTreeStore::OpenString(int group, const std::string& mark) {
    for (int row = grid_.VSFlexgrid().NodeSubtreeEnd(group) - 1; row > group; --row)
        if (grid_.RowOutlineLevel(row) == kStringLevel && Mark(row) == mark) return row;
    return -1;
}

int GridTreeStore::NewString(int group, const std::string& name, const std::string& key,
                             const std::string& mark) {
    auto added = grid_.getNode(group).AddNode(vn::grid::NodeLastChild, name, key);
    grid_.SetTextMatrix(added->Row(), FieldOrder.FeatModel2, mark);
    return added->Row();
}

std::string GridTreeStore::Mark(int string) {
    return grid_.TextMatrix(string, FieldOrder.FeatModel2);
}

void GridTreeStore::SetMark(int string, const std::string& mark) {
    grid_.SetTextMatrix(string, FieldOrder.FeatModel2, mark);
}

int GridTreeStore::PointCount(int string) {
    return grid_.VSFlexgrid().NodeSubtreeEnd(string) - string - 1;
}

std::string GridTreeStore::PointMethod(int string, int back) {
    int point = grid_.VSFlexgrid().NodeSubtreeEnd(string) - 1 - back;
    return point > string ? grid_.TextMatrix(point, FieldOrder.FeatMethod) : std::string();
}

bool GridTreeStore::HasPoint(int string, const std::string& id) {
    for (int row = string + 1; row < grid_.Rows() && grid_.RowOutlineLevel(row) > kStringLevel; ++row)
        if (grid_.VSFlexgrid().TextView(row, 0) == id) return true;
    return false;
}

int GridTreeStore::AddPoint(int string, TreePoint point) {
    auto added = grid_.getNode(string).AddNode(vn::grid::NodeLastChild, point.id, point.id);
    int row = added->Row();
    grid_.SetTextMatrix(row, FieldOrder.FeatModel, point.model);
    grid_.SetTextMatrix(row, FieldOrder.FeatCurve, point.curve);
    grid_.SetTextMatrix(row, FieldOrder.FeatMethod, point.method);
    grid_.SetTextMatrix(row, FieldOrder.FeatAttribute, point.attribute);
    grid_.SetTextMatrix(row, FieldOrder.FeatRaw, point.raw);
    if (!point.methodData.empty())
        grid_.SetCell(CellSetting::Data, row, FieldOrder.FeatMethod, row, FieldOrder.FeatMethod,
                      GridValue(point.methodData));
    return row;
}

void GridTreeStore::ForEachString(const std::function<void(int)>& visit) {
    for (int row = 1; row < grid_.Rows(); ++row)
        if (grid_.RowOutlineLevel(row) == kStringLevel) visit(row);
}

// ---- The store aside ----------------------------------------------------------------

int AsideTreeStore::FindGroup(const std::string& feature) {
    auto it = groupOf_.find(feature);
    return it == groupOf_.end() ? -1 : it->second;
}

int AsideTreeStore::NewGroup(const std::string& feature) {
    groups_.push_back({feature, {}, {}});
    groupOf_.emplace(feature, static_cast<int>(groups_.size()) - 1);
    return static_cast<int>(groups_.size()) - 1;
}

int AsideTreeStore::LastString(int group) {
    return groups_[group].strings.empty() ? -1 : groups_[group].strings.back();
}

// Only one string of a group is open under one mark at a time: the map holds it.
int AsideTreeStore::OpenString(int group, const std::string& mark) {
    if (!IsOpenMark(mark)) {
        const auto& strings = groups_[group].strings;
        for (auto it = strings.rbegin(); it != strings.rend(); ++it)
            if (strings_[*it].mark == mark) return *it;
        return -1;
    }
    auto it = groups_[group].openStrings.find(mark);
    return it == groups_[group].openStrings.end() ? -1 : it->second;
}

int AsideTreeStore::NewString(int group, const std::string& name, const std::string& key,
                              const std::string& mark) {
    int index = static_cast<int>(strings_.size());
    strings_.push_back({group, name, key, {}, {}});
    groups_[group].strings.push_back(index);
    SetMark(index, mark);
    return index;
}

void AsideTreeStore::SetMark(int string, const std::string& mark) {
    String& s = strings_[string];
    auto& open = groups_[s.group].openStrings;
    if (IsOpenMark(s.mark)) {
        auto it = open.find(s.mark);
        if (it != open.end() && it->second == string) open.erase(it);
    }
    s.mark = mark;
    if (IsOpenMark(mark)) open[mark] = string;
}

std::string AsideTreeStore::PointMethod(int string, int back) {
    const auto& points = strings_[string].points;
    return back < static_cast<int>(points.size()) ? points[points.size() - 1 - back].method : std::string();
}

int AsideTreeStore::AddPoint(int string, TreePoint point) {
    strings_[string].points.push_back(std::move(point));
    return -1;
}

bool AsideTreeStore::HasPoint(int string, const std::string& id) {
    for (const TreePoint& point : strings_[string].points)
        if (point.id == id) return true;
    return false;
}

void AsideTreeStore::ForEachString(const std::function<void(int)>& visit) {
    for (int s = 0; s < static_cast<int>(strings_.size()); ++s) visit(s);
}

void AsideTreeStore::WriteInto(OrlithGrid& grid) && {
    vn::grid::Grid& g = grid.VSFlexgrid();
    std::size_t rows = 1 + groups_.size() + strings_.size();
    for (const String& s : strings_) rows += s.points.size();
    int row = g.Rows();
    g.SetRows(static_cast<int>(rows) + row - 1);
    auto node = [&](int level, const std::string& text, const std::string& key) {
        g.SetTextMatrix(row, 0, text);
        g.SetRowOutlineLevel(row, level);
        g.SetIsSubTotal(row, true);
        g.SetRowKey(row, key);
        return row++;
    };
    for (Group& group : groups_) {
        int groupRow = node(kGroupLevel, group.feature + kFeaturesSuffix, "");
        g.SetRowData(groupRow, GridValue(group.feature));
        g.SetMergeRow(groupRow, true);
        for (int index : group.strings) {
            String& s = strings_[index];
            g.SetTextMatrix(node(kStringLevel, s.name, s.key), FieldOrder.FeatModel2, s.mark);
            for (TreePoint& p : s.points) {
                // The last column first, so that the row's cells are sized once.
                g.SetTextMatrix(row, FieldOrder.FeatAttribute, std::move(p.attribute));
                WritePointCells(g, node(kPointLevel, p.id, p.id), p);
            }
        }
    }
}
