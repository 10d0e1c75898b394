#pragma once
// The surface model control loaded by name ("libTessel.so", found beside the
// program, where the build made it, or on the library path: vn::LibraryPlaces)
// when the program has no instance of its own yet. One instance, destroyed with this.
#include "platform/loader/SharedLibrary.h"

#include <string>

class TesselHost;
namespace TESSELLib {
class _DTessel;
}

namespace vn::sections {

class TesselLibrary {
public:
    TesselLibrary() = default;
    TesselLibrary(const TesselLibrary&) = delete;
    TesselLibrary& operator=(const TesselLibrary&) = delete;
    ~TesselLibrary();
    // The control, loaded at the first call; null with Error() set when it cannot be.
    TesselHost* Host();
    const std::string& Error() const { return error_; }

private:
    SharedLibrary library_; // outlives the control it made
    TESSELLib::_DTessel* control_ = nullptr;
    void (*destroy_)(TESSELLib::_DTessel*) = nullptr;
    TesselHost* host_ = nullptr;
    std::string error_;
};

} // namespace vn::sections
