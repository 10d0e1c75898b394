#pragma once
// A recording host of the surface control's events: the Progress texts in order.
#include <string>
#include <vector>

#include "tessel/Tessel.h"

namespace tessel_test {

class RecordingEvents final : public TESSELLib::_DTesselEvents {
public:
    void Progress(const std::string& text) override { progress.push_back(text); }
    std::vector<std::string> progress;
};

} // namespace tessel_test
