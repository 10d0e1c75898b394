#pragma once
// Recording fake of the surface model control (tessel/TesselHost.h). Install it
// with vn::App().Tessel = &fake.
#include <utility>
#include <vector>

#include "tessel/TesselHost.h"

namespace vn::test {

class RecordingTesselHost final : public TesselHost {
public:
    std::int32_t SetSetting(std::int32_t setting, double value) override {
        settings.emplace_back(setting, value);
        return 0;
    }
    std::vector<std::pair<std::int32_t, double>> settings;
};

} // namespace vn::test
