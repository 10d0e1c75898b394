#pragma once
// Field codes added to the open project's feature library, so that no shot
// whose code the library does not know is dropped from the features: the
// features another project's library defines, brought in by a merge with their
// own definitions, and sections with the library's default styles for codes
// met on shots (the import's "Add to Library" and the rebuild of the feature
// tree). A code the library already parses is never touched.
#include <string>
#include <vector>

class frmLib;
namespace vn::grid {
class Grid;
}

namespace survey {

// Whether the library parses the code (a field code, with its string number or
// conditions) to a feature.
bool IsKnownFieldCode(const frmLib& library, const std::string& code);

// Every field code of the other library that this one does not parse, with its
// section: a section this library lacks is copied whole (its definition and
// styles), one it has takes the code. The codes added, in the other library's
// order.
std::vector<std::string> AddFeaturesOfOtherLibrary(frmLib& library, const vn::grid::Grid& other);

// A section with the default styles for each code the library does not parse
// (a code it parses but whose feature has no section yet gets that section); a
// numbered code under the numbering style "1" makes a line feature of its
// letters ("KB12" gives "KB").
void AddDefaultFeatures(frmLib& library, const std::vector<std::string>& codes);

} // namespace survey
