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
// ended. Anything else under temp (rescue archives, other folders) stays.
void RemoveAbandonedWorkFolders(const std::string& temp);

// Deletes the work folder with everything in it; errors are ignored.
void RemoveWorkFolder(const std::string& folder);

} // namespace vn::shell
