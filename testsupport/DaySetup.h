#pragma once
// The surveyor's day's folder and project as testdata/day/setup gives them:
// the one set-up every harness that drives the day uses (the day itself, the
// command sequences, the walks, the guide's pictures).
#include "TempAppFolder.h"

#include <string>
#include <vector>

namespace vn::test {

struct DaySetup {
    std::vector<std::string> files;     // copied into the folder
    std::vector<std::string> templates; // copied into the data root's Templates
    struct Setting {
        std::string section, key, value;
    };
    std::vector<Setting> settings;    // of the program's settings file
    std::string project;              // "Day.VN5"
    std::vector<std::string> scripts; // testdata/day's scripts that make it, in order
};

DaySetup ReadDaySetup();

// The day's files into the folder's root, its templates under its data root,
// its settings added to the folder's settings file (what it holds kept).
void PrepareDayFolder(const TempAppFolder& folder);

// The day's project made in the prepared folder, headless, by the day's
// scripts: "" when made, else the script that failed with what it said.
std::string MakeDayProject(const TempAppFolder& folder);

} // namespace vn::test
