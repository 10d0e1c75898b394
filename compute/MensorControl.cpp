#include "MensorControl.h"

#include <dlfcn.h>

namespace vn::compute {

MensorControl::~MensorControl() {
    if (control_ && destroy_) destroy_(control_);
    if (library_) dlclose(library_);
}

bool MensorControl::Load(const std::string& path) {
    if (control_) return true;
    std::string name = path.empty() ? "libMensor.so" : path;
    library_ = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library_) {
        const char* why = dlerror();
        error_ = "The resection library " + name + " could not be loaded: " + (why ? why : "unknown reason");
        return false;
    }
    auto create = reinterpret_cast<MensorCreateFn>(dlsym(library_, MENSOR_CREATE_NAME));
    destroy_ = reinterpret_cast<MensorDestroyFn>(dlsym(library_, MENSOR_DESTROY_NAME));
    if (!create || !destroy_) {
        error_ = "The resection library " + name + " does not export " MENSOR_CREATE_NAME " and " MENSOR_DESTROY_NAME;
        return false;
    }
    control_ = create();
    if (!control_) error_ = "The resection library " + name + " could not create its control";
    return control_ != nullptr;
}

} // namespace vn::compute
