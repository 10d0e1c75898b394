#include "AlignorControl.h"

#include "platform/loader/SharedLibrary.h"

#include <filesystem>
#include <vector>

namespace vn::roads {

namespace {

constexpr const char* kLibraryName = "libAlignor.so";

std::vector<std::string> DefaultPlaces() {
#ifdef VN_ALIGNOR_BUILT
    return LibraryPlaces(kLibraryName, VN_ALIGNOR_BUILT);
#else
    return LibraryPlaces(kLibraryName);
#endif
}

} // namespace

AlignorControl::~AlignorControl() {
    if (control_ && destroy_) destroy_(control_);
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
    if (!library_.Open({name})) {
        const std::string& why = library_.Error();
        error_ = "The road alignment library " + name +
                 " could not be loaded: " + (why.empty() ? "unknown reason" : why);
        return false;
    }
    auto create = library_.Bind<RoadsCreateFn>(ALIGNOR_CREATE_NAME);
    destroy_ = library_.Bind<RoadsDestroyFn>(ALIGNOR_DESTROY_NAME);
    if (!create || !destroy_) {
        error_ = "The road alignment library " + name + " does not export " ALIGNOR_CREATE_NAME;
        library_.Close();
        return false;
    }
    control_ = create();
    if (!control_) error_ = "The road alignment library " + name + " could not create its control";
    return control_ != nullptr;
}

} // namespace vn::roads
