#pragma once
// The surface model control as the main program calls it (the instance on the
// main window). The control implements this class; each caller's needs are
// declared here, once.
#include <cstdint>

class TesselHost {
public:
    virtual ~TesselHost() = default;
    // Setting numbers of SetSetting.
    static constexpr std::int32_t kFrameMarginFactor = 2;
    // Changes a display or triangulation setting of the control; 32-bit result.
    virtual std::int32_t SetSetting(std::int32_t setting, double value) = 0;
};
