#include "AlignorControl.h"

#include <dlfcn.h>

#include <filesystem>
#include <vector>

namespace vn::roads {

namespace {

constexpr const char* kLibraryName = "libAlignor.so";

std::vector<std::string> DefaultPlaces() {
    std::vector<std::string> places;
    std::error_code ec;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) places.push_back((program.parent_path() / kLibraryName).string());
#ifdef VN_ALIGNOR_BUILT
    places.push_back(VN_ALIGNOR_BUILT);
#endif
    places.push_back(kLibraryName);
    return places;
}

} // namespace

AlignorControl::~AlignorControl() {
    if (control_ && destroy_) destroy_(control_);
    if (library_) dlclose(library_);
}

bool AlignorControl::Load(const std::string& path) {
    if (control_) return true;
    const std::vector<std::string> places = path.empty() ? DefaultPlaces() : std::vector<std::string>{path};
    for (const std::string& place : places) {
        if (place != kLibraryName && !std::filesystem::exists(place)) continue;
        if (Open(place)) return true;
    }
    if (error_.empty()) error_ = "The road alignment library " + std::string(kLibraryName) + " was not found";
    return false;
}

bool AlignorControl::Open(const std::string& name) {
    library_ = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library_) {
        const char* why = dlerror();
        error_ =
            "The road alignment library " + name + " could not be loaded: " + (why ? why : "unknown reason");
        return false;
    }
    auto create = reinterpret_cast<RoadsCreateFn>(dlsym(library_, ALIGNOR_CREATE_NAME));
    destroy_ = reinterpret_cast<RoadsDestroyFn>(dlsym(library_, ALIGNOR_DESTROY_NAME));
    if (!create || !destroy_) {
        error_ = "The road alignment library " + name + " does not export " ALIGNOR_CREATE_NAME;
        dlclose(library_);
        library_ = nullptr;
        return false;
    }
    control_ = create();
    if (!control_) error_ = "The road alignment library " + name + " could not create its control";
    return control_ != nullptr;
}

} // namespace vn::roads
