#pragma once
// The edit script "<model>.SCR": each triangle edit appends one line "verb,n1,n2,text"
// (CR LF ended), so that the edits can be replayed after the model is triangulated
// again. The text after the third comma is taken whole; it may hold commas itself.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ModelFileSet.h"

namespace TESSELLib {

inline constexpr std::string_view kScriptSelect = "SELECT";
inline constexpr std::string_view kScriptProperty = "DO";
inline constexpr std::string_view kScriptFlip = "FLIP";

// Appends a line; false when the script cannot be written.
bool AppendScriptLine(const ModelFileSet& set, std::string_view verb, int32_t first, std::string_view second,
                      std::string_view text);

// The second field of a "DO" line that names a triangle: its number, then "@" and the
// two points of its first edge in stored order ("17@4-9"). Read by the leading-number
// rule it is still the triangle's number; a replay takes the triangle that holds
// that edge now, which after a new triangulation is the same ground.
std::string TriangleField(int32_t mut, int32_t from, int32_t to);
// The edge of such a field; false for a field of a number alone.
bool TriangleFieldEdge(std::string_view field, int32_t& from, int32_t& to);

// The script's lines without their line ends; false when it cannot be read.
bool ReadScript(const ModelFileSet& set, std::vector<std::string>& lines);

} // namespace TESSELLib
