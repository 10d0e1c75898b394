#pragma once
// The computation settings as an outline table (VSSettings): group rows with the
// group title, setting rows with the key as row data, the caption and the value
// (or a check box for the two flags). The table is saved whole as the project's
// tolerance file in the grid file format; GetSettings adds any missing group or
// setting with its default and fills CompSettings from the table.
#include "Computation.h"

#include <optional>
#include <string>

namespace vn::compute::modVarnelComps {

// load: read the working copy first (a missing or empty one starts the defaults)
// and save the table back at the end. A number setting that is not wholly a
// number ("0,9996", "2.5mm") refuses the command (vn::CommandRefused 1690, the
// user told the file, the setting and the value) before anything changes: the
// table and the settings in use stay as they were.
void GetSettings(Computation& c, bool load);

// The edit check of the settings table: the text to store in the cell, or nullopt
// when the edit is refused ("Invalid Entry" is shown; for a number setting, a
// message naming the setting and the text that is not a number).
std::optional<std::string> ValidateSettingsEdit(Computation& c, int row, int col, const std::string& typed);

// The drop-down list for editing a cell ("" for free text).
std::string SettingsEditList(const Computation& c, int row, int col);

// The tooltip over a cell; nullopt leaves the current tooltip unchanged.
std::optional<std::string> SettingsTooltip(const Computation& c, int row, int col);

// The selected tab changed to the tab of that caption: leaving the settings tab
// saves the table to the working copy and refills CompSettings from it, so that
// what was typed there is what the next step uses. Error 1731.
void SSTab1_Click_Handler(Computation& c, const std::string& newCaption);

// Import and export of the master tolerance file; the path is the dialog's answer
// ("" = cancelled: nothing changes). Both make the file the master tolerance file
// ([FOLDERS] MASTERTOL at the user level) and copy it over the working copy. An
// imported file is checked whole first: one with a number setting that is not
// wholly a number is refused as GetSettings refuses it, and nothing changes.
void ImportSettings(Computation& c, const std::string& path, std::string& masterTol);
void ExportSettings(Computation& c, const std::string& path, std::string& masterTol);

} // namespace vn::compute::modVarnelComps
