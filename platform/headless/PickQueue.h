#pragma once
// The drawing picks of the headless mode (--picks FILE): every interactive
// point, corner or distance input takes the next pick from this queue instead
// of waiting for the mouse; with none left the input returns cancelled at once,
// so scripts and tests never hang. A pick file holds one pick a line, "x,y" or
// "x,y,z" (C-locale numbers); blank lines are ignored. Each pick taken, and each
// input that found none, is written to the program log with its prompt.
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace vn::ui {

struct Pick {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// "x,y[,z]" as a pick; false for anything else (a missing or extra part, a
// value that is not wholly a number, or a coordinate beyond what the program
// holds: core/VbNumberFields.h CoordinateFault, one rule for every pick).
bool ParsePick(std::string_view line, Pick& pick);
// Why a line is no pick ("" when it is one): "is not a pick (x,y or x,y,z)",
// "the easting \"1e15\" is out of range (coordinates reach 100000000 m)".
std::string PickFault(std::string_view line, Pick& pick);

class PickQueue {
public:
    static PickQueue& Instance(); // the one queue of the program

    // Replaces the queue with the picks of a file. False, with the file and the
    // line number of the first bad line in error, when the file cannot be read
    // or a line is not a pick; the queue is then left as it was.
    bool Load(const std::string& path, std::string& error);
    void Set(std::vector<Pick> picks);
    void Clear() { picks_.clear(); }
    std::size_t Remaining() const { return picks_.size(); }

    // The next pick for an input; false (logged) when none is left.
    bool Take(std::string_view prompt, Pick& pick);

private:
    std::deque<Pick> picks_;
};

} // namespace vn::ui
