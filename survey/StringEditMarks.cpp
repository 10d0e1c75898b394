// The user's string edits kept in the raw grid and given back to the feature
// tree after a build from the raw rows.
#include "StringEditMarks.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "CellMarks.h"
#include "FeatureLevels.h"
#include "FieldOrder.h"
#include "OrlithNode.h"
#include "frmGridsRawRows.h"
#include "platform/grid/GridRowWrites.h"

namespace survey {

// Named apart: the sources of a folder are compiled together.
namespace string_edit_marks {

namespace {

constexpr int kFields = 5;

struct Entry {
    int string = 0; // 0: a point about to move into another feature's string
    int place = 0;
    std::string mark, feature, built;
    const std::string& Built() const { return built.empty() ? feature : built; }
};

int PointIdColumn(const OrlithGrid& raw) {
    return raw.Columns().Index("5");
}

std::optional<int> Number(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// One entry's fields "string,place,mark,feature,built"; nothing for text of another kind.
std::optional<Entry> ParseEntry(const std::vector<std::string_view>& fields) {
    const std::optional<int> string = Number(fields[0]), place = Number(fields[1]);
    if (!string || !place || *string < 0 || *place < 0) return std::nullopt;
    return Entry{*string, *place, std::string(fields[2]), std::string(fields[3]), std::string(fields[4])};
}

std::vector<Entry> ReadEntries(const OrlithGrid& raw, int rawRow, int col) {
    std::vector<Entry> entries;
    const vn::grid::CellProps* props = raw.VSFlexgrid().CellPropsAt(rawRow, col);
    if (!props || props->data.IsEmpty()) return entries;
    const std::string text = props->data.Text();
    for (const std::vector<std::string_view>& fields : MarkEntries(text, kFields))
        if (std::optional<Entry> entry = ParseEntry(fields)) entries.push_back(std::move(*entry));
    return entries;
}

void WriteEntries(OrlithGrid& raw, int rawRow, int col, const std::vector<Entry>& entries) {
    std::string text;
    for (const Entry& e : entries)
        AppendMarkEntry(text, {std::to_string(e.string), std::to_string(e.place), e.mark, e.feature,
                               e.built == e.feature ? std::string_view() : std::string_view(e.built)});
    const vn::grid::CellProps* props = raw.VSFlexgrid().CellPropsAt(rawRow, col);
    if ((props ? props->data.Text() : std::string()) == text) return;
    raw.SetCell(vn::grid::CellSetting::Data, rawRow, col, rawRow, col,
                text.empty() ? vn::grid::GridValue() : vn::grid::GridValue(text));
}

// The entry of a point now in a string of the feature: the one it already has
// there, else the one it took when it left its own feature, else one on the
// feature the build gives it.
Entry* EntryOf(std::vector<Entry>& entries, const std::string& feature) {
    for (Entry& e : entries)
        if (e.string > 0 && e.feature == feature) return &e;
    for (Entry& e : entries)
        if (e.string == 0) return &e;
    for (Entry& e : entries)
        if (e.Built() == feature) return &e;
    return nullptr;
}

int HighestStringOfRow(const OrlithGrid& raw, int row, int col) {
    int highest = 0;
    for (const Entry& e : ReadEntries(raw, row, col)) highest = std::max(highest, e.string);
    return highest;
}

// The highest edited string number the raw rows' marks name. Each row's
// highest is kept with a count of the rows naming each number, read whole
// when raw rows came, left or moved (or the grid or column is another), else
// brought up to date from the rows written since: an edit costs the rows it
// marked, not a read of every mark.
class HighestStrings {
public:
    int Of(const OrlithGrid& raw, int col) {
        const vn::grid::GridRowWrites writes(raw.VSFlexgrid());
        if (&raw != grid_ || col != col_ || writes.Arrangement() != arrangement_ ||
            static_cast<std::size_t>(std::max(raw.Rows(), 0)) != byRow_.size()) {
            read(raw, col);
        } else if (writes.Clock() != clock_) {
            for (int row : writes.Since(clock_))
                if (row >= 1) set(row, HighestStringOfRow(raw, row, col));
        }
        arrangement_ = writes.Arrangement();
        clock_ = writes.Clock();
        return counts_.empty() ? 0 : std::max(counts_.rbegin()->first, 0);
    }

private:
    void read(const OrlithGrid& raw, int col) {
        grid_ = &raw;
        col_ = col;
        byRow_.assign(static_cast<std::size_t>(std::max(raw.Rows(), 0)), 0);
        counts_.clear();
        for (int row = 1; row < raw.Rows(); ++row) set(row, HighestStringOfRow(raw, row, col));
    }
    void set(int row, int highest) {
        int& was = byRow_[static_cast<std::size_t>(row)];
        if (was > 0 && --counts_[was] == 0) counts_.erase(was);
        was = highest;
        if (highest > 0) ++counts_[highest];
    }

    const OrlithGrid* grid_ = nullptr;
    int col_ = -1;
    std::uint64_t arrangement_ = 0, clock_ = 0;
    std::vector<int> byRow_;    // each raw row's highest number, 0 for none
    std::map<int, int> counts_; // number: the rows whose highest it is
};

int HighestString(const OrlithGrid& raw, int col) {
    static HighestStrings highest;
    return highest.Of(raw, col);
}

int RawRowOfPoint(const OrlithGrid& feat, const OrlithGrid& raw, int pointRow) {
    return FieldOrder.FeatRaw < 0 ? 0 : FeatureRows::RawRowOf(feat, raw, pointRow);
}

std::vector<int> Children(const OrlithGrid& feat, int row) {
    std::vector<int> rows;
    for (int child = feat.GetNodeRow(row, vn::grid::NodeFirstChild); child > 0;
         child = feat.GetNodeRow(child, vn::grid::NodeNextSibling))
        rows.push_back(child);
    return rows;
}

// ---- the build's tree given the edited strings ----

struct MarkedPoint {
    int place;
    OrlithNode point;
};

struct EditedString {
    std::string feature, mark;
    std::vector<MarkedPoint> points;
};

class StringRegrouping {
public:
    StringRegrouping(const OrlithGrid& raw, OrlithGrid& feat) : raw_(raw), feat_(feat) {}

    // The marked points the tree holds, by edited string in tree order.
    bool Collect() {
        const int col = PointIdColumn(raw_);
        if (col <= 0 || FieldOrder.FeatRaw < 0) return false;
        std::unordered_map<int, std::vector<Entry>> marks;
        for (int row = 1; row < raw_.Rows(); ++row)
            if (std::vector<Entry> entries = ReadEntries(raw_, row, col); !entries.empty())
                marks.emplace(row, std::move(entries));
        if (marks.empty()) return false;
        std::string feature;
        for (int row = 1; row < feat_.Rows(); ++row) {
            const int level = feat_.RowOutlineLevel(row);
            if (level == kGroupLevel) feature = FeatureRows::FeatureName(feat_, row);
            if (level != kPointLevel) continue;
            const auto found = marks.find(RawRowOfPoint(feat_, raw_, row));
            if (found == marks.end()) continue;
            if (const Entry* entry = MarkOf(found->second, feature)) add(*entry, row);
        }
        return !order_.empty();
    }

    void Regroup() {
        for (int string : order_) place(edited_.at(string));
        // From the bottom up: a string's removal (its group's too) moves no row above it.
        std::set<int, std::greater<>> left;
        for (const OrlithNode& string : touched_)
            if (string.Children() == 0) left.insert(string.Row());
        for (int row : left) {
            OrlithNode string = feat_.getNode(row);
            FeatureRows::RemoveEmptiedString(string);
        }
    }

private:
    // A point the build put in its own feature follows its entry on that
    // feature; a point already in an edited string of another feature, that one.
    static const Entry* MarkOf(const std::vector<Entry>& entries, const std::string& feature) {
        for (const Entry& e : entries)
            if (e.string > 0 && e.Built() == feature) return &e;
        for (const Entry& e : entries)
            if (e.string > 0 && e.feature == feature) return &e;
        return nullptr;
    }

    void add(const Entry& entry, int row) {
        auto [it, added] = edited_.try_emplace(entry.string);
        if (added) {
            order_.push_back(entry.string);
            it->second.feature = entry.feature;
            it->second.mark = entry.mark;
        }
        it->second.points.push_back({entry.place, feat_.getNode(row)});
    }

    bool inPlace(const EditedString& s, int string) const {
        if (FeatureRows::FeatureName(feat_, string) != s.feature ||
            feat_.TextMatrix(string, FieldOrder.FeatModel2) != s.mark)
            return false;
        const std::vector<int> children = Children(feat_, string);
        if (children.size() < s.points.size()) return false;
        for (std::size_t i = 0; i < s.points.size(); ++i)
            if (children[i] != s.points[i].point.Row()) return false;
        return true;
    }

    // The string that takes the edited string's points: of their strings of
    // its feature that no other edited string took, the one with its mark
    // (its number), else the first; else a new one.
    OrlithNode target(const EditedString& s) {
        std::optional<OrlithNode> first;
        for (const MarkedPoint& p : s.points) {
            OrlithNode string = p.point.getNode(vn::grid::NodeParent).value();
            if (FeatureRows::FeatureName(feat_, string.Row()) != s.feature || claimed(string)) continue;
            if (feat_.TextMatrix(string.Row(), FieldOrder.FeatModel2) == s.mark) return string;
            if (!first) first = string;
        }
        if (first) return *first;
        std::optional<OrlithNode> group = FeatureRows::Find(feat_, s.feature + " Features");
        if (!group) group = FeatureRows::NewGroup(feat_, s.feature);
        std::optional<OrlithNode> added = group->AddNode(vn::grid::NodeLastChild, s.feature, "");
        return added.value();
    }

    bool claimed(const OrlithNode& string) const {
        return std::any_of(claimed_.begin(), claimed_.end(),
                           [&](const OrlithNode& c) { return c.Row() == string.Row(); });
    }

    void place(EditedString& s) {
        std::stable_sort(s.points.begin(), s.points.end(),
                         [](const MarkedPoint& a, const MarkedPoint& b) { return a.place < b.place; });
        const int first = s.points.front().point.getNode(vn::grid::NodeParent).value().Row();
        if (inPlace(s, first) && !claimed(feat_.getNode(first))) {
            claimed_.push_back(feat_.getNode(first));
            return;
        }
        OrlithNode string = target(s);
        claimed_.push_back(string);
        if (feat_.TextMatrix(string.Row(), FieldOrder.FeatModel2) != s.mark)
            feat_.SetTextMatrix(string.Row(), FieldOrder.FeatModel2, s.mark);
        std::vector<OrlithNode> others;
        std::set<int> ours;
        for (const MarkedPoint& p : s.points) ours.insert(p.point.Row());
        for (int child : Children(feat_, string.Row()))
            if (!ours.count(child)) others.push_back(feat_.getNode(child));
        for (MarkedPoint& p : s.points) {
            touched_.push_back(p.point.getNode(vn::grid::NodeParent).value());
            p.point.Move(vn::grid::NodeMoveChildOf, &string);
        }
        for (OrlithNode& other : others) other.Move(vn::grid::NodeMoveChildOf, &string);
    }

    const OrlithGrid& raw_;
    OrlithGrid& feat_;
    std::map<int, EditedString> edited_;
    std::vector<int> order_;
    std::vector<OrlithNode> claimed_, touched_;
};

} // namespace

void MarkStrings(OrlithGrid& raw, const OrlithGrid& feat, const std::vector<int>& stringRows) {
    const int col = PointIdColumn(raw);
    if (col <= 0 || FieldOrder.FeatRaw < 0) return;
    int next = HighestString(raw, col);
    for (int string : stringRows) {
        if (string <= 0 || string >= feat.Rows() || feat.RowOutlineLevel(string) != kStringLevel) continue;
        const std::string feature = FeatureRows::FeatureName(feat, string);
        const std::string mark = feat.TextMatrix(string, FieldOrder.FeatModel2);
        ++next;
        int place = 0;
        for (int point : Children(feat, string)) {
            const int rawRow = RawRowOfPoint(feat, raw, point);
            if (rawRow <= 0) continue;
            std::vector<Entry> entries = ReadEntries(raw, rawRow, col);
            Entry* entry = EntryOf(entries, feature);
            if (!entry) entry = &entries.emplace_back(Entry{0, 0, "", "", feature});
            *entry = Entry{next, place++, mark, feature, entry->Built()};
            WriteEntries(raw, rawRow, col, entries);
        }
    }
}

void MarkLeaving(OrlithGrid& raw, const OrlithGrid& feat, int pointRow) {
    const int col = PointIdColumn(raw);
    const int rawRow = pointRow > 0 && pointRow < feat.Rows() ? RawRowOfPoint(feat, raw, pointRow) : 0;
    if (col <= 0 || rawRow <= 0) return;
    const std::string feature = FeatureRows::FeatureName(feat, pointRow);
    std::vector<Entry> entries = ReadEntries(raw, rawRow, col);
    // A point already moved in from another feature keeps the feature it is built with.
    const Entry* entry = EntryOf(entries, feature);
    Entry leaving{0, 0, "", "", entry ? entry->Built() : feature};
    if (entry) entries.erase(entries.begin() + (entry - entries.data()));
    std::erase_if(entries, [](const Entry& e) { return e.string == 0; });
    entries.push_back(std::move(leaving));
    WriteEntries(raw, rawRow, col, entries);
}

void Apply(const OrlithGrid& raw, OrlithGrid& feat) {
    StringRegrouping regrouping(raw, feat);
    if (regrouping.Collect()) regrouping.Regroup();
}

} // namespace string_edit_marks

void MarkEditedStrings(OrlithGrid& raw, const OrlithGrid& feat, const std::vector<int>& stringRows) {
    string_edit_marks::MarkStrings(raw, feat, stringRows);
}

void MarkPointLeavingItsFeature(OrlithGrid& raw, const OrlithGrid& feat, int pointRow) {
    string_edit_marks::MarkLeaving(raw, feat, pointRow);
}

void ApplyStringEdits(const OrlithGrid& raw, OrlithGrid& feat) {
    string_edit_marks::Apply(raw, feat);
}

} // namespace survey
