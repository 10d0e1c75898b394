#pragma once
// The road alignment control, loaded by name from its library ("libAlignor.so"
// beside the program, else where the build made it, else the usual search) and
// made through its factory, as the road editor holds one instance. Without the
// library the editor still runs: its queries answer false and Error() says why.
#include "alignor/Roads.h"
#include "platform/loader/SharedLibrary.h"

#include <string>

namespace vn::roads {

class AlignorControl {
public:
    AlignorControl() = default;
    ~AlignorControl();
    AlignorControl(const AlignorControl&) = delete;
    AlignorControl& operator=(const AlignorControl&) = delete;

    // Loads the library (the default places when path is empty) and creates the
    // control once; false with the reason in Error().
    bool Load(const std::string& path = {});
    ROADSLib::_DRoads* Control() const { return control_; }
    const std::string& Error() const { return error_; }

private:
    bool Open(const std::string& name);

    SharedLibrary library_; // outlives the control it made
    ROADSLib::_DRoads* control_ = nullptr;
    RoadsDestroyFn destroy_ = nullptr;
    std::string error_;
};

} // namespace vn::roads
