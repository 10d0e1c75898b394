#pragma once
// How the undo table of a recording grid writes values as text and reads them
// back. Whole numbers are decimal, flags "True"/"False", the font size a
// single-precision number at 7 significant digits, a location "a,b". A range of
// cells is kept in the clip form (tabs between cells, CR between rows) whatever
// the grid's own clip separators, with a backslash, tab or CR inside a cell
// written "\\", "\t" or "\r", so that every text comes back whole. The recording
// setters and the history's replay both use these, so the two always agree.
#include "platform/grid/Grid.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace gridundo {

std::string IntText(std::int64_t value);
std::string BoolText(bool value);
std::string SingleText(float value);
std::string Location(int a, int b);

std::int32_t TextToInt(const std::string& text);
bool TextToBool(const std::string& text);
// Field index (from 0) of a text at a separator; "" past the last field.
std::string Field(std::string_view text, char separator, int index);
int LocationNumber(const std::string& location, int index);

// The undo text of a range of cells, and putting it back into the range starting
// at (row1, col1), within its bounds.
std::string UndoClip(const vn::grid::Grid& grid, int row1, int col1, int row2, int col2);
void PutUndoClip(vn::grid::Grid& grid, int row1, int col1, int row2, int col2, std::string_view clip);

} // namespace gridundo
