#pragma once
// Grid files: the grid's own file format and plain text.
//
// The grid file (format 0) keeps the grid's contents: sizes, fixed rows and
// columns, column keys and properties, and per row its flags, outline level, node
// key, row data, cell texts (any bytes) and cell properties. The control's own
// settings (grid-wide settings, font size, clip separators) stay with the grid
// that loads the file, as the window that shows it set them. Layout:
//   "VarnelGrid\r\n\x1a\n", format version (varint), then the grid, then "END!".
// Whole numbers are LEB128 varints (signed ones zigzag-coded), texts a varint
// length and the bytes, numbers 8-byte little-endian doubles. A save writes the
// same bytes for the same grid, so saving a loaded file again gives an identical
// file. A load reads the file whole and builds a new grid; a foreign, truncated or
// newer file throws GridFileError naming the file and the fault, and the grid
// being loaded keeps what it had.
//
// Text formats: one row a line, cells split at the separator (comma, tab, or the
// grid's clip column separator for custom text). Reading accepts CR LF, LF and a
// lone CR when the row separator is CR; writing ends lines with CR LF. Text
// reading replaces the rows and sets the column count to the widest line.
//
// Every write goes to a temporary file in the target's folder and is renamed over
// the target, so a failed write leaves the old file.
#include "core/GridFileHeader.h"

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vn::grid {

class Grid;

enum GridFileFormat : int {
    GridFileNative = 0,
    GridFileCommaText = 1,
    GridFileTabText = 2,
    GridFileCustomText = 3
};

inline constexpr unsigned GridFileVersion = vn::kGridFileVersion;

class GridFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

void SaveGridFile(const Grid& grid, const std::string& path, int format = GridFileNative);
void LoadGridFile(Grid& grid, const std::string& path, int format = GridFileNative);
// Told every kGridFileProgressRows rows of a grid file written or read (the
// native format, and text written): the rows done and the grid's rows. A load
// or save of a large grid runs for seconds; a caller on the window's thread
// gives the window its turn here.
inline constexpr int kGridFileProgressRows = 4096;
using GridFileProgress = std::function<void(int done, int rows)>;
void SaveGridFile(const Grid& grid, const std::string& path, int format, const GridFileProgress& progress);
void LoadGridFile(Grid& grid, const std::string& path, int format, const GridFileProgress& progress);

// Puts a grid in the form that saving and loading it gives: no row keeps cells past
// its last one holding text or a property, no cell keeps a property block at its
// defaults, and the rows take new identities in order. A caller that saved a grid
// can then hand it on as if it had read the file back, without the read.
void NormalizeAsLoaded(Grid& grid);

// Hands each line of a text file to each, split as a custom-text load splits its
// rows (the row separator and line ends as above), without holding more than one
// line; the lines are counted and the count returned. Errors as a load's.
std::size_t ForEachTextLine(const std::string& path, char rowSeparator,
                            const std::function<void(std::string_view line)>& each);

// The grid file's bytes, and a grid from them (source names the file in errors).
std::string GridFileBytes(const Grid& grid);
Grid GridFromBytes(const std::string& bytes, const std::string& source);

} // namespace vn::grid
