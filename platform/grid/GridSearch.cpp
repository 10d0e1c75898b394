// Finding rows by cell text or a regular expression, and sorting rows and nodes.
#include "Grid.h"
#include "core/VbNumber.h"

#include <algorithm>
#include <stdexcept>

// The standard library's regex compiler trips a false maybe-uninitialized warning
// in g++ 12 at low optimisation levels (clang has no such warning).
#pragma GCC diagnostic push
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>

namespace vn::grid {

namespace {

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // tolower is undefined for a negative char, so each byte goes through unsigned char first;
    // otherwise bytes from 0x80 up could break it.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool ContainsNoCase(std::string_view text, std::string_view part) {
    if (part.size() > text.size()) return false;
    // An empty part matches at i = 0, even in an empty text.
    for (std::size_t i = 0; i + part.size() <= text.size(); ++i)
        if (EqualNoCase(text.substr(i, part.size()), part)) return true;
    return false;
}

// Gives -1, 0 or 1. The first differing byte decides; if one text is the start of the other, the
// shorter comes first, so "ab" against "ABC" gives -1.
int CompareNoCase(std::string_view a, std::string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        int ca = std::tolower(static_cast<unsigned char>(a[i]));
        int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Compares two cell texts by a sort setting, ignoring its direction.
int CompareBySetting(std::string_view a, std::string_view b, int setting) {
    switch (setting) {
    case SortGenericAscending:
    case SortGenericDescending: {
        auto na = vb::ParseNumber(a), nb = vb::ParseNumber(b);
        if (na && nb) return *na < *nb ? -1 : (*na > *nb ? 1 : 0);
        // At most one side is a number here, so this line settles the mixed case and CompareNoCase
        // sees only two texts that are not numbers.
        if (na != nb && (na || nb)) return na ? -1 : 1; // numbers before text
        return CompareNoCase(a, b);
    }
    case SortNumericAscending:
    case SortNumericDescending: {
        // Only the leading number counts, so "12 m" and "12 ft" rank equal and keep their order in
        // a stable sort.
        double na = vb::Val(a), nb = vb::Val(b);
        return na < nb ? -1 : (na > nb ? 1 : 0);
    }
    case SortStringAscendingNoCase:
    case SortStringDescendingNoCase:
        return CompareNoCase(a, b);
    case SortStringAscending:
    case SortStringDescending:
        // Compares bytes, so capitals come before small letters: "Z" sorts before "a".
        return a.compare(b) < 0 ? -1 : (a.compare(b) > 0 ? 1 : 0);
    default:
        throw std::invalid_argument("sort setting " + std::to_string(setting) + " is not known");
    }
}

// Relies on the descending settings having even values; a new setting must keep to that.
bool Descending(int setting) {
    return setting % 2 == 0;
}

} // namespace

// Scans down from startRow and returns the first matching row, or -1. A start of -1 means the
// first row below the fixed ones, and a start past the end finds nothing. An empty item matches
// the first row scanned, unless fullMatch is set, when it finds an empty cell.
int Grid::FindRow(std::string_view item, int startRow, int col, bool caseSensitive, bool fullMatch) const {
    column(col);
    if (startRow == -1) startRow = fixedRows_;
    if (startRow < 0) throw std::out_of_range("start row " + std::to_string(startRow) + " is out of range");
    for (int r = startRow; r < Rows(); ++r) {
        std::string_view text = TextView(r, col);
        bool match = fullMatch ? (caseSensitive ? text == item : EqualNoCase(text, item))
                               : (caseSensitive ? text.find(item) != std::string_view::npos
                                                : ContainsNoCase(text, item));
        if (match) return r;
    }
    return -1;
}

int Grid::FindRowRegex(std::string_view pattern, int startRow, int col) const {
    column(col);
    if (startRow == -1) startRow = fixedRows_;
    std::regex expression;
    try {
        // Compiled once, ahead of the scan, so a bad pattern is reported even when there are no
        // rows to search.
        expression = std::regex(pattern.begin(), pattern.end(), std::regex::ECMAScript);
    } catch (const std::regex_error& err) {
        throw std::invalid_argument("the pattern \"" + std::string(pattern) +
                                    "\" is not a regular expression: " + err.what());
    }
    // A start below -1 is raised to 0 here, where FindRow throws.
    for (int r = std::max(startRow, 0); r < Rows(); ++r) {
        std::string_view text = TextView(r, col);
        // The pattern may match anywhere in the text; it needs ^ and $ to cover a whole cell.
        if (std::regex_search(text.begin(), text.end(), expression)) return r;
    }
    return -1;
}

void Grid::Sort(int setting) {
    if (setting == SortNone || Rows() == 0 || Cols() == 0) return;
    // The selection's corners may come in either order, and fixed rows never take part: with one
    // fixed row, corners 0 and 5 sort rows 1 to 5.
    int first = std::max(std::min(row_, rowSel_), fixedRows_);
    int last = std::max(row_, rowSel_);
    int col1 = std::min(col_, colSel_), col2 = std::max(col_, colSel_);
    if (first > last) return;
    CompareBySetting("", "", setting); // rejects an unknown setting before anything moves
    touchLayout();
    rows_.StableSort(static_cast<std::size_t>(first), static_cast<std::size_t>(last) + 1,
                     [&](const GridRow& a, const GridRow& b) {
                         // Columns are compared left to right and a later one only breaks ties.
                         // Rows equal in all of them stay in their present order.
                         for (int c = col1; c <= col2; ++c) {
                             auto text = [c](const GridRow& row) {
                                 // A row may hold fewer cells than the grid has columns; the
                                 // absent ones sort as empty text.
                                 return c < static_cast<int>(row.cells.size())
                                            ? std::string_view(row.cells[c].text)
                                            : std::string_view();
                             };
                             int order = CompareBySetting(text(a), text(b), setting);
                             // Both directions use a strict test, so equal rows are not swapped
                             // when descending either.
                             if (order != 0) return Descending(setting) ? order > 0 : order < 0;
                         }
                         return false;
                     });
}

void Grid::PermuteRows(int first, const std::vector<int>& order) {
    if (first < 0 || first > Rows() || static_cast<int>(order.size()) != Rows() - first)
        throw std::invalid_argument("a permutation of rows " + std::to_string(first) + " to " +
                                    std::to_string(Rows() - 1) + " is needed");
    std::vector<bool> taken(order.size(), false);
    for (int row : order) {
        // With the length already checked, in range and no repeats means every row appears once.
        // For first = 2 and five rows, {4, 2, 3} passes and {4, 4, 2} stops at the second 4. All
        // checks finish before any row moves.
        if (row < first || row >= Rows() || taken[row - first])
            throw std::invalid_argument("row " + std::to_string(row) +
                                        " is not a free row of the permutation");
        taken[row - first] = true;
    }
    touchLayout();
    rows_.Reorder(static_cast<std::size_t>(first), order);
}

void GridOutline::SortNode(int row, int setting) {
    Grid& g = *grid_;
    if (!isOutlineItem(row))
        throw std::out_of_range("row " + std::to_string(row) + " is not an outline item");
    if (setting == SortNone) return;
    // Called for its exception alone: with fewer than two children the sort below would never look
    // at the setting.
    CompareBySetting("", "", setting);
    // Each child moves with its subtree: sort the blocks, then lay them out again.
    struct Block {
        // Rows from first up to, but not including, end. The text is a view, so it must be used
        // before the rows are reordered.
        int first, end;
        std::string_view text;
    };
    // If the outline column is outside the grid, every text is empty and the children keep their
    // order.
    int col = g.Setting(GridSetting::OutlineCol);
    std::vector<Block> blocks;
    for (int child = GetNodeRow(row, NodeFirstChild); child >= 0; child = GetNodeRow(child, NodeNextSibling))
        blocks.push_back(
            {child, NodeSubtreeEnd(child), col >= 0 && col < g.Cols() ? g.TextView(child, col) : ""});
    if (blocks.size() < 2) return;
    std::stable_sort(blocks.begin(), blocks.end(), [&](const Block& a, const Block& b) {
        int order = CompareBySetting(a.text, b.text, setting);
        return Descending(setting) ? order > 0 : order < 0;
    });
    // The blocks are sorted by now, so the topmost row has to be searched for; it is where the
    // rearranged run begins.
    int start = std::min_element(blocks.begin(), blocks.end(), [](auto& a, auto& b) {
                    return a.first < b.first;
                })->first;
    // Lists the old row numbers in their new sequence. Children at rows 3-4 and 5-7 that swap
    // places give start 3 and {5, 6, 7, 3, 4}.
    std::vector<int> order;
    for (const auto& block : blocks)
        for (int r = block.first; r < block.end; ++r) order.push_back(r);
    g.rows_.Reorder(static_cast<std::size_t>(start), order);
}

} // namespace vn::grid

#pragma GCC diagnostic pop
