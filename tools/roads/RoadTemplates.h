#pragma once
// Road templates: the cross section as a chain of features out from the centre
// line, one row of gridTMPdef each ("Seg", "Feature", "Offset", "Elevation"),
// offsets and elevations as increments from the feature before (the first from
// the centre line and its design level). A template is kept as "<name>.TPD" in
// the template folder, in comma-text form with the headings first.
#include "platform/grid/Grid.h"

#include <optional>
#include <string>
#include <vector>

namespace vn::roads {

struct TemplateFeature {
    std::string name;
    double offset = 0; // from the centre line, positive outwards
    double height = 0; // above the centre line's design level
};

// The features of a template in order, each at the sums of the increments down
// to its row; a name given twice keeps its first row. Rows without a feature
// name add nothing.
std::vector<TemplateFeature> TemplateFeatures(const vn::grid::Grid& gridTMPdef);
// The feature of that name, or nullopt.
std::optional<TemplateFeature> FindFeature(const std::vector<TemplateFeature>& features,
                                           const std::string& name);

std::string TemplatePath(const std::string& folder, const std::string& name);
// The template folder: the setting "templates" of [FOLDERS], else the data root
// (the setting "mydata", else the program's) followed by "/Templates".
std::string TemplateFolder();
// The template the usage rows name by default ("TEMPLATE1"), written from the
// editor's default rows when the folder lacks it, as a first start makes the
// default feature library: a road is buildable before the user has saved a
// template. True when it was written; throws vn::grid::GridFileError naming the
// file when it cannot be.
bool ProvideDefaultTemplate(const std::string& folder);
// Loads a template into gridTMPdef (cut to its headings first); false, with the
// grid unchanged and why (when given) naming the file and the line, when the
// file is missing, empty, unreadable or not a template (no headings, more than
// four fields, an offset or elevation that is not a number).
bool LoadTemplateFile(vn::grid::Grid& gridTMPdef, const std::string& folder, const std::string& name,
                      std::string* why = nullptr);
// Saves gridTMPdef as a template, making the folder first. Throws
// vn::grid::GridFileError naming the file when it cannot be written.
void SaveTemplateFile(const vn::grid::Grid& gridTMPdef, const std::string& folder, const std::string& name);

// Leaves out the rows of the empty lines that end a text file (a blank line
// after the last line end is no record) from the grid loaded from it; a last
// line of empty fields (",,,,") stays, it is the alignment files' closing line.
void DropTrailingEmptyLines(vn::grid::Grid& loaded, const std::string& path);

// A grid's data rows from a comma-text file saved in the grid's own column
// layout (headings first); dropLast leaves out the file's last row. The grid
// keeps its headings and columns. Throws vn::grid::GridFileError naming the file
// when it cannot be read, the grid then unchanged.
void LoadCommaTextRows(vn::grid::Grid& grid, const std::string& path, bool dropLast);

} // namespace vn::roads
