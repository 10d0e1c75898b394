#include "TesselLibrary.h"

#include "AppGlobals.h"
#include "tessel/Tessel.h"

#include <dlfcn.h>

#include <filesystem>

namespace vn::sections {

namespace {

std::vector<std::string> Candidates() {
    std::vector<std::string> out;
    const std::string& program = App().strAppPath;
    if (!program.empty()) {
        out.push_back(program + "/libTessel.so");
        out.push_back(program + "/tessel/libTessel.so");
    }
    out.push_back("libTessel.so");
    return out;
}

} // namespace

TesselLibrary::~TesselLibrary() {
    if (control_ && destroy_) destroy_(control_);
    if (library_) dlclose(library_);
}

TesselHost* TesselLibrary::Host() {
    if (host_ || !error_.empty()) return host_;
    for (const std::string& name : Candidates()) {
        if (name.find('/') != std::string::npos && !std::filesystem::exists(name)) continue;
        library_ = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library_) break;
    }
    if (!library_) {
        const char* why = dlerror();
        error_ =
            std::string("The surface library libTessel.so could not be loaded: ") + (why ? why : "not found");
        return nullptr;
    }
    auto create = reinterpret_cast<TESSELLib::_DTessel* (*)()>(dlsym(library_, "CreateTesselCtrl"));
    auto destroy = reinterpret_cast<void (*)(TESSELLib::_DTessel*)>(dlsym(library_, "DestroyTesselCtrl"));
    TESSELLib::_DTessel* control = create && destroy ? create() : nullptr;
    if (!control) {
        error_ = "The surface library libTessel.so does not make its control";
        return nullptr;
    }
    control_ = control;
    destroy_ = destroy;
    host_ = &control->Host();
    return host_;
}

} // namespace vn::sections
