// Every keyword of the vocabulary runs: none is left answering "not available
// yet", and the menu items built last do their work from a script (the
// drawing's housekeeping, the help and window items, the contour labels'
// switch, the texts to the grid) and in the program itself.
#include "ShellFixture.h"
#include "cad/ui/CADctrlWidget.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/DxfReader.h"
#include "platform/cadengine/Entities.h"
#include "platform/headless/PickQueue.h"
#include "shell/HelpCommands.h"
#include "shell/ReservedCommands.h"
#include "shell/VersionStamp.h"
#include "testsupport/HeadlessRun.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using vn::test::ProgramRun;
using vn::test::StartedProgram;
using vn::test::TempAppFolder;

std::string Joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) text += word + " ";
    return text;
}

TEST(MenuCommands, NoKeywordIsLeftUnbuilt) {
    StartedProgram p;
    ASSERT_TRUE(p.started);
    const std::vector<std::string> unbuilt = vn::shell::UnbuiltKeywords(p.alpha().Keywords());
    EXPECT_TRUE(unbuilt.empty()) << "still \"not available yet\": " << Joined(unbuilt);
    const ProgramRun run = vn::test::RunProgram(p.folder, "--list-unbuilt");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.output, "");
    // "exit" is in the table like every other keyword.
    const vn::CommandEntry* exit = p.alpha().Keywords().Find("exit");
    ASSERT_NE(exit, nullptr);
    EXPECT_FALSE(exit->reserved);
}

// ---- scripts ----

class MenuScript : public testing::Test {
protected:
    void SetUp() override { vn::test::WriteMasterLibrarySettings(folder); }
    std::string Read(const std::string& name) const {
        return TempAppFolder::read(folder.root() + "/" + name);
    }
    TempAppFolder folder;
};

// Three entities selected, then cleared; the layer and the block nothing uses
// purged, the used ones kept.
TEST_F(MenuScript, HousekeepingClearsTheSelectionAndPurgesWhatNothingUses) {
    folder.write("Housekeeping.dxf", TempAppFolder::read(vn::test::TestDataPath("cad/Housekeeping.dxf")));
    const ProgramRun run = vn::test::RunScenario(folder, "cad/housekeeping");
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("3 entities selected"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Selection cleared: 3 entities deselected"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(" unused items purged"), std::string::npos) << run.output;
    const std::string dxf = Read("Purged.dxf");
    ASSERT_FALSE(dxf.empty());
    EXPECT_EQ(dxf.find("\nUNUSED\r"), std::string::npos) << "the unused layer stays";
    EXPECT_EQ(dxf.find("\nSPARE\r"), std::string::npos) << "the unused block stays";
    EXPECT_NE(dxf.find("\nUSED\r"), std::string::npos);
    EXPECT_NE(dxf.find("\nMARK\r"), std::string::npos);
}

TEST_F(MenuScript, HelpAndWindowItemsRunHeadless) {
    const ProgramRun run = vn::test::RunScenario(folder, "shell/about");
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    // The build puts the guide beside the program, where the program looks first.
    const std::string guide = std::filesystem::path(VN51_PROGRAM).parent_path().string() + "/help/index.html";
    ASSERT_TRUE(std::filesystem::exists(guide));
    EXPECT_NE(run.output.find("Help: " + guide + "\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Help: file://" + guide + "\n"), std::string::npos) << run.output;
    EXPECT_NE(run.errors.find("message [Orlith Varnel]: " + std::to_string(vn::shell::RunningVersionStamp())),
              std::string::npos)
        << run.errors;
    EXPECT_NE(run.output.find("Window size 640 x 480"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Window size 1024 x 768"), std::string::npos) << run.output;
}

TEST_F(MenuScript, ContourAnnotationSwitchesOnAndBack) {
    const ProgramRun run = vn::test::RunScenario(folder, "surface/contanno");
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    const std::size_t on = run.output.find("Contour annotation on");
    ASSERT_NE(on, std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Contour annotation off", on), std::string::npos) << run.output;
}

// The items that show little, headless: each runs and says what it did; the
// ruler and the text loop given no pick fail saying so (on screen they wait
// for real clicks; the screen test covers them there).
TEST_F(MenuScript, QuietItemsRunAndReport) {
    const ProgramRun run = vn::test::RunScenario(folder, "shell/quiet-items");
    EXPECT_EQ(run.status, 1) << run.output << run.errors;
    for (const char* said : {"Connection Report 0.000,0.000,0.000 to 30.000,40.000,5.000: slope 50.249, plan "
                             "50.000, vertical 5.000, gradient 10.000% (1:10.000)",
                             "Rail features: 0, 0 strings, 0 points; nothing changed",
                             "toolruler failed: Connection Report: two points were not picked",
                             "textloop failed: Select Next Text String: nothing was picked"})
        EXPECT_NE(run.output.find(said), std::string::npos) << said << "\n" << run.output;
    for (const char* ran : {"ptalong", "radivovavovida", "lm80"})
        EXPECT_EQ(run.output.find(std::string(ran) + " failed"), std::string::npos) << ran << "\n"
                                                                                    << run.output;
}

// "textloop": a click on a text starts its move, the next click places it,
// and the loop waits for the next text until the picks end.
TEST_F(MenuScript, TextLoopMovesTheClickedText) {
    const ProgramRun run = vn::test::RunScenario(folder, "cad/textloop");
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    cadengine::Document drawing;
    cadengine::ReadDxfFile(drawing, folder.root() + "/Moved.dxf");
    std::vector<const cadengine::TextEntity*> texts;
    for (const auto& entity : drawing.Model().entities)
        if (const auto* text = cadengine::As<cadengine::TextEntity>(entity.get())) texts.push_back(text);
    ASSERT_EQ(texts.size(), 1u) << run.output;
    EXPECT_NEAR(texts[0]->insertion.x, 50, 1e-6);
    EXPECT_NEAR(texts[0]->insertion.y, 60, 1e-6);
}

// Without a site calibration the texts would need the national grid, which
// this build lacks: the command fails saying so.
TEST_F(MenuScript, TextsToTheGridWithoutACalibrationFailWithTheNationalGridsReason) {
    const ProgramRun run = vn::test::RunScenario(folder, "drawing/ll2xy");
    EXPECT_NE(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("ll2xy failed: National grid transformation is not available"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("not available yet"), std::string::npos) << run.output;
}

// ---- in the program ----

// "purge" clears the undo history: the list that held a drawn line's entry
// is empty after it.
TEST(MenuCommands, PurgeEmptiesTheUndoList) {
    StartedProgram p;
    const std::string dxf =
        p.write("Housekeeping.dxf", TempAppFolder::read(vn::test::TestDataPath("cad/Housekeeping.dxf")));
    p.run("open " + dxf);
    p.alpha().Keywords().Register("testline", [&p](const std::string&) {
        p.program->CAD().CREATEline({0, 0}, {10, 10}, "0", 1);
    });
    p.run("testline");
    ASSERT_FALSE(p.alpha().Undo().Entries().empty());
    p.run("purge");
    EXPECT_TRUE(p.alpha().Undo().Entries().empty());
    cadengine::Document& drawing = p.program->CAD().Drawing();
    EXPECT_EQ(drawing.Layers().Find("UNUSED"), nullptr);
    EXPECT_EQ(drawing.FindBlock("SPARE"), nullptr);
    EXPECT_NE(drawing.FindBlock("MARK"), nullptr);
    EXPECT_EQ(p.alpha().CommandsFailed, 0) << p.alpha().Status().FeedBack();
}

} // namespace
