#pragma once
// Recording fake of the survey computations (survey/hosts/Computations.h).
#include <vector>

#include "survey/hosts/Computations.h"

namespace vn::test {

class RecordingComputations final : public Computations {
public:
    bool StartComputations(bool& interact) override {
        starts.push_back(interact);
        return true;
    }
    std::vector<bool> starts; // the interact flag of each start
};

} // namespace vn::test
