#pragma once
// Loading and saving the program settings, the settings file paths, and the
// rewrite of old drive-letter paths in the settings files.
//
// On Linux the files the program kept in its own folder live in the per-user
// application folder (vn::AppFolder()): the system settings file "varnel.ini",
// the user settings file "user.ini" and the redirect file "master.ini". The data
// root defaults to $VARNEL_DATA, else ~/Varnel.
#include <cstdint>
#include <string>
#include <string_view>

namespace vn::settings {

// The system settings file of this installation (also the default settings file).
std::string DefaultIniPath();

// Fills AppGlobals from the layered settings: settles the program folder, the
// settings file paths and the data root, reads every setting (a missing one is
// written back with its default at its level; one that cannot be read as its
// type takes its default, with a line in the log), hands the frame margin to
// the surface control and the support path and print scale to the CAD control
// when they exist, migrates the old DWG export options once, and ends by saving.
void LoadSettings();

// Writes back the settings the program changes while it runs, each at its level.
void SaveSettings();

// Moves the DWG export options of the system settings file into
// "<data root>/DWGExportSettings/<key>_DWGExport.txt" files, one per option.
void MigrateDWGExportOptions();

// The layered read; an empty value becomes the default, written at the level.
std::string GetFromINI(std::string_view section, std::string_view key, std::int32_t level,
                       std::string_view defaultValue);

// Drops Windows drive letters ("C:") from the paths in the default settings file
// and the user settings file it names, logging every value it changes. The
// project file is left alone.
void ModifyIniFilepaths();

} // namespace vn::settings
