#pragma once
// The feature library a run without a screen starts with when no master
// library is configured: a new library written to "STYLES/Default.lib" under
// the user's data root (kept when one is there already) and named as the
// master library in the settings.
#include <string>

class frmLib;

namespace vn::shell {

// The path of the default library; throws when it cannot be written.
std::string CreateDefaultLibrary(frmLib& library);

} // namespace vn::shell
