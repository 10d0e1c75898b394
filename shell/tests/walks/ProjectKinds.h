#pragma once
// The projects the walks start from: the surveyor's day's (made by the day's
// own scripts, testdata/day/setup), and one of each kind of generated site
// (testsupport/GeneratedSite.h), made from its raw file and station file by
// the steps a surveyor takes: a new project, the station file, the raw file
// imported and computed, its breaklines picked, triangulated and saved.
#include "WalkRecipes.h"
#include "testsupport/GeneratedSite.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vn::walks {

struct ProjectKind {
    std::string name;    // "day", "open", "breaklines", ...
    std::string project; // the project file the walks open ("Day.VN5")
    // A generated site (none for the day's project): its files and truth.
    std::optional<vn::test::GeneratedSite> site;
    std::map<std::string, std::string> files; // written into the folder: name -> bytes
    std::vector<Step> making;                 // the steps that make the project (none: the day's scripts)
    std::string stationFile;                  // the station file the project was made with
    std::optional<Shot> shot; // the shot the edits of one shot act on (the recipes' when none)
};

// The day's project and, when `generated`, one project of every generated
// kind for the seed; `size` scales the generated sites.
std::vector<ProjectKind> ProjectKindsFor(std::uint32_t seed, double size, bool generated);

} // namespace vn::walks
