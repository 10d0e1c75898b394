#include "TesselLibrary.h"

#include "tessel/Tessel.h"

namespace vn::sections {

namespace {

// The program's search of its libraries (platform/loader), with the build's place.
std::vector<std::string> Candidates() {
#ifdef VN_TESSEL_BUILT
    return LibraryPlaces("libTessel.so", VN_TESSEL_BUILT);
#else
    return LibraryPlaces("libTessel.so");
#endif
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
