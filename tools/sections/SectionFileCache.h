#pragma once
// The section file cache (the hidden grid "grdFileStore" of the sections window):
// one column per converted section point file, its key in row 0 and its
// non-empty lines in rows 1, 2, ...; cells below a file's last line are empty.
// All columns share the row count, which grows in steps of 50 past the row
// written. A column is found by its key in O(1).
#include <string>
#include <unordered_map>
#include <vector>

namespace vn::sections {

class SectionFileCache {
public:
    // Emptied: no columns, the given row count.
    void Clear(int rows = 1);
    int Cols() const { return static_cast<int>(columns_.size()); }
    int Rows() const { return rows_; }
    // The column holding the key, -1 when none.
    int Find(const std::string& key) const;
    // A new column with the key in row 0 and the lines below it; returns it.
    int Add(const std::string& key, std::vector<std::string> lines);
    // Row 0 is the key; rows past a file's lines are empty.
    const std::string& Cell(int row, int col) const;
    // The file's lines (rows 1 on, without the empty cells).
    const std::vector<std::string>& Lines(int col) const { return columns_[static_cast<size_t>(col)].lines; }

private:
    struct Column {
        std::string key;
        std::vector<std::string> lines;
    };
    std::vector<Column> columns_;
    std::unordered_map<std::string, int> byKey_;
    int rows_ = 1;
};

} // namespace vn::sections
