// Every row of the command table against its undo rule (core/CommandTable.h),
// each walked as its recipe says on the day's project:
// - after an erase, the command keeps the erase in the undo list unless its
//   row says it empties the list, and one that empties it says so, in its
//   row's words;
// - a command that changes no data, run between the erase's undo and its
//   redo, leaves the redo to redo the erase.
#include "ProjectState.h"
#include "WalkRecipes.h"
#include "Walker.h"
#include "core/CommandTable.h"
#include "shell/tests/ShellFixture.h"
#include "shell/undo/CommandUndo.h"
#include "testsupport/HeadlessRun.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace vn::walks;

// The tree 1042 erased: the undoable step a command must keep or empty (no
// recipe's scene uses the tree).
const std::vector<Step> kEraseTree = {{"select JUSTWINDOW 5059.9,8094.9,-1000,5060.1,8095.1,1000", {}, {}},
                                      {"rclick Erase", {}, {}}};
// A text placed east of the survey: the undoable step after a scene that
// emptied the list or replaced the survey.
const Step kPlaceText = {"text", {"Hello"}, {{5130, 8010, 0, false}}};

class UndoRules : public testing::Test {
protected:
    static void SetUpTestSuite() {
        recipes_ = std::make_unique<Recipes>(ReadRecipes(vn::test::TestDataPath("walks/recipes")));
        walker_ = std::make_unique<Walker>(recipes_.get());
        // What the feedback tells, line by line, as the user reads it.
        frmStatus& status = walker_->Program().alpha().Status();
        status.echo = [previous = status.echo](const std::string& line) {
            heard_ += line + "\n";
            if (previous) previous(line);
        };
    }
    static void TearDownTestSuite() {
        walker_.reset();
        recipes_.reset();
    }
    void SetUp() override { ASSERT_EQ(walker_->StartError(), ""); }

    CommandUndo& Undo() { return walker_->Program().alpha().Undo(); }
    bool Run(const Step& step) { return walker_->Run(step); }
    bool EraseTree() {
        return std::all_of(kEraseTree.begin(), kEraseTree.end(), [&](const Step& s) { return Run(s); });
    }
    bool SetTheScene(const Recipe& recipe) {
        for (std::size_t i = 0; i + 1 < recipe.steps.size(); ++i)
            if (!Run(recipe.steps[i])) return false;
        return true;
    }
    bool TreeErased() {
        for (const SurveyPoint& point : ReadProject(walker_->Program()).points)
            if (point.id == "1042") return !point.live;
        return false;
    }
    // Every row walked, with its recipes; the undo list's own rows aside.
    template <typename Check> void ForEveryRecipe(Check check) {
        for (const auto& [keyword, list] : recipes_->walks) {
            const vn::CommandRow* row = vn::FindCommandRow(keyword);
            ASSERT_NE(row, nullptr) << keyword;
            if (row->undo == vn::UndoClass::Ignored) continue;
            for (const Recipe& recipe : list) {
                SCOPED_TRACE(keyword + ": " + recipe.Command().line);
                check(*row, recipe);
            }
        }
    }

    static std::unique_ptr<Recipes> recipes_;
    static std::unique_ptr<Walker> walker_;
    static std::string heard_;
};

std::unique_ptr<Recipes> UndoRules::recipes_;
std::unique_ptr<Walker> UndoRules::walker_;
std::string UndoRules::heard_;

TEST_F(UndoRules, EveryRowKeepsTheUndoListOrEmptiesItSayingSo) {
    int emptied = 0, kept = 0;
    ForEveryRecipe([&](const vn::CommandRow& row, const Recipe& recipe) {
        ASSERT_TRUE(walker_->OpenStart());
        // The erase first (the scene's selection comes after it); a text
        // after a scene that emptied the list itself.
        ASSERT_TRUE(EraseTree());
        if (!SetTheScene(recipe)) return ADD_FAILURE() << "the scene was not set";
        if (Undo().Entries().empty()) ASSERT_TRUE(Run(kPlaceText));
        const std::vector<UndoEntry> before = Undo().Entries();
        const std::size_t heard = heard_.size();
        const bool ran = Run(recipe.Command());
        const std::string told = heard_.substr(heard);
        if (Undo().Entries().empty()) {
            ++emptied;
            EXPECT_TRUE(ran) << "a refused command emptied the undo list";
            EXPECT_TRUE(vn::MayEmptyTheUndoList(row))
                << "its row keeps the list, but it was emptied: " << told;
            EXPECT_NE(told.find(vn::EmptiedTheUndoListLine(row)), std::string::npos)
                << "it emptied the list without saying so in its row's words: " << told;
            return;
        }
        ++kept;
        EXPECT_FALSE(ran && row.undo == vn::UndoClass::Reset) << "its row empties the list, but it was kept";
        for (const UndoEntry& entry : before) {
            const bool there = std::any_of(Undo().Entries().begin(), Undo().Entries().end(),
                                           [&](const UndoEntry& e) { return e.id == entry.id; });
            EXPECT_TRUE(there) << "the entry \"" << entry.caption << "\" went";
        }
        EXPECT_EQ(told.find("emptied the undo list"), std::string::npos) << told;
    });
    std::printf("rows that emptied the list: %d, kept it: %d\n", emptied, kept);
}

TEST_F(UndoRules, EveryCommandThatChangesNoDataLeavesTheRedoWaiting) {
    int rows = 0;
    ForEveryRecipe([&](const vn::CommandRow& row, const Recipe& recipe) {
        if (row.undo != vn::UndoClass::NoUndo) return;
        ++rows;
        ASSERT_TRUE(walker_->OpenStart());
        if (!SetTheScene(recipe)) return ADD_FAILURE() << "the scene was not set";
        ASSERT_TRUE(EraseTree());
        ASSERT_TRUE(Run({"undo", {}, {}}));
        Run(recipe.Command()); // refused or not, it changed no data
        EXPECT_TRUE(Undo().RedoToolEnabled()) << "the redo of the erase went";
        ASSERT_TRUE(Run({"redo", {}, {}}));
        EXPECT_TRUE(TreeErased()) << "the redo did not erase the tree again";
    });
    EXPECT_GT(rows, 50);
}

// The commands of the same rule with what they are given: a print scale, a
// linked project, a volume to a datum, which shows its bands (hidden first).
TEST_F(UndoRules, ThePrintScaleALinkAndAVolumeLeaveTheRedoWaiting) {
    const struct {
        const char* scene;
        const char* line;
    } cases[] = {{"", "printscale 500"}, {"", "links Design.VN5"}, {"toolshadingoff", "vol 43.5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_TRUE(walker_->OpenStart());
        if (*c.scene) ASSERT_TRUE(Run({c.scene, {}, {}}));
        ASSERT_TRUE(EraseTree());
        ASSERT_TRUE(Run({"undo", {}, {}}));
        EXPECT_TRUE(Run({c.line, {}, {}}));
        EXPECT_TRUE(Undo().RedoToolEnabled()) << "the redo of the erase went";
        ASSERT_TRUE(Run({"redo", {}, {}}));
        EXPECT_TRUE(TreeErased()) << "the redo did not erase the tree again";
    }
}

} // namespace
