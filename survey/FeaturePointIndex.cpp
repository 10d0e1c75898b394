/*
 * Finds rows of the feature tree through two chained tables, one keyed by a hash of the handle
 * text and one by raw row number. Of brings the one shared index up to date and hands it out:
 * update links the rows written since the last clock, follow carries the entries through the undo
 * history, and read rebuilds both tables when neither will do. link only adds entries, so a row
 * may still hang under an old key, and both lookups therefore test their candidates against the
 * tree as it is now. The lookups do not refresh anything themselves, so call Of again after the
 * grids change.
 */
#include "FeaturePointIndex.h"

#include "FeatureLevels.h"
#include "FieldOrder.h"
#include "frmGridsRawRows.h"
#include "platform/grid/GridRowWrites.h"

#include <algorithm>
#include <bit>
#include <cctype>

namespace survey {

namespace {

// Folds letters to upper case just as EqualNoCase does, so handles that compare equal share a
// bucket; a change to the folding must be made in both.
std::size_t NoCaseHash(std::string_view text) {
    std::size_t hash = 14695981039346656037ull;
    for (char c : text)
        hash = (hash ^ static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(c)))) *
               1099511628211ull;
    return hash;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool HasColumn(const OrlithGrid& grid, int col) {
    return col >= 0 && col < grid.VSFlexgrid().Cols();
}

} // namespace

FeaturePointIndex::Stamp FeaturePointIndex::StampOf(const OrlithGrid& feat, const OrlithGrid& raw) {
    return {vn::grid::GridRowWrites(feat.VSFlexgrid()).Arrangement(), raw.Rows(), feat.VSFlexgrid().Cols(),
            FieldOrder.FeatHandle, FieldOrder.FeatRaw};
}

const FeaturePointIndex& FeaturePointIndex::Of(const OrlithGrid& feat, const OrlithGrid& raw) {
    static FeaturePointIndex index;
    index.update(feat, raw);
    return index;
}

// The mask picks a bucket only because read sizes the table to a power of two: 1000 rows give 1024
// keys and the mask 1023.
std::size_t FeaturePointIndex::bucketOf(std::string_view handle) const {
    return NoCaseHash(handle) & (byHandle_.Keys() - 1);
}

// The rows written since the last look are linked again; when they are many,
// or the entries they left outnumber the rows, the tree is read whole.
void FeaturePointIndex::update(const OrlithGrid& feat, const OrlithGrid& raw) {
    const vn::grid::Grid& tree = feat.VSFlexgrid();
    if (!(stamp_ == StampOf(feat, raw)) && !follow(feat, raw)) return read(feat, raw);
    const vn::grid::GridRowWrites writes(tree);
    if (clock_ == writes.Clock()) return;
    const std::vector<int> written = writes.Since(clock_);
    const std::size_t rows = static_cast<std::size_t>(tree.Rows());
    // Each written row can add two entries, one per table. With 1000 rows the limit is 5024, so
    // 4000 entries and 600 written rows (5200) lead to a full read.
    if (byHandle_.Entries() + byRaw_.Entries() + 2 * written.size() > 4 * rows + 1024) return read(feat, raw);
    for (int row : written) link(feat, raw, row);
    clock_ = writes.Clock();
}

// The rows moved as the tree's undo history moved them; those it touched
// linked again. False when the steps cannot tell, or the index would grow
// past a new read.
bool FeaturePointIndex::follow(const OrlithGrid& feat, const OrlithGrid& raw) {
    Stamp now = StampOf(feat, raw);
    const Stamp was = stamp_;
    // The arrangement is levelled out so that this compares only the raw row count and the
    // columns, changes the undo steps cannot account for.
    now.arrangement = was.arrangement;
    if (!(now == was)) return false;
    const std::optional<GridRowSteps::Followed> followed =
        feat.History().Steps().Follow(feat.VSFlexgrid(), stamp_.arrangement, clock_);
    if (!followed) return false;
    const auto rows = static_cast<std::size_t>(feat.VSFlexgrid().Rows());
    if (byHandle_.Entries() + byRaw_.Entries() + 2 * followed->Reread().size() > 4 * rows + 1024)
        return false;
    const auto map = [&](int row) { return followed->Map(row); };
    // Old entries are renumbered before the reread rows are linked; the other way round, the new
    // entries would be moved a second time.
    byHandle_.Remap(map);
    byRaw_.Remap(map);
    for (int row : followed->Reread()) link(feat, raw, row);
    stamp_ = StampOf(feat, raw);
    clock_ = vn::grid::GridRowWrites(feat.VSFlexgrid()).Clock();
    return true;
}

void FeaturePointIndex::read(const OrlithGrid& feat, const OrlithGrid& raw) {
    const vn::grid::Grid& tree = feat.VSFlexgrid();
    const auto rows = static_cast<std::size_t>(tree.Rows());
    byHandle_.Reset(std::bit_ceil(std::max<std::size_t>(rows, 1)), rows);
    byRaw_.Reset(static_cast<std::size_t>(std::max(raw.Rows(), 0)), rows);
    for (int row = 0; row < tree.Rows(); ++row) link(feat, raw, row);
    stamp_ = StampOf(feat, raw);
    clock_ = vn::grid::GridRowWrites(tree).Clock();
}

void FeaturePointIndex::link(const OrlithGrid& feat, const OrlithGrid& raw, int row) {
    const vn::grid::Grid& tree = feat.VSFlexgrid();
    if (HasColumn(feat, FieldOrder.FeatHandle))
        if (const std::string_view handle = tree.TextView(row, FieldOrder.FeatHandle); !handle.empty())
            byHandle_.Link(bucketOf(handle), row);
    // Handles are indexed at any level, raw references only for point rows.
    if (!HasColumn(feat, FieldOrder.FeatRaw) || tree.Outline().Level(row) != kPointLevel) return;
    if (const int rawRow = FeatureRows::RawRowOf(feat, raw, row); rawRow > 0)
        byRaw_.Link(static_cast<std::size_t>(rawRow), row);
}

std::vector<int> FeaturePointIndex::RowsWithHandle(const OrlithGrid& feat, std::string_view handle) const {
    if (handle.empty() || !HasColumn(feat, FieldOrder.FeatHandle)) return {};
    return byHandle_.Rows(bucketOf(handle), [&](int row) {
        return EqualNoCase(feat.VSFlexgrid().TextView(row, FieldOrder.FeatHandle), handle);
    });
}

std::vector<int> FeaturePointIndex::PointRowsOfRaw(const OrlithGrid& feat, const OrlithGrid& raw,
                                                   int rawRow) const {
    // The raw row is itself the key, so one past the size at the last read has no chain to look
    // in.
    if (rawRow <= 0 || rawRow >= static_cast<int>(byRaw_.Keys())) return {};
    return byRaw_.Rows(static_cast<std::size_t>(rawRow), [&](int row) {
        return feat.RowOutlineLevel(row) == kPointLevel && FeatureRows::RawRowOf(feat, raw, row) == rawRow;
    });
}

} // namespace survey
