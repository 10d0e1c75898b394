#pragma once
// The resection control, loaded by name from its library at first use, as the
// computations window holds it. Without the library the computations still run:
// resection and intersection then never succeed, and Error() says why.
#include "mensor/DMensor.h"
#include "platform/loader/SharedLibrary.h"

#include <string>

namespace vn::compute {

class MensorControl {
public:
    MensorControl() = default;
    ~MensorControl();
    MensorControl(const MensorControl&) = delete;
    MensorControl& operator=(const MensorControl&) = delete;

    // Loads the library ("libMensor.so" found the usual way when path is empty)
    // and creates the control; false with the reason in Error().
    bool Load(const std::string& path = {});
    DMensor* Control() const { return control_; }
    const std::string& Error() const { return error_; }

private:
    SharedLibrary library_; // outlives the control it made
    DMensor* control_ = nullptr;
    MensorDestroyFn destroy_ = nullptr;
    std::string error_;
};

} // namespace vn::compute
