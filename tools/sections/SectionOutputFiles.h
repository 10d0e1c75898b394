#pragma once
// The file names of the sections' outputs and the filters of their save
// dialogs ("Description|*.ext|Description|*.ext"): on screen the chosen filter
// is the format and gives a bare name its suffix; a typed answer chooses by its
// extension.
#include <string>

namespace vn::sections {

// The filter whose pattern (one "*.ext") the path's name matches, when exactly
// one does (in any letter case); otherwise the index given.
int FilterIndexOfName(const std::string& filter, const std::string& path, int filterIndex);

// The path with the suffix of filter filterIndex (1-based; "*.dxf" gives
// ".dxf") added when its name has no extension; a name typed with its own
// extension keeps it (a drawing's extension then chooses its format).
std::string WithFilterSuffix(const std::string& path, const std::string& filter, int filterIndex);

} // namespace vn::sections
