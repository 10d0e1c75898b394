#include "DefaultLibrary.h"

#include "core/AppFolders.h"
#include "core/AppGlobals.h"
#include "core/QivFiles.h"
#include "core/SettingsStore.h"
#include "survey/frmLib.h"

#include <stdexcept>

namespace vn::shell {

std::string CreateDefaultLibrary(frmLib& library) {
    const std::string folder = vn::StylesFolder(vn::App().strMyData);
    const std::string path = folder + "/Default.lib";
    if (!Qivutils::FileHasData(path)) {
        Qivutils::MakeFolder(folder);
        library.CreateNewLibrary();
        library.gridLib.SaveGrid(path);
        if (!Qivutils::FileHasData(path))
            throw std::runtime_error("the default feature library could not be written to " + path);
    }
    VN5::VN5SetINI("FOLDERS", "MASTERLIB", path, VN5::SystemLevel);
    return path;
}

} // namespace vn::shell
