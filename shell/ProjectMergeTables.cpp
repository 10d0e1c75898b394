#include "ProjectMergeTables.h"
#include "core/VbNumber.h"
#include "survey/RowState.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vn::shell {

namespace {

using grid::Grid;
using grid::GridCell;
using grid::GridRow;
constexpr int kFeaturePointLevel = 3; // a point row of the feature tree

// The project column of each column of the other raw grid (column 0 is the
// row kind in both); columns the project lacks are made at its end. A project
// with no raw row yet takes the other's order of columns (its own first, then
// those only it has): the exports that write the grid's columns as they stand
// then write the merged survey as its own project writes it. Only columns
// known by keys of their own are moved: a column without a key keeps the
// place it was made at.
std::vector<int> MatchRawColumns(Grid& raw, const Grid& other) {
    std::vector<int> target(other.Cols(), 0);
    bool keyed = true;
    for (int col = 1; col < other.Cols(); ++col) {
        const std::string& key = other.Columns().Key(col);
        int found = raw.Columns().Index(key);
        if (found < 1) {
            found = raw.Cols();
            raw.SetCols(found + 1);
            raw.Columns().SetKey(found, key);
            raw.SetTextMatrix(0, found, other.TextMatrix(0, col));
        }
        target[col] = found;
        keyed = keyed && !key.empty() && raw.Columns().Index(key) == found;
    }
    if (raw.Rows() > 1 || !keyed) return target;
    for (int col = 1; col < other.Cols(); ++col)
        if (const int at = raw.Columns().Index(other.Columns().Key(col)); at > col)
            raw.Columns().SetPosition(at, col);
    for (int col = 1; col < other.Cols(); ++col) target[col] = raw.Columns().Index(other.Columns().Key(col));
    return target;
}

// A handle through the table: the new handle, the placeholder as it is, ""
// for a handle the merged drawing does not hold.
std::string MappedHandle(std::string_view handle, const MergeHandleTable& handles) {
    if (handle.empty() || handle == kPlaceholderHandle) return std::string(handle);
    const cadengine::Handle copy = handles.CopyOf(handle);
    return copy == 0 ? std::string() : cadengine::HandleText(copy);
}

void ShiftRawReference(Grid& feat, int row, int col, int offset) {
    const std::string_view text = feat.TextView(row, col);
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return;
    feat.SetTextMatrix(row, col, std::to_string(number + offset));
}

// One child of a feature group: its row and the rows of its subtree.
struct GroupChild {
    std::vector<int> rows;
    bool isPoints = false;
};

struct FeatureGroup {
    int row = 0;
    std::vector<GroupChild> children;
};

bool IsGroupRow(const Grid& feat, int row) {
    return feat.Outline().IsSubTotal(row) && feat.Outline().Level(row) == 1;
}

FeatureGroup ReadGroup(const Grid& feat, int row, int modelCol) {
    FeatureGroup group{row, {}};
    const int end = feat.Outline().NodeSubtreeEnd(row);
    for (int child = row + 1; child < end;) {
        const int childEnd = std::max(feat.Outline().NodeSubtreeEnd(child), child + 1);
        GroupChild entry;
        for (int r = child; r < childEnd; ++r) entry.rows.push_back(r);
        entry.isPoints = modelCol >= 0 && feat.TextView(child, modelCol) == "P";
        group.children.push_back(std::move(entry));
        child = childEnd;
    }
    return group;
}

// Moves the children of a group into the group that was there first.
void FoldInto(FeatureGroup& existing, FeatureGroup& merged) {
    std::vector<GroupChild> kept;
    for (GroupChild& child : merged.children) {
        if (!child.isPoints) {
            existing.children.push_back(std::move(child));
            continue;
        }
        if (!existing.children.empty()) {
            std::vector<int>& into = existing.children.front().rows;
            into.insert(into.end(), child.rows.begin() + 1, child.rows.end());
            child.rows.resize(1);
        }
        kept.push_back(std::move(child));
    }
    merged.children = std::move(kept);
}

// A station's place in a raw grid: the first row of a station kind (set-up,
// backsight, station information) of that name that holds coordinates, from
// its "373839" text or its "38", "37" and "39" cells; a level of -999 is none.
using StationPlace = survey::RawPlace;

std::unordered_map<std::string, StationPlace> StationPlaces(const Grid& raw) {
    std::unordered_map<std::string, StationPlace> places;
    const int idCol = raw.Columns().Index("5"), xyzCol = raw.Columns().Index("373839");
    const auto cell = [&](int row, const char* key) {
        const int col = raw.Columns().Index(key);
        return col < 0 ? std::string_view() : raw.TextView(row, col);
    };
    for (int row = 1; idCol >= 0 && row < raw.Rows(); ++row) {
        if (!survey::NamesAStation(raw.TextView(row, 0))) continue;
        StationPlace& place = places[vb::Trim(raw.TextView(row, idCol))];
        if (place.east || place.north) continue;
        const std::string_view xyz = xyzCol >= 0 ? raw.TextView(row, xyzCol) : std::string_view();
        place = !xyz.empty() ? survey::PlaceInText(xyz)
                             : survey::RawPlace{survey::CoordinateField(cell(row, "38")),
                                                survey::CoordinateField(cell(row, "37")),
                                                survey::CoordinateField(cell(row, "39"))};
    }
    return places;
}

// Two places of one name are one station unless both are known and lie apart.
bool ApartFrom(const StationPlace& a, const StationPlace& b) {
    constexpr double kSameStation = 0.005; // metres
    const auto apart = [&](const std::optional<double>& x, const std::optional<double>& y) {
        return x && y && std::abs(*x - *y) > kSameStation;
    };
    return apart(a.east, b.east) || apart(a.north, b.north) || apart(a.level, b.level);
}

} // namespace

std::vector<std::pair<std::string, std::string>> RenameClashingStations(const Grid& raw, Grid& otherRaw,
                                                                        Grid& otherFeat) {
    std::vector<std::pair<std::string, std::string>> renamed;
    const int idCol = otherRaw.Columns().Index("5");
    if (idCol < 0) return renamed;
    const std::unordered_map<std::string, StationPlace> open = StationPlaces(raw),
                                                        other = StationPlaces(otherRaw);
    std::unordered_set<std::string> taken;
    for (const Grid* grid : {&raw, static_cast<const Grid*>(&otherRaw)})
        for (int row = 1, col = grid->Columns().Index("5"); col >= 0 && row < grid->Rows(); ++row)
            taken.insert(vb::Trim(grid->TextView(row, col)));
    std::unordered_map<std::string, std::string> newNames;
    for (int row = 1; row < otherRaw.Rows(); ++row) {
        const std::string name = vb::Trim(otherRaw.TextView(row, idCol));
        const auto here = open.find(name), there = other.find(name);
        if (here == open.end() || there == other.end() || newNames.contains(name) ||
            !ApartFrom(here->second, there->second))
            continue;
        std::string newName;
        for (int n = 2; newName.empty() || taken.contains(newName); ++n)
            newName = name + "_" + std::to_string(n);
        taken.insert(newName);
        newNames.emplace(name, newName);
        renamed.emplace_back(name, newName);
    }
    if (renamed.empty()) return renamed;
    for (int row = 1; row < otherRaw.Rows(); ++row)
        if (const auto found = newNames.find(vb::Trim(otherRaw.TextView(row, idCol)));
            found != newNames.end())
            otherRaw.SetTextMatrix(row, idCol, found->second);
    for (int row = 1; row < otherFeat.Rows(); ++row) {
        if (otherFeat.Outline().Level(row) != kFeaturePointLevel) continue;
        const auto found = newNames.find(otherFeat.TextMatrix(row, 0));
        if (found == newNames.end()) continue;
        otherFeat.SetTextMatrix(row, 0, found->second);
        if (otherFeat.RowKey(row) == found->first) otherFeat.SetRowKey(row, found->second);
    }
    return renamed;
}

MergeHandleTable::MergeHandleTable(
    std::initializer_list<std::pair<std::string_view, std::string_view>> pairs) {
    for (const auto& [original, copy] : pairs)
        Add(cadengine::ParseHandle(original), cadengine::ParseHandle(copy));
    Seal();
}

void MergeHandleTable::Seal() {
    auto byOriginal = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (!std::is_sorted(copies_.begin(), copies_.end(), byOriginal))
        std::stable_sort(copies_.begin(), copies_.end(), byOriginal);
}

cadengine::Handle MergeHandleTable::CopyOf(std::string_view handle) const {
    const cadengine::Handle original = cadengine::ParseHandle(handle);
    if (original == 0) return 0;
    const auto found =
        std::lower_bound(copies_.begin(), copies_.end(), original,
                         [](const auto& entry, cadengine::Handle wanted) { return entry.first < wanted; });
    return found == copies_.end() || found->first != original ? 0 : found->second;
}

int AppendRawRows(Grid& raw, const Grid& other) {
    const std::vector<int> target = MatchRawColumns(raw, other);
    for (int row = 1; row < other.Rows(); ++row) {
        const GridRow& source = other.RowAt(row);
        // Cells only as far as the last one written (the grid drops trailing
        // empty cells anyway): most rows need far fewer than the grid's columns.
        // A cell past the other grid's columns has no column to go to.
        const int cells = static_cast<int>(std::min(source.cells.size(), target.size()));
        int width = 0;
        for (int col = 0; col < cells; ++col)
            if (!source.cells[col].text.empty() || source.cells[col].props)
                width = std::max(width, target[col] + 1);
        auto copy = std::make_unique<GridRow>();
        copy->cells.resize(width);
        for (int col = 0; col < cells; ++col)
            if (target[col] >= 0 && target[col] < width) copy->cells[target[col]] = source.cells[col];
        copy->data = source.data;
        copy->level = std::max<std::int16_t>(source.level, 0);
        copy->subTotal = source.level > 0;
        raw.AppendRow(std::move(copy));
    }
    return std::max(other.Rows() - 1, 0);
}

int AppendFeatureRows(Grid& feat, const Grid& other, int rawOffset, const MergeHandleTable& handles) {
    const int first = feat.Rows();
    for (int row = 1; row < other.Rows(); ++row) feat.AppendRow(std::make_unique<GridRow>(other.RowAt(row)));
    const int handleCol = feat.Columns().Index("Handle");
    const int rawCol = feat.Columns().Index("Raw");
    for (int row = first; row < feat.Rows(); ++row) {
        if (handleCol >= 0 && !feat.TextView(row, handleCol).empty())
            feat.SetTextMatrix(row, handleCol, MappedHandle(feat.TextView(row, handleCol), handles));
        if (rawCol >= 0) ShiftRawReference(feat, row, rawCol, rawOffset);
    }
    return feat.Rows() - first;
}

int AppendDependsRows(Grid& depends, const Grid& other, const MergeHandleTable& handles) {
    if (depends.Cols() < other.Cols()) depends.SetCols(other.Cols());
    int appended = 0;
    for (int row = 0; row < other.Rows(); ++row) {
        const std::string master = MappedHandle(other.TextView(row, 0), handles);
        const std::string dependant = other.Cols() > 1 ? MappedHandle(other.TextView(row, 1), handles) : "";
        if (master.empty() || dependant.empty()) continue;
        auto copy = std::make_unique<GridRow>(other.RowAt(row));
        copy->cells.resize(std::max<std::size_t>(copy->cells.size(), 2));
        copy->cells[0].text = master;
        copy->cells[1].text = dependant;
        depends.AppendRow(std::move(copy));
        ++appended;
    }
    return appended;
}

void FoldFeatureGroups(Grid& feat, int firstAppended) {
    const int modelCol = feat.Columns().Index("Model");
    std::vector<int> looseRows; // rows above the first group
    std::vector<FeatureGroup> groups;
    for (int row = feat.FixedRows(); row < feat.Rows();) {
        if (!IsGroupRow(feat, row)) {
            looseRows.push_back(row++);
            continue;
        }
        groups.push_back(ReadGroup(feat, row, modelCol));
        row = std::max(feat.Outline().NodeSubtreeEnd(row), row + 1);
    }
    std::unordered_map<std::string, std::size_t> firstOfFeature;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const auto [place, isFirst] = firstOfFeature.emplace(vb::UCase(feat.TextView(groups[i].row, 0)), i);
        if (!isFirst && groups[i].row >= firstAppended) FoldInto(groups[place->second], groups[i]);
    }

    // The rows in their new order, the rows of emptied groups last, cut off.
    std::vector<int> order = std::move(looseRows);
    std::vector<int> emptied;
    order.reserve(feat.Rows());
    for (const FeatureGroup& group : groups) {
        if (group.children.empty()) {
            emptied.push_back(group.row);
            continue;
        }
        order.push_back(group.row);
        for (const GroupChild& child : group.children)
            order.insert(order.end(), child.rows.begin(), child.rows.end());
    }
    const int kept = feat.FixedRows() + static_cast<int>(order.size());
    order.insert(order.end(), emptied.begin(), emptied.end());
    feat.PermuteRows(feat.FixedRows(), order);
    feat.SetRows(kept);
}

} // namespace vn::shell
