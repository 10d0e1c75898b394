// The Model and Curve cells the user set on points, kept in the raw grid for
// the rebuild of the feature tree.
#include "TreeEditMarks.h"

#include <string_view>
#include <vector>

#include "CellMarks.h"
#include "FeatureLevels.h"
#include "FieldOrder.h"
#include "core/VbNumber.h"

namespace survey {

namespace {

struct Entry {
    std::string model, curve, feature;
};

int CodeColumn(const OrlithGrid& raw) {
    return raw.Columns().Index("4");
}

std::vector<Entry> ReadEntries(const OrlithGrid& raw, int rawRow) {
    std::vector<Entry> entries;
    const int col = CodeColumn(raw);
    if (col <= 0 || rawRow <= 0 || rawRow >= raw.Rows()) return entries;
    const vn::grid::CellProps* props = raw.VSFlexgrid().CellPropsAt(rawRow, col);
    if (!props || props->data.IsEmpty()) return entries;
    const std::string text = props->data.Text();
    for (const std::vector<std::string_view>& f : MarkEntries(text, 3))
        entries.push_back({std::string(f[0]), std::string(f[1]), std::string(f[2])});
    return entries;
}

} // namespace

namespace {

// Sets (or with an empty value forgets) the point's entry for the edit.
void WriteTreeEdit(OrlithGrid& raw, const OrlithGrid& feat, int pointRow, TreeEdit edit, bool keep) {
    if (pointRow <= 0 || pointRow >= feat.Rows() || feat.RowOutlineLevel(pointRow) != kPointLevel) return;
    const int rawRow = vb::ClampedInt(vb::Val(feat.VSFlexgrid().TextView(pointRow, FieldOrder.FeatRaw)));
    const int col = CodeColumn(raw);
    const int string = feat.GetNodeRow(pointRow, vn::grid::NodeParent);
    if (col <= 0 || rawRow <= 0 || rawRow >= raw.Rows() || string <= 0) return;
    const std::string feature(feat.VSFlexgrid().TextView(string, 0));
    std::vector<Entry> entries = ReadEntries(raw, rawRow);
    Entry* entry = nullptr;
    for (Entry& e : entries)
        if (e.feature == feature) entry = &e;
    if (!entry && !keep) return;
    if (!entry) entry = &entries.emplace_back(Entry{"", "", feature});
    const int cell = edit == TreeEdit::Model ? FieldOrder.FeatModel : FieldOrder.FeatCurve;
    (edit == TreeEdit::Model ? entry->model : entry->curve) =
        keep ? std::string(feat.VSFlexgrid().TextView(pointRow, cell)) : std::string();
    std::string text;
    for (const Entry& e : entries)
        if (!e.model.empty() || !e.curve.empty()) AppendMarkEntry(text, {e.model, e.curve, e.feature});
    const vn::grid::CellProps* props = raw.VSFlexgrid().CellPropsAt(rawRow, col);
    if ((props ? props->data.Text() : std::string()) == text) return;
    raw.SetCell(vn::grid::CellSetting::Data, rawRow, col, rawRow, col,
                text.empty() ? vn::grid::GridValue() : vn::grid::GridValue(text));
}

} // namespace

void MarkTreeEdit(OrlithGrid& raw, const OrlithGrid& feat, int pointRow, TreeEdit edit) {
    WriteTreeEdit(raw, feat, pointRow, edit, true);
}

void ForgetTreeEdit(OrlithGrid& raw, const OrlithGrid& feat, int pointRow, TreeEdit edit) {
    WriteTreeEdit(raw, feat, pointRow, edit, false);
}

void ApplyTreeEdits(const OrlithGrid& raw, int rawRow, const std::string& feature, std::string& model,
                    std::string& curve) {
    for (const Entry& e : ReadEntries(raw, rawRow)) {
        if (e.feature != feature) continue;
        if (!e.model.empty()) model = e.model;
        if (!e.curve.empty()) curve = e.curve;
    }
}

} // namespace survey
