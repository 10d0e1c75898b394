#pragma once
// Where the program finds itself and keeps its per-user files.
#include <string>
#include <vector>

namespace vn {

// The per-user application folder, $XDG_CONFIG_HOME/varnel (default
// ~/.config/varnel), made when missing: it holds the system settings file, the
// user settings file, the program log and the registry file, which the program
// kept in its own folder on Windows.
std::string AppFolder();

// The folder of the running executable (read-only resources live beside it).
std::string ProgramFolder();

// The system's folder for temporary files: $TMPDIR when it names a folder,
// else /tmp (never "", which would put scratch files in the working folder).
std::string SystemTempFolder();

// The feature libraries' folder of a data root, "<dataRoot>/STYLES": where the
// program makes its libraries and tolerance file and its dialogs start.
std::string StylesFolder(const std::string& dataRoot);
// The library folders libraries are read from: "STYLES" first, then any other
// case of that name an older installation has ("styles"); existing ones only.
std::vector<std::string> LibraryFolders(const std::string& dataRoot);

// The current date and time as the logs and reports write it: dd/mm/yyyy hh:mm:ss.
std::string DateTimeText();

} // namespace vn
