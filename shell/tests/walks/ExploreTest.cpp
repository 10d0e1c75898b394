#include "shell/tests/ShellFixture.h"
#include "Walker.h"
#include "core/AppGlobals.h"
#include "shell/ui/VN51Program.h"
#include "survey/frmGrids.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>

using namespace vn::walks;

// VN_EXPLORE: steps separated by " ; ; " run on the day's project, then the
// state printed.
TEST(Explore, Steps) {
    const char* steps = std::getenv("VN_EXPLORE");
    if (!steps) GTEST_SKIP();
    Walker walker;
    ASSERT_EQ(walker.StartError(), "");
    std::string text = steps;
    for (std::size_t start = 0;;) {
        std::size_t at = text.find(" ;; ", start);
        Step step = ParseStep(text.substr(start, at == std::string::npos ? at : at - start));
        std::cout << "RUN " << step.line << " -> " << walker.Run(step) << "\n";
        if (at == std::string::npos) break;
        start = at + 4;
    }
    ProjectState state = ReadProject(walker.Program());
    for (auto& p : state.points)
        std::cout << "P " << p.feature << " " << p.id << " h=" << p.handle << " s=" << p.stringHandle
                  << " raw=" << p.rawRow << " model=" << p.model << " live=" << p.live << " " << p.xyzText
                  << "\n";
    for (auto& [h, e] : state.entities) {
        std::cout << "E " << h << " " << e.kind << " " << e.layer << " " << e.text;
        for (auto& pl : e.places) std::cout << " " << pl.Text();
        std::cout << "\n";
    }
    for (auto& d : state.depends) std::cout << "D " << d.point << " " << d.entity << " " << d.kind << "\n";
    std::cout << "model " << state.surface.file << " vertices " << state.surface.vertices.size() << "\n";
    std::cout << walker.Program().alpha().Status().FeedBack() << "\n";
    for (auto& s : CheckProject(walker.Program(), state, walker.Expected(),
                                CheckScope{false, true, walker.Folder(), {}}))
        std::cout << "PROBLEM " << s << "\n";
    if (const char* show = std::getenv("VN_EXPLORE_SHOW")) {
        std::ifstream in(walker.Folder() + "/" + show);
        for (std::string line; std::getline(in, line);) std::cout << "F " << line << "\n";
    }
}
