/*
 * Saves a grid to a file and loads it back, as a binary grid file or as separated text, and keeps
 * a grid's packed rows in memory or in a nameless file for a later restore. On the way out the
 * rows pass through Writer, which gathers bytes and hands them to a sink in blocks. On the way in
 * Reader parses bytes already held whole, while text is split line by line as it is read. Both
 * ways in build new rows aside and give them to the grid only once reading has succeeded. The
 * binary file and the snapshot share WriteRow and ReadRow, so these two must change together.
 */
#include "GridFile.h"

#include "core/GridFileHeader.h"
#include "platform/profile/FileContents.h"

#include "Grid.h"
#include "GridSnapshot.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vn::grid {

namespace {

constexpr std::string_view kMagic = vn::kGridFileSignature;
// Checked after the last row together with nothing being left, so a file cut at its end or
// carrying extra bytes is refused.
constexpr std::string_view kEnd{"END!"};

// These bits stand in saved files, so a value must keep its meaning. A selected outline node is
// written as 1 + 8 = 9.
constexpr unsigned RowNode = 1, RowHidden = 2, RowCollapsed = 4, RowSelected = 8, RowMerge = 16;
// The two colour bits also tell the reader whether a colour follows; without the bit no number is
// written and the colour stays unset.
constexpr unsigned PropBold = 1, PropItalic = 2, PropBack = 4, PropFore = 8;

// Builds the file's bytes; with a sink it hands them on a block at a time, so a
// large grid's file is never held whole in memory.
class Writer {
public:
    // Without a sink both flushes do nothing and all bytes stay in out_ for the caller to take.
    Writer() = default;
    // The size is looked at only between rows or columns, so the buffer can pass a block by the
    // length of the last one; the extra eighth makes room for that. The sink is held by pointer
    // and must outlive the writer.
    explicit Writer(const vn::files::ContentSink* sink) : sink_(sink) { out_.reserve(kBlock + kBlock / 8); }

    // Hands the bytes so far to the sink once a block has gathered (on every row).
    void FlushIfFull() {
        if (sink_ && out_.size() >= kBlock) Flush();
    }
    // The sink's answer is not looked at here, so a sink that can fail has to remember it, as the
    // one in GridSnapshot does.
    void Flush() {
        if (sink_ && !out_.empty()) (*sink_)(out_);
        if (sink_) out_.clear();
    }
    void Bytes(std::string_view bytes) { out_.append(bytes); }
    void Byte(unsigned value) { out_.push_back(static_cast<char>(value)); }
    // Seven bits to a byte, lowest first, with the top bit set while more follow: 300 gives 0xAC
    // (44 with the top bit) and then 0x02. Numbers below 128 take one byte, a full 64-bit one
    // takes ten.
    void Unsigned(std::uint64_t value) {
        while (value >= 0x80) {
            out_.push_back(static_cast<char>((value & 0x7f) | 0x80));
            value >>= 7;
        }
        out_.push_back(static_cast<char>(value));
    }
    // Folds the sign into the lowest bit so that small negative numbers stay short: 0, -1, 1, -2
    // become 0, 1, 2, 3. The right shift by 63 gives all ones for a negative value, which flips
    // the other bits. A column's default width of -1 thus takes one byte.
    void Signed(std::int64_t value) {
        Unsigned((static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63));
    }
    void Text(std::string_view text) {
        Unsigned(text.size());
        out_.append(text);
    }
    // The bit pattern goes out lowest byte first whatever the machine's own order, so the value
    // comes back exactly.
    void Double(double value) {
        auto bits = std::bit_cast<std::uint64_t>(value);
        for (int i = 0; i < 8; ++i) Byte((bits >> (8 * i)) & 0xff);
    }
    // The kind goes first because it decides what Reader::Value takes next. Its number is the
    // enumerator's own, so renumbering GridValue::Kind would change the meaning of files already
    // saved.
    void Value(const GridValue& value) {
        Byte(static_cast<unsigned>(value.kind()));
        switch (value.kind()) {
        case GridValue::Kind::Empty:
            break;
        case GridValue::Kind::Text:
            Text(*value.TextPtr());
            break;
        case GridValue::Kind::Integer:
            Signed(value.AsInteger());
            break;
        case GridValue::Kind::Number:
            Double(value.AsNumber());
            break;
        case GridValue::Kind::Boolean:
            Byte(value.AsBoolean() ? 1 : 0);
            break;
        }
    }
    std::string& out() { return out_; }

private:
    static constexpr std::size_t kBlock = 1 << 20;
    const vn::files::ContentSink* sink_ = nullptr;
    std::string out_;
};

// A cursor over bytes it does not own. pos_ moves only in Bytes, after Need has checked the count,
// so it stays within the size and the subtraction of what is left cannot wrap.
class Reader {
public:
    Reader(std::string_view bytes, const std::string& source) : bytes_(bytes), source_(source) {}

    [[noreturn]] void Fail(const std::string& fault) const {
        throw GridFileError(source_ + ": " + fault + " (at byte " + std::to_string(pos_) + " of " +
                            std::to_string(bytes_.size()) + ")");
    }
    // Compares with what is left instead of adding count to pos_, since a huge count taken from
    // the file could make the sum wrap and pass.
    void Need(std::size_t count) {
        if (bytes_.size() - pos_ < count) Fail("the grid file is truncated");
    }
    std::string_view Bytes(std::size_t count) {
        Need(count);
        std::string_view part(bytes_.data() + pos_, count);
        pos_ += count;
        return part;
    }
    unsigned Byte() { return static_cast<unsigned char>(Bytes(1)[0]); }
    // Takes ten bytes at most (shifts 0 to 63) and fails if the tenth still says that more follow,
    // so a run of bytes with the top bit set cannot shift past the value. 0xAC 0x02 gives 44 + (2
    // << 7) = 300.
    std::uint64_t Unsigned() {
        std::uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            unsigned byte = Byte();
            value |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
            if (!(byte & 0x80)) return value;
        }
        Fail("a number in the grid file is malformed");
    }
    // Undoes Writer::Signed: the lowest bit becomes a mask of all zeros or all ones. For raw 3 the
    // half is 1 and the mask all ones, which gives -2.
    std::int64_t Signed() {
        std::uint64_t raw = Unsigned();
        return static_cast<std::int64_t>((raw >> 1) ^ (~(raw & 1) + 1));
    }
    // The range is checked in 64 bits before the cast, so a number too large for an int is refused
    // and not cut down to another one.
    int Int32(const char* what) {
        std::int64_t value = Signed();
        if (value < INT32_MIN || value > INT32_MAX) Fail(std::string(what) + " is out of range");
        return static_cast<int>(value);
    }
    // Refuses a count above the limit by the name given in what. With the default limit the result
    // always fits an int and is never negative.
    int Count(const char* what, std::uint64_t limit = INT32_MAX) {
        std::uint64_t value = Unsigned();
        if (value > limit) Fail(std::string(what) + " " + std::to_string(value) + " is out of range");
        return static_cast<int>(value);
    }
    // The length is compared as a 64-bit number before it is used as a size, so a false length is
    // refused before memory is taken for the text.
    std::string Text() {
        std::uint64_t size = Unsigned();
        if (size > bytes_.size() - pos_) Fail("the grid file is truncated");
        return std::string(Bytes(size));
    }
    // A text read straight into its place (a cell's text: no temporary string).
    void TextInto(std::string& into) {
        std::uint64_t size = Unsigned();
        if (size > bytes_.size() - pos_) Fail("the grid file is truncated");
        into.assign(Bytes(size));
    }
    double Double() {
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(Byte()) << (8 * i);
        return std::bit_cast<double>(bits);
    }
    // Reads what Writer::Value wrote. For a boolean each byte but 0 counts as true; a kind byte
    // outside the enumerators leaves the switch and fails.
    GridValue Value() {
        switch (static_cast<GridValue::Kind>(Byte())) {
        case GridValue::Kind::Empty:
            return {};
        case GridValue::Kind::Text:
            return GridValue(Text());
        case GridValue::Kind::Integer:
            return GridValue(Signed());
        case GridValue::Kind::Number:
            return GridValue(Double());
        case GridValue::Kind::Boolean:
            return GridValue(Byte() != 0);
        }
        Fail("a value in the grid file has an unknown kind");
    }
    std::size_t Left() const { return bytes_.size() - pos_; }

private:
    std::string_view bytes_;
    const std::string& source_;
    std::size_t pos_ = 0;
};

using FileHandle = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// On Linux fopen opens a folder for reading without complaint and only the read fails, so folders
// are refused first. The error_code form keeps is_directory from throwing; a path it cannot
// examine goes on to fopen, whose errno gives the reason.
FileHandle OpenForReading(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) throw GridFileError(path + ": is a folder, not a file");
    FileHandle file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) throw GridFileError(path + ": cannot be opened: " + std::strerror(errno));
    return file;
}

// A file's bytes, read once into memory that is not cleared first (every byte is
// read over). Not mapped: a grid file picked by the user may be cut short by
// another program while it is read, which a mapping would turn into a crash; here
// it gives what the file still held, which the parser then refuses as short.
class FileBytes {
public:
    explicit FileBytes(const std::string& path) : path_(path) {
        FileHandle file = OpenForReading(path);
        struct stat info {};
        std::size_t got = 0;
        // The size is only a first guess, and only for a regular file, since a pipe has no useful
        // st_size. After a full read the loop below still asks for more, which finds the end at
        // once unless the file has grown.
        if (::fstat(::fileno(file.get()), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
            const auto size = static_cast<std::size_t>(info.st_size);
            sized_.reset(new char[size]);
            got = std::fread(sized_.get(), 1, size, file.get());
            CheckRead(file.get());
            if (got < size) { // cut short while read
                view_ = std::string_view(sized_.get(), got);
                return;
            }
        }
        // A pipe, an empty file, or one that grew while read: the rest to its end.
        char block[1 << 16];
        while (std::size_t more = std::fread(block, 1, sizeof block, file.get())) rest_.append(block, more);
        CheckRead(file.get());
        if (rest_.empty()) {
            view_ = std::string_view(sized_.get(), got);
        } else {
            // The part read first goes in front of the rest. The view is set last, because growing
            // rest_ can move its bytes.
            rest_.insert(0, sized_.get(), got);
            sized_.reset();
            view_ = rest_;
        }
    }
    // view_ points into the object's own sized_ or rest_, so a copied view would still point at
    // the first object's memory.
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    std::string_view view() const { return view_; }

private:
    // A short count from fread is the same for the end of the file and for an error; only ferror
    // tells them apart.
    void CheckRead(std::FILE* file) const {
        if (std::ferror(file)) throw GridFileError(path_ + ": cannot be read: " + std::strerror(errno));
    }
    std::string path_;
    std::unique_ptr<char[]> sized_;
    std::string rest_;
    std::string_view view_;
};

// Writes to a temporary file beside the target and renames it over the target;
// write hands the bytes to the sink it is given, in pieces.
void ReplaceFile(const std::string& path, const std::function<void(const vn::files::ContentSink&)>& write) {
    std::string reason;
    if (!vn::files::ReplaceFileContentsWith(path, write, &reason))
        throw GridFileError(path + ": cannot be written: " + reason);
}

// GridFileNative has no separator and would end in the throw, so callers test for it before they
// ask.
char SeparatorOf(const Grid& grid, int format) {
    switch (format) {
    case GridFileCommaText:
        return ',';
    case GridFileTabText:
        return '\t';
    case GridFileCustomText:
        return grid.ClipColSeparator();
    default:
        throw std::invalid_argument("grid file format " + std::to_string(format) + " is not known");
    }
}

// Tells progress of every kGridFileProgressRows-th row done.
void RowDone(const GridFileProgress& progress, int done, int rows) {
    // The count is of rows finished, so a grid of two and a half steps gives two calls and none at
    // its last row. An empty progress function is skipped.
    if (progress && done % kGridFileProgressRows == 0) progress(done, rows);
}

// Each row gets a separator between all columns of the grid, even where its cells are empty: "a"
// in a grid of three columns is written as "a,,". Texts go out as they are, without quotes or
// escapes, and fixed rows are written like the others.
void WriteText(Writer& w, const Grid& grid, char separator, const GridFileProgress& progress) {
    for (int r = 0; r < grid.Rows(); ++r) {
        for (int c = 0; c < grid.Cols(); ++c) {
            if (c > 0) w.Byte(static_cast<unsigned char>(separator));
            w.Bytes(grid.TextView(r, c));
        }
        w.Bytes("\r\n");
        w.FlushIfFull();
        RowDone(progress, r + 1, grid.Rows());
    }
    w.Flush();
}

// Splits a text file into lines, a block at a time: CR LF, LF and a lone CR end a
// line when the row separator is CR or LF, the row separator alone otherwise; a
// last line without an end counts unless it is empty. A line inside one block is
// handed on where it lies; only one that straddles two blocks is copied.
template <class Each> void ForEachLineOf(const std::string& path, char rowSeparator, Each&& each) {
    // Each line is handed on as a view into the block or into carried, which holds only during the
    // call. With blocks "a CR LF b" and "c LF" the first gives "a" and carries "b", the second
    // gives "bc". Empty lines between two ends are handed on too.
    const bool anyLineEnd = rowSeparator == '\r' || rowSeparator == '\n';
    auto isLineEnd = [&](char ch) { return anyLineEnd ? ch == '\r' || ch == '\n' : ch == rowSeparator; };
    FileHandle file = OpenForReading(path);
    std::unique_ptr<char[]> block(new char[1 << 16]); // no need to clear it: only what fread put is read
    std::string carried;                              // the start of a line that straddles blocks
    bool afterCr = false;
    while (std::size_t got = std::fread(block.get(), 1, 1 << 16, file.get())) {
        std::string_view bytes(block.get(), got);
        std::size_t i = 0;
        if (afterCr && bytes[0] == '\n') ++i; // the LF of a CR LF split between blocks
        afterCr = false;
        while (i < bytes.size()) {
            std::size_t end = i;
            while (end < bytes.size() && !isLineEnd(bytes[end])) ++end;
            if (end == bytes.size()) {
                // No end in the rest of this block: the piece is kept, and a line longer than
                // several blocks gathers here piece by piece.
                carried.append(bytes.substr(i));
                break;
            }
            if (carried.empty()) {
                each(bytes.substr(i, end - i));
            } else {
                carried.append(bytes.substr(i, end - i));
                each(std::string_view(carried));
                carried.clear();
                if (carried.capacity() > (1u << 20)) carried.shrink_to_fit(); // a long line's buffer goes
            }
            // A CR has already ended the line, so an LF right after it must be skipped or it would
            // give an empty line. When the CR is the block's last byte the next one is not known
            // yet, and afterCr leaves the test to the next block.
            if (anyLineEnd && bytes[end] == '\r') {
                if (end + 1 == bytes.size())
                    afterCr = true;
                else if (bytes[end + 1] == '\n')
                    ++end;
            }
            i = end + 1;
        }
    }
    // The loop ends on a count of 0, which an error gives as well; checking before the last line
    // is handed on keeps a broken read from passing for a complete file.
    if (std::ferror(file.get())) throw GridFileError(path + ": cannot be read: " + std::strerror(errno));
    if (!carried.empty()) each(std::string_view(carried));
}

// Reads a text file into rows: only the line being read is held as text, and each
// row's cells are sized to its line. The grid takes the rows once the whole file
// is read, so a failed read leaves it as it was.
class TextLoader {
public:
    TextLoader(char rowSeparator, char separator) : rowSeparator_(rowSeparator), separator_(separator) {}

    void Read(const std::string& path) {
        ForEachLineOf(path, rowSeparator_, [this](std::string_view line) { AddRow(line); });
    }

    // Moves rows_ out, so it is called on a loader that is done with. The body stands after
    // GridFileReader because it needs TakeTextRows.
    void PutInto(Grid& grid) &&;

private:
    // A line gives one cell more than it has separators: "a,,b" gives "a", "" and "b", and an
    // empty line gives one empty cell. Counting the separators first lets the cells be reserved in
    // one step.
    void AddRow(std::string_view line) {
        auto row = std::make_unique<GridRow>();
        row->cells.reserve(static_cast<std::size_t>(std::count(line.begin(), line.end(), separator_)) + 1);
        std::size_t start = 0;
        for (;;) {
            auto end = line.find(separator_, start);
            row->cells.emplace_back(
                std::string(line.substr(start, end == std::string_view::npos ? end : end - start)));
            if (end == std::string_view::npos) break;
            start = end + 1;
        }
        // Trailing empty cells count here though TakeTextRows drops them later: a widest line of
        // "a,," makes a grid of three columns whose row keeps one cell.
        width_ = std::max(width_, row->cells.size());
        rows_.PushBack(std::move(row));
    }

    char rowSeparator_, separator_;
    std::size_t width_ = 0;
    GridRowStore rows_;
};

void LoadText(Grid& grid, const std::string& path, char separator) {
    TextLoader loader(grid.ClipRowSeparator(), separator);
    loader.Read(path);
    std::move(loader).PutInto(grid);
}

} // namespace

// Writes rows in two forms: packed, each row after its identity and with no header or end mark,
// and as a whole grid file, where identities are left out and columns and counts stand in front.
class GridFileWriter {
public:
    // Each row's identity, then the row as the file holds it (GridSnapshot),
    // handed to the sink a block at a time.
    static void PackRows(const Grid& grid, const vn::files::ContentSink& sink) {
        Writer w(&sink);
        for (const auto& row : grid.rows_) {
            w.Unsigned(row->id);
            WriteRow(w, *row);
            w.FlushIfFull();
        }
        // Hands on the last rows, which seldom fill a block; without it they would be missing from
        // what the sink received.
        w.Flush();
    }
    static std::string PackRows(const Grid& grid) {
        Writer w;
        for (const auto& row : grid.rows_) {
            w.Unsigned(row->id);
            WriteRow(w, *row);
        }
        std::string bytes = std::move(w.out());
        // The packed rows are kept as long as their snapshot, so the room left over from growing
        // is given back.
        bytes.shrink_to_fit();
        return bytes;
    }
    static std::string Bytes(const Grid& grid) {
        Writer w;
        // Only a guess to spare regrowth: 1000 rows of 10 columns reserve 64 + 1000 * (8 + 60) =
        // 68064 bytes. Longer texts simply make the string grow.
        w.out().reserve(64 + static_cast<std::size_t>(grid.Rows()) * (8 + grid.Cols() * 6));
        Write(w, grid);
        return std::move(w.out());
    }
    // The order of the fields is the format, for nothing in the file names them: signature,
    // version, counts, columns, rows, end mark. GridFileReader::Read takes them in the same order.
    static void Write(Writer& w, const Grid& grid, const GridFileProgress& progress = {}) {
        w.Bytes(kMagic);
        w.Unsigned(GridFileVersion);
        w.Unsigned(grid.Rows());
        w.Unsigned(grid.Cols());
        w.Unsigned(grid.fixedRows_);
        w.Unsigned(grid.fixedCols_);
        for (std::size_t c = 0; c < grid.cols_.size(); ++c) {
            const GridColumn& col = grid.cols_[c];
            w.Text(col.key);
            w.Signed(col.width);
            w.Byte(col.hidden ? 1 : 0);
            w.Signed(col.dataType);
            w.Text(col.comboList);
            w.FlushIfFull();
        }
        int done = 0;
        for (const auto& row : grid.rows_) {
            WriteRow(w, *row);
            w.FlushIfFull();
            RowDone(progress, ++done, grid.Rows());
        }
        w.Bytes(kEnd);
        w.Flush();
    }

private:
    // One byte of flags, then level, key, data, the cells' texts, and after these the properties
    // of the few cells that have some.
    static void WriteRow(Writer& w, const GridRow& row) {
        w.Byte((row.subTotal ? RowNode : 0) | (row.hidden ? RowHidden : 0) |
               (row.collapsed ? RowCollapsed : 0) | (row.selected ? RowSelected : 0) |
               (row.mergeRow ? RowMerge : 0));
        w.Signed(row.level);
        w.Text(row.key);
        w.Value(row.data);
        // Trailing cells equal to a fresh GridCell are left out, so the row reads back shorter but
        // alike: "a", "", "b", "" is written as three cells. The empty one in the middle stays,
        // since texts are placed by their order alone.
        std::size_t used = row.cells.size();
        while (used > 0 && row.cells[used - 1] == GridCell{}) --used;
        w.Unsigned(used);
        // The number of property entries has to stand before them, so they are counted in a first
        // pass. The test here and the one in the loop below must agree, or the reader would take
        // the wrong number of entries.
        std::size_t withProps = 0;
        for (std::size_t c = 0; c < used; ++c) {
            w.Text(row.cells[c].text);
            if (row.cells[c].props && !row.cells[c].props->IsDefault()) ++withProps;
        }
        w.Unsigned(withProps);
        for (std::size_t c = 0; c < used; ++c) {
            const auto* props = row.cells[c].props.get();
            if (!props || props->IsDefault()) continue;
            // Cells without properties are skipped, so each entry names its column.
            w.Unsigned(c);
            w.Byte((props->bold ? PropBold : 0) | (props->italic ? PropItalic : 0) |
                   (props->backColor ? PropBack : 0) | (props->foreColor ? PropFore : 0));
            if (props->backColor) w.Signed(*props->backColor);
            if (props->foreColor) w.Signed(*props->foreColor);
            w.Signed(props->checked);
            w.Value(props->data);
        }
    }
};

// Builds grids and rows from bytes and puts them into a grid through its own fields, where
// identities and the identity counter can be set directly.
class GridFileReader {
public:
    // Everything of a grid but its rows and its change counts (GridSnapshot).
    static void CopyFrame(const Grid& from, Grid& to) { to.CopyFrameFrom(from); }
    // The grid becomes the frame with the packed rows, their identities kept.
    static void UnpackRows(Grid& grid, const Grid& frame, std::string_view bytes, std::size_t rows) {
        Reader r(bytes, "the grid kept aside");
        // The rows gather in a grid of their own, so the target is not touched before the last one
        // is read.
        Grid scratch;
        scratch.rows_.reserve(rows);
        SharedCellProps lastProps;
        for (std::size_t i = 0; i < rows; ++i) {
            // ReadRow gives each row a fresh identity from scratch; the packed one replaces it
            // right after, so that whatever refers to a row by identity finds it again after a
            // restore.
            const auto id = static_cast<std::uint32_t>(r.Unsigned());
            ReadRow(r, scratch, INT32_MAX, lastProps);
            scratch.rows_.Mut(scratch.rows_.size() - 1).id = id;
        }
        CopyFrame(frame, grid);
        grid.rows_ = std::move(scratch.rows_);
        grid.invalidateKeys();
        grid.touchLayout();
    }
    static void TakeTextRows(Grid& grid, GridRowStore&& rows, int width);
    static void NormalizeAsLoaded(Grid& grid);
    static Grid Read(std::string_view bytes, const std::string& source,
                     const GridFileProgress& progress = {}) {
        Reader r(bytes, source);
        if (bytes.size() < kMagic.size() || bytes.substr(0, kMagic.size()) != kMagic)
            throw GridFileError(source + ": not a grid file");
        r.Bytes(kMagic.size());
        // Each version from 1 up to GridFileVersion goes through the same steps below, so a change
        // of the layout needs a branch on version here.
        auto version = r.Unsigned();
        if (version == 0 || version > GridFileVersion)
            throw GridFileError(source + ": grid file version " + std::to_string(version) +
                                " is not one this program reads (up to " + std::to_string(GridFileVersion) +
                                ")");
        Grid grid;
        // Each row and column takes at least one byte, which bounds the counts.
        int rows = r.Count("the row count", r.Left());
        int cols = r.Count("the column count", r.Left());
        // Bounded by the counts just read, so a file cannot have more fixed rows or columns than
        // it has rows or columns.
        int fixedRows = r.Count("the fixed row count", rows);
        int fixedCols = r.Count("the fixed column count", cols);
        grid.cols_.resize(cols);
        for (int c = 0; c < cols; ++c) {
            GridColumn col;
            col.key = r.Text();
            col.width = r.Int32("a column width");
            col.hidden = r.Byte() != 0;
            col.dataType = r.Int32("a column data type");
            col.comboList = r.Text();
            // resize has already made default columns, so only a column that differs is stored.
            if (!(col == GridColumn{})) grid.cols_.Ref(c) = std::move(col);
        }
        grid.rows_.reserve(rows);
        SharedCellProps lastProps; // cells with the same properties as the last read share its block
        for (int i = 0; i < rows; ++i) {
            ReadRow(r, grid, cols, lastProps);
            RowDone(progress, i + 1, rows);
        }
        if (r.Bytes(kEnd.size()) != kEnd || r.Left() != 0)
            r.Fail("the grid file does not end where it should");
        grid.fixedRows_ = fixedRows;
        grid.fixedCols_ = fixedCols;
        return grid;
    }

private:
    // The counterpart of WriteRow, field by field. cols is the most cells a row may have;
    // UnpackRows passes INT32_MAX and so sets no limit of its own.
    static void ReadRow(Reader& r, Grid& grid, int cols, SharedCellProps& lastProps) {
        auto made = std::make_unique<GridRow>(grid.newRow());
        GridRow& row = *made;
        unsigned flags = r.Byte();
        row.subTotal = flags & RowNode;
        row.hidden = flags & RowHidden;
        row.collapsed = flags & RowCollapsed;
        row.selected = flags & RowSelected;
        row.mergeRow = flags & RowMerge;
        int level = r.Int32("an outline level");
        // The level is kept in 16 bits, so 40000 is refused here and not wrapped to a negative
        // level.
        if (level < INT16_MIN || level > INT16_MAX) r.Fail("an outline level is out of range");
        row.level = static_cast<std::int16_t>(level);
        row.key = r.Text();
        row.data = r.Value();
        int used = r.Count("a row's cell count", cols);
        // The row gets only the cells that were written; the columns past them have no cell.
        row.cells.resize(used);
        for (auto& cell : row.cells) r.TextInto(cell.text);
        int withProps = r.Count("a row's cell property count", used);
        for (int i = 0; i < withProps; ++i) {
            // The column is used as an index into the cells without a further check, so it must be
            // below the count of cells read.
            int col = r.Count("a cell property's column", used > 0 ? used - 1 : 0);
            if (used == 0) r.Fail("cell properties on a row without cells");
            CellProps props;
            unsigned bits = r.Byte();
            props.bold = bits & PropBold;
            props.italic = bits & PropItalic;
            if (bits & PropBack) props.backColor = r.Int32("a cell colour");
            if (bits & PropFore) props.foreColor = r.Int32("a cell colour");
            int checked = r.Int32("a check-box state");
            if (checked < INT16_MIN || checked > INT16_MAX) r.Fail("a check-box state is out of range");
            props.checked = static_cast<std::int16_t>(checked);
            props.data = r.Value();
            // Equal properties in a row of entries share one block: 500 bold cells one after
            // another hold a single one, also across rows, as the caller keeps lastProps. Only the
            // last block is compared, so A, B, A makes three.
            if (!lastProps || !(*lastProps == props)) lastProps = SharedCellProps(std::move(props));
            row.cells[col].props = lastProps;
        }
        // The row joins the grid only when all of it has been read.
        grid.rows_.PushBack(std::move(made));
    }
};

// The rows read from a text file become the grid's rows in one move, as
// AppendRow would take them one by one: each with an identity of its own and
// without its trailing empty cells.
void GridFileReader::TakeTextRows(Grid& grid, GridRowStore&& rows, int width) {
    // The old rows go first, so the change of columns has no cells of theirs to deal with.
    grid.SetRows(0);
    grid.SetCols(width);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        GridRow& row = rows.Mut(i);
        auto& cells = row.cells;
        while (!cells.empty() && cells.back().text.empty()) cells.pop_back();
        // The loader's rows were made without the grid, so they take their identities from its
        // counter here, in file order.
        row.id = grid.nextRowId_++;
    }
    grid.rows_ = std::move(rows);
}

// Leaves out of a grid in memory what a save would not keep: property blocks that are all default
// and trailing empty cells. The rows are numbered anew from 1 in their order, so an identity noted
// before may name another row afterwards.
void GridFileReader::NormalizeAsLoaded(Grid& grid) {
    grid.nextRowId_ = 1;
    for (std::size_t i = 0; i < grid.rows_.size(); ++i) {
        GridRow& row = grid.rows_.Mut(i);
        auto& cells = row.cells;
        // Comes before the trim, so that a last cell holding nothing but a default block is
        // dropped as well.
        for (auto& cell : cells)
            if (cell.props && cell.props->IsDefault()) cell.props.reset();
        while (!cells.empty() && cells.back() == GridCell{}) cells.pop_back();
        row.id = grid.nextRowId_++;
    }
    grid.invalidateKeys();
}

void NormalizeAsLoaded(Grid& grid) {
    GridFileReader::NormalizeAsLoaded(grid);
}

// The view given to each holds only during the call. A read error throws after the lines before it
// have been handed on, so a caller may have seen part of the file.
std::size_t ForEachTextLine(const std::string& path, char rowSeparator,
                            const std::function<void(std::string_view line)>& each) {
    std::size_t count = 0;
    ForEachLineOf(path, rowSeparator, [&](std::string_view line) {
        each(line);
        ++count;
    });
    return count;
}

void TextLoader::PutInto(Grid& grid) && {
    GridFileReader::TakeTextRows(grid, std::move(rows_), static_cast<int>(width_));
}

std::string GridFileBytes(const Grid& grid) {
    return GridFileWriter::Bytes(grid);
}

Grid GridFromBytes(const std::string& bytes, const std::string& source) {
    return GridFileReader::Read(bytes, source);
}

// packedBytes_ is taken from rows_, so rows_ must be declared before it in the class: members are
// initialised in the order of declaration.
GridSnapshot::GridSnapshot(const Grid& grid)
    : rows_(GridFileWriter::PackRows(grid)), packedBytes_(rows_.size()),
      rowCount_(static_cast<std::size_t>(grid.Rows())) {
    GridFileReader::CopyFrame(grid, frame_);
}

namespace {

// A file of the folder's that no other name reaches: unnamed where the file
// system allows, otherwise removed from the folder as soon as it is made.
std::FILE* UnnamedFile(const std::string& folder) {
    // O_TMPFILE takes the folder and makes a file in it without a name. A file system that does
    // not support this fails the call, which leads to the named way below.
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::string name = folder + "/snapshot-XXXXXX";
        // mkostemp writes the name it chose over the X's in name, which unlink then uses. The data
        // of a removed file stays until its last descriptor is closed.
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd >= 0) ::unlink(name.c_str());
    }
    if (fd < 0) return nullptr;
    std::FILE* file = ::fdopen(fd, "w+b");
    // A failed fdopen does not take over the descriptor, so it is closed here; otherwise closing
    // the FILE closes it.
    if (!file) ::close(fd);
    return file;
}

} // namespace

GridSnapshot::GridSnapshot(const Grid& grid, const std::string& folder)
    : rowCount_(static_cast<std::size_t>(grid.Rows())) {
    GridFileReader::CopyFrame(grid, frame_);
    // An empty folder name asks for a snapshot in memory.
    if (std::FILE* file = folder.empty() ? nullptr : UnnamedFile(folder)) {
        file_.reset(file);
        bool written = true;
        GridFileWriter::PackRows(grid, [&](std::string_view piece) {
            // Once a piece has failed, written stays false and nothing more is written, though
            // PackRows goes on to the last row. packedBytes_ counts the failed pieces too, which
            // is why the way through memory sets it anew.
            written = written && std::fwrite(piece.data(), 1, piece.size(), file) == piece.size();
            packedBytes_ += piece.size();
            return written;
        });
        // fwrite may only have filled a buffer; a full disk can show first at fflush, so the file
        // counts as written only after it.
        if (written && std::fflush(file) == 0) return;
        // Restore chooses its source by whether file_ is set, so a file written in part must go
        // before the rows are packed into memory.
        file_.reset();
    }
    rows_ = GridFileWriter::PackRows(grid);
    packedBytes_ = rows_.size();
}

void GridSnapshot::Restore(Grid& grid) const {
    if (!file_) return GridFileReader::UnpackRows(grid, frame_, rows_, rowCount_);
    // The file is read back whole, as many bytes as were counted in writing. The seek to the start
    // is needed after the writes, and again on each later restore.
    std::string rows(packedBytes_, '\0');
    if (std::fseek(file_.get(), 0, SEEK_SET) != 0 ||
        std::fread(rows.data(), 1, rows.size(), file_.get()) != rows.size())
        throw GridFileError("the grid kept aside could not be read back: " +
                            std::string(std::strerror(errno)));
    GridFileReader::UnpackRows(grid, frame_, rows, rowCount_);
}

void SaveGridFile(const Grid& grid, const std::string& path, int format) {
    SaveGridFile(grid, path, format, {});
}

void SaveGridFile(const Grid& grid, const std::string& path, int format, const GridFileProgress& progress) {
    // Found before ReplaceFile is called, so an unknown format throws while the target file is
    // still as it was.
    const char separator = format == GridFileNative ? 0 : SeparatorOf(grid, format);
    ReplaceFile(path, [&](const vn::files::ContentSink& sink) {
        Writer w(&sink);
        if (format == GridFileNative)
            GridFileWriter::Write(w, grid, progress);
        else
            WriteText(w, grid, separator, progress);
    });
}

void LoadGridFile(Grid& grid, const std::string& path, int format) {
    LoadGridFile(grid, path, format, {});
}

void LoadGridFile(Grid& grid, const std::string& path, int format, const GridFileProgress& progress) {
    if (format != GridFileNative) {
        LoadText(grid, path, SeparatorOf(grid, format));
        return;
    }
    // Read works on a view of these bytes, so they stay until it returns. It gives a complete grid
    // or throws, and only a complete one replaces the contents of grid.
    const FileBytes bytes(path);
    grid.TakeContentsOf(GridFileReader::Read(bytes.view(), path, progress));
}

void Grid::SaveGrid(const std::string& path, int format) const {
    SaveGridFile(*this, path, format);
}
void Grid::LoadGrid(const std::string& path, int format) {
    LoadGridFile(*this, path, format);
    // Reached only when the load did not throw.
    touchLayout();
}

} // namespace vn::grid
