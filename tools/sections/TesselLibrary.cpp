#include "TesselLibrary.h"

#include "AppGlobals.h"
#include "tessel/Tessel.h"

#include <filesystem>

namespace vn::sections {

namespace {

std::vector<std::string> Candidates() {
    std::vector<std::string> out;
    const std::string& program = App().strAppPath;
    for (const std::string place : {"/libTessel.so", "/tessel/libTessel.so"}) {
        if (!program.empty() && std::filesystem::exists(program + place)) out.push_back(program + place);
    }
    out.push_back("libTessel.so");
    return out;
}

} // namespace

TesselLibrary::~TesselLibrary() {
    if (control_ && destroy_) destroy_(control_);
}

TesselHost* TesselLibrary::Host() {
    if (host_ || !error_.empty()) return host_;
    if (!library_.Open(Candidates())) {
        const std::string& why = library_.Error();
        error_ = "The surface library libTessel.so could not be loaded: " + (why.empty() ? "not found" : why);
        return nullptr;
    }
    auto create = library_.Bind<TESSELLib::_DTessel* (*)()>("CreateTesselCtrl");
    auto destroy = library_.Bind<void (*)(TESSELLib::_DTessel*)>("DestroyTesselCtrl");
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
