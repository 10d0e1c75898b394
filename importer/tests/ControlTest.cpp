// The control's own members: the progress bar, the mode lists, the log it
// switches in, and the members whose work comes later.
#include <gtest/gtest.h>

#include <set>

#include "ImporterFixture.h"
#include "importer/VN5FileImporter.h"

namespace {

using importer::test::ImporterFixture;

// Googletest builds a new fixture object for each test, so a range, value or output grid set on
// this control in one test cannot reach the next.
class ControlTest : public ImporterFixture {
protected:
    VN5FileImporter control;
};

TEST_F(ControlTest, TheBarKeepsItsValueInsideItsRange) {
    std::vector<float> shown;
    control.SetProgressCallback([&](float v) { shown.push_back(v); });
    struct Case {
        float set, shows;
    } const values[] = {{150, 100}, {-5, 0}, {42.5f, 42.5f}};
    for (auto c : values) {
        control.SetValue(c.set);
        EXPECT_EQ(control.Value(), c.shows);
    }
    // The callback gets the value after it is held inside the range, once for each SetValue: 150
    // arrives as 100 and -5 as 0.
    EXPECT_EQ(shown, (std::vector<float>{100, 0, 42.5f}));
    // Both calls sit on the boundary: a minimum equal to the maximum of 100, or a maximum equal to
    // the minimum of 0, is refused too.
    control.Setmin(100); // not below the maximum: ignored
    control.SetMax(0);   // not above the minimum: ignored
    EXPECT_EQ(control.min(), 0);
    EXPECT_EQ(control.Max(), 100);
    control.Setmin(10);
    control.SetMax(50);
    control.SetValue(5);
    EXPECT_EQ(control.Value(), 10);
    control.SetValue(70);
    EXPECT_EQ(control.Value(), 50);
}

// The import check walks modes 100 to 122 and wants 105 absent; the export check compares the
// whole set, so an added or dropped export mode fails it.
TEST_F(ControlTest, TypeListsAreModeEntriesForTheOptionsWindow) {
    // Every entry is "#", a mode number, ";", a name and "|".
    auto modes = [&](const std::string& list) {
        std::set<int> found;
        std::size_t start = 0;
        while (start < list.size()) {
            std::size_t bar = list.find('|', start), semi = list.find(';', start);
            EXPECT_NE(bar, std::string::npos) << list;
            // EXPECT_NE does not stop the test. Without this break, start would become npos + 1,
            // which wraps to 0, and the loop would never end.
            if (bar == std::string::npos) break;
            EXPECT_EQ(list[start], '#');
            EXPECT_LT(semi + 1, bar) << "an entry without a name in " << list;
            std::string mode = list.substr(start + 1, semi - start - 1);
            std::size_t used = 0;
            found.insert(std::stoi(mode, &used));
            // stoi stops at the first character that is no digit, so "10x" would give 10 with used
            // at 2 against a size of 3.
            EXPECT_EQ(used, mode.size()) << mode;
            start = bar + 1;
        }
        return found;
    };
    std::set<int> imports = modes(control.ImportTypes());
    for (int mode = 100; mode <= 122; ++mode) EXPECT_EQ(imports.count(mode), mode == 105 ? 0u : 1u) << mode;
    std::set<int> exports = modes(control.ExportTypes());
    EXPECT_EQ(exports, (std::set<int>{-100, -101, -102, -103, -105, -106, -107, -108}));
}

// The source is never written, so the conversion must fail. The host's log stays empty and is the
// current one again afterwards, while the user gets one message naming the path.
TEST_F(ControlTest, FailuresGoToTheImportersLogAndTheHostsLogIsPutBack) {
    vn::test::RecordingProgramLog hostLog;
    std::string source = app.root() + "/missing.grd", target = app.root() + "/out.are";
    std::int32_t mode = -100;
    EXPECT_FALSE(control.ConvertFile(source, target, mode));
    EXPECT_TRUE(hostLog.entries.empty());
    EXPECT_TRUE(hostLog.errorBoxes.empty());
    EXPECT_EQ(&vn::GetProgramLog(), &hostLog);
    EXPECT_NE(LogText().find("ConvertFile"), std::string::npos);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].prompt.find(source), std::string::npos) << messages.messages[0].prompt;
}

TEST_F(ControlTest, AStationEntryWritesASetupWithCoordinates) {
    std::string type = "FIX", id = "STN9", desc;
    double e = 100, n = 200.5, z = 3.25;
    EXPECT_EQ(control.vn4AddSTNentry(type, id, e, n, z, desc), 0);
    const auto& grid = control.Output().grid();
    EXPECT_EQ(grid.TextMatrix(1, 0), "SETUP");
    EXPECT_EQ(grid.TextMatrix(1, grid.Columns().Index("5")), "STN9");
    EXPECT_EQ(grid.TextMatrix(1, grid.Columns().Index("38")), "100.000");
    EXPECT_EQ(grid.TextMatrix(1, grid.Columns().Index("37")), "200.500");
    EXPECT_EQ(grid.TextMatrix(1, grid.Columns().Index("39")), "3.250");
}

} // namespace
