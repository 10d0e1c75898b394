/*
 * Stores each file's lines as a column and keeps a hash map from key to column index beside it.
 * Add extends both together and Clear empties both, so an index obtained before Clear must not be
 * used after it.
 */
#include "SectionFileCache.h"

namespace vn::sections {

namespace {
const std::string kEmpty;
constexpr int kRowStep = 50;
} // namespace

void SectionFileCache::Clear(int rows) {
    columns_.clear();
    byKey_.clear();
    rows_ = rows;
}

int SectionFileCache::Find(const std::string& key) const {
    auto found = byKey_.find(key);
    return found == byKey_.end() ? -1 : found->second;
}

int SectionFileCache::Add(const std::string& key, std::vector<std::string> lines) {
    std::erase_if(lines, [](const std::string& line) { return line.empty(); });
    const int lastRow = static_cast<int>(lines.size());
    // Row 0 holds the key, so the last line's row must stay below rows_: from 1 row, 3 lines give
    // 53.
    if (lastRow >= rows_) rows_ = lastRow + kRowStep;
    columns_.push_back({key, std::move(lines)});
    const int col = Cols() - 1;
    byKey_.emplace(key, col); // the first column with a key is the one found
    return col;
}

// A column out of range throws through at().
const std::string& SectionFileCache::Cell(int row, int col) const {
    const Column& column = columns_.at(static_cast<size_t>(col));
    if (row == 0) return column.key;
    const size_t line = static_cast<size_t>(row - 1);
    return line < column.lines.size() ? column.lines[line] : kEmpty;
}

} // namespace vn::sections
