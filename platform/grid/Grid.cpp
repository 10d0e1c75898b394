/*
 * Keeps a table of text cells with optional properties, and carries out the edits, selection and
 * clip text on it. Rows are read by plain indexing and opened for writing through Mut on the row
 * store. A row may hold fewer cells than the grid has columns, and the rest read as empty. Edits
 * check their indexes, change the rows or columns, and then pull the fixed counts and the cursor
 * back into range where the grid may have shrunk. The column and selection classes work on the
 * same Grid, whose key index and list of selected rows are rebuilt on demand.
 */
#include "Grid.h"

#include <algorithm>
#include <ostream>
#include <stdexcept>

namespace vn::grid {

namespace {

// The count is the number of valid values, so the message ends at count - 1. Callers that also
// accept the end position pass one more: 5 fixed rows in a grid of 3 rows reports "0 to 3".
[[noreturn]] void OutOfRange(const char* what, int index, int count) {
    throw std::out_of_range(std::string(what) + " " + std::to_string(index) + " is out of range (" +
                            (count > 0 ? "0 to " + std::to_string(count - 1) : std::string("none")) + ")");
}

void CheckCount(const char* what, int count) {
    if (count < 0)
        throw std::invalid_argument(std::string(what) + " " + std::to_string(count) + " is negative");
}

// Splits text at a separator; an empty text gives one empty field.
std::vector<std::string_view> SplitFields(std::string_view text, char separator) {
    // The fields are views into the text and are valid only as long as it is. Neighbouring
    // separators give an empty field between them, and a separator at the end gives a last empty
    // field.
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        auto end = text.find(separator, start);
        if (end == std::string_view::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

} // namespace

// Columns are owned one by one, so each is copied into an object of its own, and a slot without a
// column stays without one.
GridColumnStore& GridColumnStore::operator=(const GridColumnStore& other) {
    // Without this, clearing the slots would destroy the columns about to be copied.
    if (this == &other) return *this;
    cols_.clear();
    cols_.reserve(other.cols_.size());
    for (const auto& col : other.cols_) cols_.push_back(col ? std::make_unique<GridColumn>(*col) : nullptr);
    return *this;
}

// Makes the column on first write access, so columns that were never changed cost no object. An
// index past the end throws from at().
GridColumn& GridColumnStore::Ref(std::size_t col) {
    auto& slot = cols_.at(col);
    if (!slot) slot = std::make_unique<GridColumn>();
    return *slot;
}

// Rotates the slots between the two positions by one, and the others keep their places. With A B C
// D, moving 1 to 3 gives A C D B, and moving 3 to 1 gives A D B C.
void GridColumnStore::Move(std::size_t from, std::size_t to) {
    auto first = cols_.begin();
    if (from < to)
        std::rotate(first + from, first + from + 1, first + to + 1);
    else
        std::rotate(first + to, first + from, first + from + 1);
}

// Compares the columns' values and not their pointers, so a column never made equals one that was
// made and left at its defaults.
bool GridColumnStore::operator==(const GridColumnStore& other) const {
    if (size() != other.size()) return false;
    for (std::size_t c = 0; c < size(); ++c)
        if (!((*this)[c] == other[c])) return false;
    return true;
}

const GridColumn& GridColumnStore::Default() {
    static const GridColumn defaults;
    return defaults;
}

Grid::Grid() {
    settings_[static_cast<int>(GridSetting::Enabled)] = 1;
    // What a grid on screen starts with: white cells on a grey background, flat
    // grid lines, a light focus rectangle, and painting on.
    settings_[static_cast<int>(GridSetting::BackColor)] = 0xFFFFFF;
    settings_[static_cast<int>(GridSetting::BackColorBkg)] = 0x808080;
    settings_[static_cast<int>(GridSetting::GridLines)] = 1;
    settings_[static_cast<int>(GridSetting::FocusRect)] = 1;
    settings_[static_cast<int>(GridSetting::Redraw)] = 1;
}

// The row and column totals come first because the fixed counts are checked against them. In the
// other order any fixed count above zero would be refused.
Grid::Grid(int rows, int cols, int fixedRows, int fixedCols) : Grid() {
    SetRows(rows);
    SetCols(cols);
    SetFixedRows(fixedRows);
    SetFixedCols(fixedCols);
}

const GridRow& Grid::rowAt(int row) const {
    if (row < 0 || row >= Rows()) OutOfRange("row", row, Rows());
    return *rows_[row];
}

// rowAt serves here only for its range check, and the row to write to comes from Mut.
GridRow& Grid::rowRef(int row) {
    touch();
    rowAt(row);
    return rows_.Mut(static_cast<std::size_t>(row));
}

const GridColumn& Grid::column(int col) const {
    if (col < 0 || col >= Cols()) OutOfRange("column", col, Cols());
    return cols_[col];
}

// The write must go to the object from Ref. The one column() returns may be the default object
// shared by all columns not yet made.
GridColumn& Grid::columnRef(int col) {
    touch();
    column(col);
    return cols_.Ref(col);
}

void Grid::checkCell(int row, int col) const {
    rowAt(row);
    column(col);
}

// Ids come from a running counter and not from the position, so a row keeps its id when rows above
// it are added or removed. RowOfId relies on this.
GridRow Grid::newRow() {
    GridRow row;
    row.id = nextRowId_++;
    return row;
}

// Widens the row until the cell exists, so it is for writing; reads go through TextView or
// CellPropsAt, which leave short rows short. The reference ends when the row is widened again.
GridCell& Grid::cellRef(int row, int col) {
    checkCell(row, col);
    touch();
    auto& cells = rows_.Mut(static_cast<std::size_t>(row)).cells;
    if (static_cast<int>(cells.size()) <= col) {
        // A row written cell by cell (an importer's) would otherwise grow two or
        // three times; a few columns of room at once cost little even in a wide grid.
        constexpr int kFirstRoom = 8;
        // In a grid of 20 columns, a first write to column 0 reserves 8 cells, and a write to
        // column 8 later doubles that to 16. A grid of 3 columns reserves just 3.
        if (cells.capacity() <= static_cast<std::size_t>(col))
            cells.reserve(std::max<std::size_t>({static_cast<std::size_t>(col) + 1, cells.capacity() * 2,
                                                 static_cast<std::size_t>(std::min(kFirstRoom, Cols()))}));
        cells.resize(col + 1);
    }
    return cells[col];
}

// Copy on write. A cell without a block gets a new one, a block with other holders is copied first
// so that their cells keep the old values, and a block held only here is changed in place.
CellProps& SharedCellProps::Mutable() {
    if (!block_)
        block_ = new Block{{1}, CellProps{}};
    else if (block_->holders.load(std::memory_order_acquire) > 1)
        *this = SharedCellProps(block_->value);
    return block_->value;
}

CellProps& Grid::propsRef(int row, int col) {
    return cellRef(row, col).props.Mutable();
}

void Grid::SetRows(int rows) {
    touchLayout();
    CheckCount("row count", rows);
    if (rows < Rows()) {
        rows_.Resize(static_cast<std::size_t>(rows));
    } else {
        if (static_cast<std::size_t>(rows) > rows_.capacity()) // grow geometrically: tables grow in steps
            rows_.reserve(std::max<std::size_t>(rows, rows_.capacity() * 2));
        while (Rows() < rows) rows_.PushBack(std::make_unique<GridRow>(newRow()));
    }
    // The fixed rows and the cursor may lie in the part just cut off. Growing leaves both as they
    // are.
    fixedRows_ = std::min(fixedRows_, rows);
    clampCursor();
}

void Grid::SetCols(int cols) {
    touchLayout();
    CheckCount("column count", cols);
    if (cols < Cols()) {
        // Opens only the rows that reach past the new width, so shorter rows are not written at
        // all.
        for (std::size_t row = 0; row < rows_.size(); ++row)
            if (static_cast<int>(rows_[row]->cells.size()) > cols) rows_.Mut(row).cells.resize(cols);
    }
    cols_.resize(cols);
    fixedCols_ = std::min(fixedCols_, cols);
    rows_.Rearranged();
    // The index maps keys to column numbers, and a dropped column must not be found through it.
    invalidateKeys();
    clampCursor();
}

void Grid::SetFixedRows(int count) {
    touchLayout();
    CheckCount("fixed row count", count);
    // All rows may be fixed, so a count equal to Rows() is allowed.
    if (count > Rows()) OutOfRange("fixed row count", count, Rows() + 1);
    fixedRows_ = count;
}

void Grid::SetFixedCols(int count) {
    touchLayout();
    CheckCount("fixed column count", count);
    if (count > Cols()) OutOfRange("fixed column count", count, Cols() + 1);
    fixedCols_ = count;
}

// The result is a view into the cell's own string, so copy it before changing the cell or its row.
std::string_view Grid::TextView(int row, int col) const {
    checkCell(row, col);
    const auto& cells = rows_[row]->cells;
    return col < static_cast<int>(cells.size()) ? std::string_view(cells[col].text) : std::string_view();
}

void Grid::SetTextMatrix(int row, int col, std::string text) {
    checkCell(row, col);
    touch();
    const auto& held = rows_[row]->cells;
    // Remembered as a flag because the row may be a different object after Mut. That is also why
    // the cells are fetched again below and not used through held. Empty text for a cell beyond
    // the row's end changes nothing and leaves the row short.
    const bool beyond = col >= static_cast<int>(held.size());
    if (beyond ? text.empty() : held[col].text == text) return; // the same text: the row stays as it is
    auto& cells = rows_.Mut(static_cast<std::size_t>(row)).cells;
    if (beyond) cells.resize(col + 1);
    cells[col].text = std::move(text);
}

// Null means that the cell has no properties, whether the row ends before it or it is stored
// without any. Callers then use the defaults.
const CellProps* Grid::CellPropsAt(int row, int col) const {
    checkCell(row, col);
    const auto& cells = rows_[row]->cells;
    return col < static_cast<int>(cells.size()) ? cells[col].props.get() : nullptr;
}

GridValue Grid::Cell(CellSetting setting, int row1, int col1, int row2, int col2) const {
    // A negative end means the same row or column as the start, so a single cell needs only its
    // own position.
    if (row2 < 0) row2 = row1;
    if (col2 < 0) col2 = col1;
    // Only text is read over the whole range. Other settings answer for the first cell.
    if (setting == CellSetting::Text) return GridValue(ClipRange(row1, col1, row2, col2));
    const CellProps* props = CellPropsAt(row1, col1);
    static const CellProps defaults;
    if (!props) props = &defaults;
    switch (setting) {
    case CellSetting::Checked:
        return GridValue(int{props->checked});
    case CellSetting::BackColor:
        // A colour that is not set and one set to 0 both read as 0.
        return GridValue(int{props->backColor.value_or(0)});
    case CellSetting::ForeColor:
        return GridValue(int{props->foreColor.value_or(0)});
    case CellSetting::FontBold:
        return GridValue(props->bold);
    case CellSetting::FontItalic:
        return GridValue(props->italic);
    case CellSetting::Data:
        return props->data;
    case CellSetting::Text:
        break;
    }
    throw std::invalid_argument("cell setting " + std::to_string(static_cast<int>(setting)) +
                                " is not supported");
}

void Grid::SetCell(CellSetting setting, int row1, int col1, int row2, int col2, const GridValue& value) {
    if (row2 < 0) row2 = row1;
    if (col2 < 0) col2 = col1;
    // Both corners are checked before any cell is changed, so a range that is partly outside the
    // grid changes nothing. The corners may come in either order: rows 5 to 2 are the same as 2 to
    // 5.
    checkCell(row1, col1);
    checkCell(row2, col2);
    if (row1 > row2) std::swap(row1, row2);
    if (col1 > col2) std::swap(col1, col2);
    auto change = [&](CellProps& props) {
        switch (setting) {
        case CellSetting::Checked:
            props.checked = static_cast<std::int16_t>(value.AsInteger());
            break;
        case CellSetting::BackColor:
            props.backColor = static_cast<std::int32_t>(value.AsInteger());
            break;
        case CellSetting::ForeColor:
            props.foreColor = static_cast<std::int32_t>(value.AsInteger());
            break;
        case CellSetting::FontBold:
            props.bold = value.AsBoolean();
            break;
        case CellSetting::FontItalic:
            props.italic = value.AsBoolean();
            break;
        case CellSetting::Data:
            props.data = Normalized(value);
            break;
        default:
            throw std::invalid_argument("cell setting " + std::to_string(static_cast<int>(setting)) +
                                        " is not supported");
        }
    };
    // Cells that held the same properties hold the same after the change, one
    // block among them: the cells that had none (a colour over a whole grid is
    // one block), and a run of cells that had the same.
    std::optional<SharedCellProps> plainAfter;
    // Held as a copy of the values and not as a shared block, since a block with a single holder
    // is changed in place and would no longer show what it held before.
    std::optional<CellProps> lastBefore;
    SharedCellProps lastAfter;
    for (int r = row1; r <= row2; ++r) {
        for (int c = col1; c <= col2; ++c) {
            if (setting == CellSetting::Text) {
                SetTextMatrix(r, c, value.Text());
                continue;
            }
            // Made once, at the first cell that needs it, by applying the change to default
            // properties. No value means not made yet, while an empty handle means that the change
            // leaves nothing but defaults.
            if (!plainAfter) {
                SharedCellProps made;
                change(made.Mutable());
                if (made->IsDefault()) made.reset();
                plainAfter = std::move(made);
            }
            // A cell without properties given the default stays as it is: its
            // row is neither widened to the cell nor written (a colour reset
            // over a whole survey grid touches only the cells that had one).
            if (!*plainAfter) {
                const auto& cells = rowAt(r).cells;
                if (static_cast<std::size_t>(c) >= cells.size() || !cells[static_cast<std::size_t>(c)].props)
                    continue;
            }
            SharedCellProps& shared = cellRef(r, c).props;
            if (!shared || shared->IsDefault()) {
                shared = *plainAfter;
                continue;
            }
            // Only the latest set of properties is remembered. For cells A A B the second A takes
            // the block of the first, and B starts a new run. For A B A the last cell is changed
            // anew.
            if (lastBefore && *lastBefore == *shared) {
                shared = lastAfter;
                continue;
            }
            lastBefore = *shared;
            change(shared.Mutable());
            // A cell that is back at its defaults gives up its block, and the cells of the same
            // run after it then take the empty handle.
            if (shared->IsDefault()) shared.reset();
            lastAfter = shared;
        }
    }
}

void GridColumns::SetKey(int col, std::string key) {
    grid_->columnRef(col).key = std::move(key);
    grid_->invalidateKeys();
}

int GridColumnsView::Index(std::string_view key) const {
    const Grid& g = *grid_;
    if (!g.keyIndexValid_) {
        g.keyIndex_.clear();
        // Goes from the last column to the first so that the leftmost one wins when a key is used
        // twice: for columns 1 and 4 the entry for 4 is overwritten by 1.
        for (int c = g.Cols() - 1; c >= 0; --c)
            if (!g.cols_[c].key.empty()) g.keyIndex_[g.cols_[c].key] = c;
        g.keyIndexValid_ = true;
    }
    // Columns without a key are not in the index, so an empty key finds none of them.
    if (key.empty()) return -1;
    auto it = g.keyIndex_.find(std::string(key));
    return it == g.keyIndex_.end() ? -1 : it->second;
}

// Moves a column with its settings and its cells. Rows may end before either position, so each row
// is handled by its length, to give the right cells without filling short rows out to the full
// width.
void GridColumns::SetPosition(int col, int pos) {
    Grid& g = *grid_;
    g.touchLayout();
    g.column(col);
    g.column(pos);
    if (col == pos) return;
    auto rotateOne = [&](auto& items) {
        if (col < pos)
            std::rotate(items.begin() + col, items.begin() + col + 1, items.begin() + pos + 1);
        else
            std::rotate(items.begin() + pos, items.begin() + col, items.begin() + col + 1);
    };
    g.cols_.Move(col, pos);
    g.rows_.Rearranged();
    // The last position the move touches. A row longer than this can simply be rotated.
    int reach = std::max(col, pos);
    static const GridCell empty;
    for (std::size_t row = 0; row < g.rows_.size(); ++row) {
        // The row ends before both positions, so it has only empty cells there and stays as it is.
        if (static_cast<int>(g.rows_[row]->cells.size()) <= std::min(col, pos)) continue;
        auto& cells = g.rows_.Mut(row).cells;
        const int size = static_cast<int>(cells.size());
        if (size > reach) {
            rotateOne(cells);
        } else if (pos < col) { // the moved cell lies past the row's end: an empty one comes in
            // For cells A B, moving column 3 to 0 gives an empty cell, then A, then B.
            cells.insert(cells.begin() + pos, GridCell());
        } else if (cells[col] == empty) { // an empty cell goes past the row's end
            // The cells after it move up and the empty one at the new place need not be stored.
            // Moving column 0 to 3 in a row of an empty cell, A and B leaves A B.
            cells.erase(cells.begin() + col);
        } else {
            // A cell with contents needs its new place to exist first. For X A B, moving column 0
            // to 3 fills up to four cells and gives A, B, an empty cell and X.
            cells.resize(reach + 1);
            rotateOne(cells);
        }
    }
    g.invalidateKeys();
}

// Estimates the width from the longest text, without measuring a font: 10 characters of one byte
// give 10 * 7 + 6 = 76 with no extra space. The fraction of the extra space is cut off.
void GridColumns::AutoSize(int col1, int col2, bool equal, float extraSpace) {
    Grid& g = *grid_;
    g.column(col1);
    g.column(col2);
    if (col1 > col2) std::swap(col1, col2);
    constexpr int kCharWidth = 7, kPadding = 6;
    std::vector<int> widths;
    for (int c = col1; c <= col2; ++c) {
        std::size_t longest = 0;
        for (int r = 0; r < g.Rows(); ++r) longest = std::max(longest, g.TextView(r, c).size());
        widths.push_back(static_cast<int>(longest) * kCharWidth + kPadding + static_cast<int>(extraSpace));
    }
    // There is at least one width here, since the columns were checked and put in order, so the
    // largest can be read without a test.
    int widest = *std::max_element(widths.begin(), widths.end());
    for (int c = col1; c <= col2; ++c) g.cols_.Ref(c).width = equal ? widest : widths[c - col1];
}

void GridOutline::SetLevel(int row, int level) {
    grid_->touchLayout();
    // The level is stored in 16 bits. Without the check, 40000 would be kept as -25536.
    if (level < -32768 || level > 32767)
        throw std::invalid_argument("outline level " + std::to_string(level));
    grid_->rowRef(row).level = static_cast<std::int16_t>(level);
}

// Searches from the top, so the first of several equal keys is found. Unlike the column lookup, an
// empty key finds the first row without a key.
int Grid::FindRowByKey(std::string_view key) const {
    for (int r = 0; r < Rows(); ++r)
        if (rows_[r]->key == key) return r;
    return -1;
}

void Grid::AddItem(std::string_view rowText, int row) {
    touchLayout();
    // Rows() itself is allowed and appends, as does any negative row.
    if (row > Rows()) OutOfRange("row", row, Rows() + 1);
    GridRow item = newRow();
    if (!rowText.empty()) { // an empty text gives a row without cells
        auto fields = SplitFields(rowText, ClipColSeparator());
        int count = std::min<int>(static_cast<int>(fields.size()), Cols());
        while (count > 0 && fields[count - 1].empty()) --count;
        // Fields past the last column are dropped and empty ones at the end are not stored. Of the
        // five fields a, empty, b, empty, empty, the first three are kept, since the inner one
        // holds b in its column.
        item.cells.reserve(count);
        for (int c = 0; c < count; ++c) item.cells.emplace_back(std::string(fields[c]));
    }
    rows_.Insert(row < 0 ? rows_.size() : static_cast<std::size_t>(row),
                 SharedRow(std::make_unique<GridRow>(std::move(item))));
}

void Grid::AppendRow(GridRow row) {
    AppendRow(std::make_unique<GridRow>(std::move(row)));
}

void Grid::AppendRow(std::unique_ptr<GridRow> row) {
    InsertRow(-1, std::move(row));
}

// Takes over the row and brings it into the form the grid keeps: no cells past the last column, no
// blocks of mere defaults and no empty cells at the end. The row must not be null.
void Grid::InsertRow(int at, std::unique_ptr<GridRow> row) {
    touchLayout();
    if (at > Rows()) OutOfRange("row", at, Rows() + 1);
    auto& cells = row->cells;
    if (static_cast<int>(cells.size()) > Cols()) cells.resize(Cols());
    for (GridCell& cell : cells) {
        if (!cell.props) continue;
        // Empty text as data is stored as no data. Mutable is called only for such cells, so the
        // others go on sharing their blocks.
        if (const GridValue& data = cell.props->data; data.TextPtr() && data.TextPtr()->empty())
            cell.props.Mutable().data = GridValue();
        // Comes after the data is cleared, because that may have been the only thing that differed
        // from the defaults.
        if (cell.props->IsDefault()) cell.props.reset();
    }
    while (!cells.empty() && cells.back().text.empty() && !cells.back().props) cells.pop_back();
    row->data = Normalized(std::move(row->data));
    // Replaces whatever id the row brought, which could already belong to another row here.
    row->id = nextRowId_++;
    rows_.Insert(at < 0 ? rows_.size() : static_cast<std::size_t>(at), SharedRow(std::move(row)));
}

void Grid::ReserveRowCells(int row, int count) {
    rowAt(row);
    CheckCount("cell count", count);
    const auto room = static_cast<std::size_t>(std::min(count, Cols()));
    if (rows_[row]->cells.capacity() < room)
        rows_.Mut(static_cast<std::size_t>(row)).cells.reserve(room); // room only: no change of contents
}

void Grid::RemoveItem(int row) {
    touchLayout();
    // In an empty grid this stays -1, and the check below throws.
    if (row == -1) row = Rows() - 1;
    rowAt(row);
    rows_.Erase(static_cast<std::size_t>(row), static_cast<std::size_t>(row) + 1);
    fixedRows_ = std::min(fixedRows_, Rows());
    clampCursor();
}

// The numbers are positions before the removal. The whole list is checked before the first row
// goes, so a wrong entry leaves all rows in place.
void Grid::RemoveItems(const std::vector<int>& rows) {
    if (rows.empty()) return;
    touchLayout();
    std::vector<std::size_t> at;
    at.reserve(rows.size());
    for (int row : rows) {
        rowAt(row);
        if (!at.empty() && static_cast<std::size_t>(row) <= at.back())
            throw std::invalid_argument("rows to remove must be given once each, in ascending order");
        at.push_back(static_cast<std::size_t>(row));
    }
    rows_.EraseRows(at);
    fixedRows_ = std::min(fixedRows_, Rows());
    clampCursor();
}

void Grid::clampCursor() {
    // The upper bound is applied first, so an empty grid gives 0 and not -1. A position of -1 also
    // becomes 0.
    auto clamp = [](int value, int count) { return std::max(0, std::min(value, count - 1)); };
    row_ = clamp(row_, Rows());
    rowSel_ = clamp(rowSel_, Rows());
    col_ = clamp(col_, Cols());
    colSel_ = clamp(colSel_, Cols());
}

// Moves both ends, so the selection shrinks to this row, and -1 stands for no row. SetRowSel moves
// only the far end and refuses -1.
void GridSelection::SetRow(int row) {
    if (row != -1) grid_->rowAt(row);
    grid_->row_ = grid_->rowSel_ = row;
}

void GridSelection::SetCol(int col) {
    if (col != -1) grid_->column(col);
    grid_->col_ = grid_->colSel_ = col;
}

void GridSelection::SetRowSel(int row) {
    grid_->rowAt(row);
    grid_->rowSel_ = row;
}

void GridSelection::SetColSel(int col) {
    grid_->column(col);
    grid_->colSel_ = col;
}

void GridSelection::Select(int row, int col, int rowSel, int colSel) {
    Grid& g = *grid_;
    g.checkCell(row, col);
    if (rowSel < 0) rowSel = row;
    if (colSel < 0) colSel = col;
    // All four positions are checked before any is stored, so a refused call leaves the old
    // selection whole.
    g.checkCell(rowSel, colSel);
    g.row_ = row;
    g.col_ = col;
    g.rowSel_ = rowSel;
    g.colSel_ = colSel;
    if (g.Setting(GridSetting::SelectionMode) == SelectionListBox) {
        const int first = std::min(row, rowSel), last = std::max(row, rowSel);
        // Walks a copy of the list, as the loop changes the marks the list is made from. Going
        // from rows 2 to 5 to rows 4 to 7 unmarks 2 and 3 and marks 6 and 7, and leaves 4 and 5
        // alone.
        for (int r : std::vector<int>(g.selectedRows()))
            if (r < first || r > last) g.rows_.SetSelected(static_cast<std::size_t>(r), false);
        for (int r = first; r <= last; ++r)
            if (!g.rows_[r]->selected) g.rows_.SetSelected(static_cast<std::size_t>(r), true);
    }
}

void GridSelection::SetIsSelected(int row, bool selected) {
    if (grid_->rowAt(row).selected == selected) return;
    grid_->rows_.SetSelected(static_cast<std::size_t>(row), selected); // not a change of contents
}

// The list is collected again only when the store's count of mark changes differs from the one
// noted last time. The reference shows the new rows after the next refresh, so callers that keep
// the list take a copy.
const std::vector<int>& Grid::selectedRows() const {
    if (selected_.marks != rows_.MarksCount()) {
        rows_.SelectedRows(selected_.rows);
        selected_.marks = rows_.MarksCount();
    }
    return selected_.rows;
}

int GridSelectionView::SelectedRows() const {
    return static_cast<int>(grid_->selectedRows().size());
}

std::vector<int> GridSelectionView::SelectedRowList() const {
    return grid_->selectedRows();
}

std::uint64_t GridSelectionView::MarksCount() const {
    return grid_->rows_.MarksCount();
}

// The index counts within the selected rows: with rows 2 and 5 selected, index 1 gives 5.
int GridSelectionView::SelectedRow(int index) const {
    const std::vector<int>& rows = grid_->selectedRows();
    if (index < 0 || index >= static_cast<int>(rows.size()))
        OutOfRange("selected row index", index, static_cast<int>(rows.size()));
    return rows[static_cast<std::size_t>(index)];
}

std::string Grid::Clip() const {
    // The far end may lie above or left of the cursor, and ClipRange needs its corners in
    // ascending order. A cursor at -1 is refused there.
    return ClipRange(std::min(row_, rowSel_), std::min(col_, colSel_), std::max(row_, rowSel_),
                     std::max(col_, colSel_));
}

void Grid::SetClip(std::string_view text) {
    SetClipRange(std::min(row_, rowSel_), std::min(col_, colSel_), std::max(row_, rowSel_),
                 std::max(col_, colSel_), text);
}

std::string Grid::ClipRange(int row1, int col1, int row2, int col2) const {
    checkCell(row1, col1);
    checkCell(row2, col2);
    std::string clip;
    for (int r = row1; r <= row2; ++r) {
        // Separators stand between rows and cells and not after the last one, so the text splits
        // back into the same fields.
        if (r > row1) clip += ClipRowSeparator();
        for (int c = col1; c <= col2; ++c) {
            if (c > col1) clip += ClipColSeparator();
            clip += TextView(r, c);
        }
    }
    return clip;
}

void Grid::SetClipRange(int row1, int col1, int row2, int col2, std::string_view text) {
    checkCell(row1, col1);
    checkCell(row2, col2);
    auto lines = SplitFields(text, ClipRowSeparator());
    // Text larger than the range is cut off, and cells the text does not reach keep what they had.
    // Empty text still counts as one empty field and clears the first cell; likewise, a row
    // separator at the end clears the first cell of the next row in the range.
    for (int i = 0; i < static_cast<int>(lines.size()) && row1 + i <= row2; ++i) {
        auto fields = SplitFields(lines[i], ClipColSeparator());
        for (int j = 0; j < static_cast<int>(fields.size()) && col1 + j <= col2; ++j)
            SetTextMatrix(row1 + i, col1 + j, std::string(fields[j]));
    }
}

void Grid::SetClipSeparators(std::string separators) {
    if (separators.empty()) separators = "\t\r";
    // With equal separators, the end of a cell and the end of a row could not be told apart.
    if (separators.size() != 2 || separators[0] == separators[1])
        throw std::invalid_argument("clip separators must be two different characters");
    clipSeparators_ = std::move(separators);
}

// Takes rows, columns and fixed counts, while settings, font size and clip separators stay those
// of this grid.
void Grid::TakeContentsOf(Grid&& other) {
    touchLayout();
    rows_ = std::move(other.rows_);
    cols_ = std::move(other.cols_);
    fixedRows_ = other.fixedRows_;
    fixedCols_ = other.fixedCols_;
    // The rows keep their ids, so the counter has to come with them, or new rows could get ids
    // already in use.
    nextRowId_ = other.nextRowId_;
    row_ = col_ = rowSel_ = colSel_ = 0;
    invalidateKeys();
}

int Grid::RowOfId(std::uint32_t id, int hint) const {
    // Rows added or removed above a node move it a little: look outwards from the hint.
    hint = std::clamp(hint, 0, std::max(Rows() - 1, 0));
    // From hint 10 the order is 10, 11, 9, 12, 8, and it goes on until both ends are passed. An id
    // that is not there costs a look at every row, and an empty grid gives -1.
    for (int distance = 0; hint - distance >= 0 || hint + distance < Rows(); ++distance) {
        if (hint + distance < Rows() && rows_[hint + distance]->id == id) return hint + distance;
        if (distance > 0 && hint - distance >= 0 && rows_[hint - distance]->id == id) return hint - distance;
    }
    return -1;
}

bool Grid::operator==(const Grid& other) const {
    auto sameRow = [](const SharedRow& a, const SharedRow& b) {
        // Two grids may hold the very same row object, which needs no comparison of its contents.
        return a.get() == b.get() || SameRow(*a, *b);
    };
    // The cursor, the clip separators and the id counter take no part in the comparison.
    return cols_ == other.cols_ && fixedRows_ == other.fixedRows_ && fixedCols_ == other.fixedCols_ &&
           settings_ == other.settings_ && fontSize_ == other.fontSize_ &&
           std::equal(rows_.begin(), rows_.end(), other.rows_.begin(), other.rows_.end(), sameRow);
}

// GoogleTest calls a function of this name to print a value, so a failed comparison of two grids
// shows their contents.
void PrintTo(const Grid& grid, std::ostream* out) {
    *out << grid.Rows() << "x" << grid.Cols() << " fixed " << grid.FixedRows() << "," << grid.FixedCols()
         << " font " << grid.FontSize() << " settings";
    for (int s = 0; s < static_cast<int>(GridSetting::Count); ++s)
        *out << " " << grid.Setting(GridSetting(s));
    for (int c = 0; c < grid.Cols(); ++c) {
        const auto& col = grid.Columns().At(c);
        *out << "\n col " << c << " key '" << col.key << "' width " << col.width << " hidden " << col.hidden
             << " type " << col.dataType << " combo '" << col.comboList << "'";
    }
    for (int r = 0; r < grid.Rows(); ++r) {
        const auto& row = grid.RowAt(r);
        *out << "\n row " << r << " level " << row.level << (row.subTotal ? " node" : "")
             << (row.hidden ? " hidden" : "") << (row.collapsed ? " collapsed" : "")
             << (row.selected ? " selected" : "") << (row.mergeRow ? " merge" : "") << " key '" << row.key
             << "' data '" << row.data.Text() << "' |";
        // An asterisk marks a cell that has properties, without listing them.
        for (const auto& cell : row.cells) *out << cell.text << (cell.props ? "*" : "") << "|";
    }
}

} // namespace vn::grid
