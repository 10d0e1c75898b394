#pragma once
// The work folders under the data root's TEMP folder. Each running program has
// its own, named after its process id and a random part ("VN<pid>-<hex>"), so
// two programs started in the same moment never share one; a start-up removes
// only the work folders whose program is no longer running.
#include <string>

namespace vn::shell {

// Makes and returns a new work folder under temp (made first when missing).
std::string MakeWorkFolder(const std::string& temp);

// The process id in a work folder's name; 0 when the name is not one of ours.
long WorkFolderOwner(const std::string& name);

// Removes, with their contents, the work folders under temp whose program has
// ended, the folders beside them named after them ("<work folder>.import"),
// their undo archives, and the hidden temporary files of saves killed
// half-way whose program has ended. Anything else under temp (rescue archives,
// other folders) stays.
void RemoveAbandonedWorkFolders(const std::string& temp);

// Deletes the work folder with everything in it; errors are ignored.
void RemoveWorkFolder(const std::string& folder);

// Whether the program of that process id is still running.
bool ProgramRunning(long pid);

// The rescue archive (autosave) and the undo archive of the program that owns
// the work folder: "RESCUE-<work folder name>.VN5" and "UNDO-<work folder
// name>.VN5" beside the work folder, so that programs running side by side
// never overwrite or delete each other's.
std::string RescueArchivePath(const std::string& workFolder);
std::string UndoArchivePath(const std::string& workFolder);

// The rescue archive to offer: this program's own when it holds data, else the
// newest one with data left by a program that has ended; "" when there is none.
std::string RescueArchiveToOffer(const std::string& workFolder);
// The newest rescue archive with data left by a program that has ended (never
// this program's own, which is its autosave); "" when there is none.
std::string RescueArchiveLeftBehind(const std::string& workFolder);
// Deletes a rescue archive left behind (as above) once the user has dealt with
// it: declined it, or saved the project rescued from it. Any other file (this
// program's own archive, one of a program still running, a file of the
// user's) stays. True when it was deleted.
bool DiscardRescueLeftBehind(const std::string& archive, const std::string& workFolder);

} // namespace vn::shell
