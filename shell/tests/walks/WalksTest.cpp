// The walks over the command table on the day's project and on generated
// sites, and the recipes' coverage of the table. The run is chosen by the
// environment: VN_WALK_SEED (default 1), VN_WALK_ROUNDS (sequences per
// recipe, default 1; 0 walks each recipe alone), VN_WALK_SHARD ("2/3": the
// second of three shares), VN_WALK_KINDS (the project kinds walked, ","
// between them; default every kind), VN_WALK_SIZE (the generated sites' size,
// default 1), VN_WALK_ONLY (the walks whose name holds one of the texts, ","
// between them).
#include "ProjectCheck.h"
#include "WalkRecipes.h"
#include "Walker.h"
#include "core/CommandTable.h"
#include "testsupport/GeneratedSite.h"
#include "testsupport/HeadlessRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

namespace {

using namespace vn::walks;

const Recipes& TheRecipes() {
    static const Recipes recipes = ReadRecipes(vn::test::TestDataPath("walks/recipes"));
    return recipes;
}

int EnvNumber(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

std::vector<std::string> EnvList(const char* name) {
    std::vector<std::string> items;
    const char* text = std::getenv(name);
    for (std::string rest = text ? text : ""; !rest.empty();) {
        const std::size_t comma = rest.find(',');
        items.push_back(rest.substr(0, comma));
        rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
    }
    return items;
}

double EnvSize() {
    const char* text = std::getenv("VN_WALK_SIZE");
    return text && *text ? std::atof(text) : 1.0;
}

// The plan the ctest tests walk, every share together: seed 1, one round,
// every project kind. The checks of the plan below take it from here, so that
// a run that narrowed is the run they check.
WalkPlanOptions TestRunOptions() {
    WalkPlanOptions options;
    options.seed = 1;
    options.rounds = 1;
    options.kinds.clear();
    for (const ProjectKind& kind : ProjectKindsFor(options.seed, 1, true)) options.kinds.push_back(kind.name);
    return options;
}

WalkPlanOptions OptionsFromEnvironment() {
    WalkPlanOptions options = TestRunOptions();
    options.seed = static_cast<std::uint32_t>(EnvNumber("VN_WALK_SEED", 1));
    options.rounds = EnvNumber("VN_WALK_ROUNDS", 1);
    if (const char* shard = std::getenv("VN_WALK_SHARD"); shard && *shard) {
        std::sscanf(shard, "%d/%d", &options.shard, &options.shards);
        options.shard -= 1;
    }
    if (std::vector<std::string> kinds = EnvList("VN_WALK_KINDS"); !kinds.empty()) options.kinds = kinds;
    return options;
}

TEST(WalkRecipes, EveryRowOfTheCommandTableIsWalkedOrNamedWithAReason) {
    const Recipes& recipes = TheRecipes();
    EXPECT_TRUE(recipes.errors.empty()) << ::testing::PrintToString(recipes.errors);
    std::set<std::string> rows;
    for (const vn::CommandRow& row : vn::CommandRows()) {
        rows.insert(std::string(row.keyword));
        const bool walked = recipes.walks.count(std::string(row.keyword)) > 0;
        const bool skipped = recipes.skips.count(std::string(row.keyword)) > 0;
        EXPECT_TRUE(walked || skipped) << row.keyword << ": no recipe walks it and none says why not";
        EXPECT_FALSE(walked && skipped) << row.keyword << ": both walked and skipped";
    }
    for (const auto& [keyword, list] : recipes.walks) {
        EXPECT_TRUE(rows.count(keyword)) << keyword << ": a recipe for no row of the command table";
        for (const Recipe& recipe : list)
            EXPECT_EQ(NoScriptLine(recipe.Command()) ? keyword : recipe.Command().Keyword(), keyword)
                << "the last step of a recipe of " << keyword << " runs another command";
    }
    for (const auto& [keyword, why] : recipes.skips)
        EXPECT_TRUE(rows.count(keyword)) << keyword << ": skipped, but no row of the command table";
    for (const auto& [keyword, why] : recipes.dayOnly)
        EXPECT_TRUE(recipes.walks.count(keyword))
            << keyword << ": walked on the day's project only, but not walked";
    for (const auto* group : {&recipes.views, &recipes.toggles, &recipes.selections, &recipes.exports})
        EXPECT_FALSE(group->empty()) << "a group of the sequences is empty";
}

// Every "known" and "refused" line names a walk the test run walks: a line
// that names none would never be found out of date.
TEST(WalkRecipes, EveryKnownAndRefusedLineNamesAWalkOfTheRun) {
    EXPECT_EQ(LinesNamingNoWalk(TheRecipes(), TestRunOptions()), std::vector<std::string>{});
}

// The edits of one shot name it by SHOT, XY and WINDOW: each expands to the
// shot's id, place and window, never inside a keyword ("select JUSTWINDOW
// WINDOW" keeps its keyword), so that every edit's steps act on the shot; a
// value step takes its VALUE.
TEST(WalkRecipes, TheEditsOfOneShotNameItsIdPlaceAndWindow) {
    ProjectNames names;
    names.shot = Shot{"1039", 5054.999, 8034.998};
    struct Case {
        const char* edit;
        std::vector<std::string> lines;
    } cases[] = {
        {"select JUSTWINDOW WINDOW ; rclick Erase",
         {"select JUSTWINDOW 5054.899,8034.898,-1000,5055.099,8035.098,1000", "rclick Erase"}},
        {"properties SHOT TSHOT", {"properties 1039 T1039"}},
        {"nodtm @ XY", {"nodtm"}},
        {"find SHOT ; gridedit 6 << VALUE", {"find 1039", "gridedit 6"}},
    };
    for (const Case& c : cases) {
        const Recipe recipe = Edit{"e", c.edit, "", {}}.For(names, "99");
        std::vector<std::string> lines;
        for (const Step& step : recipe.steps) lines.push_back(step.line);
        EXPECT_EQ(lines, c.lines) << c.edit;
    }
    const Recipe picked = Edit{"e", "nodtm @ XY", "", {}}.For(names);
    ASSERT_EQ(picked.steps[0].picks.size(), 1u);
    EXPECT_EQ(PickText(picked.steps[0].picks[0]), "5054.999,8034.998");
    const Edit valued{"e", "find SHOT ; gridedit 6 << VALUE", "", {}};
    EXPECT_EQ(valued.For(names, "99").steps[1].answers, std::vector<std::string>{"99"});
    EXPECT_TRUE(NamesWalk("erase+erase", "erase+erase"));
    EXPECT_TRUE(NamesWalk("erase", "erase/undo ze ids redo"));
    EXPECT_FALSE(NamesWalk("erase", "eraseall/undo ze ids redo"));
    EXPECT_TRUE(NamesWalk("*th(99)", "erase+th(99)"));
    EXPECT_TRUE(NamesWalk("*th(99)", "open: th(99)"));
    EXPECT_FALSE(NamesWalk("*th(99)", "open: th(98)"));
    EXPECT_TRUE(NamesWalk("*: erase+unerase", "far: erase+unerase"));
    // A line without a project kind names the walk on every kind; one with a kind, on that kind only.
    EXPECT_TRUE(NamesWalk("1cir/*", "traverse: 1cir/undo tri redo"));
    EXPECT_TRUE(NamesWalk("comps/undo*", "shared-names: comps/undo redo"));
    EXPECT_FALSE(NamesWalk("comps/undo*", "far: recomps/undo redo"));
    EXPECT_FALSE(NamesWalk("open: th(99)", "far: th(99)"));
}

// The plan the ctest tests walk (seed 1, one round, every share together)
// covers what the generator promises: every project kind, and every value of
// each edit and each step over the whole survey that takes values. A plan
// that narrowed (one value, a kind left out) fails here, though every walk
// it kept would pass.
TEST(WalkRecipes, TheTestRunWalksEveryProjectKindAndEveryValueOfEachValueStep) {
    const std::vector<Walk> walks = PlanWalks(TheRecipes(), TestRunOptions());
    std::set<std::string> kinds;
    for (const Walk& walk : walks) kinds.insert(walk.kind);
    std::set<std::string> every{"day"}; // the day's project, then every kind the generator makes
    for (vn::test::SiteKind kind : vn::test::kSiteKinds) every.insert(vn::test::SiteKindName(kind));
    EXPECT_EQ(kinds, every);
    const auto walked = [&](const std::string& titled) {
        return std::any_of(walks.begin(), walks.end(),
                           [&](const Walk& walk) { return walk.name.find(titled) != std::string::npos; });
    };
    int values = 0;
    for (const auto* group : {&TheRecipes().edits, &TheRecipes().surveySteps})
        for (const Edit& edit : *group)
            for (const std::string& value : edit.values) {
                ++values;
                EXPECT_TRUE(walked(edit.name + "(" + value + ")"))
                    << edit.name << " is never walked with " << value;
            }
    EXPECT_GE(values, 12) << "the recipes' values were not read";
}

struct Figures {
    int walks = 0, steps = 0, failed = 0, known = 0, refusedWalks = 0, undone = 0, noEntry = 0;
    std::map<std::string, int> byKind;
    std::set<std::string> rows;
};

TEST(Walks, EveryWalkLeavesAConsistentProject) {
    const WalkPlanOptions options = OptionsFromEnvironment();
    std::vector<Walk> walks = PlanWalks(TheRecipes(), options);
    if (const std::vector<std::string> wanted = EnvList("VN_WALK_ONLY"); !wanted.empty())
        std::erase_if(walks, [&](const Walk& walk) {
            return std::none_of(wanted.begin(), wanted.end(), [&](const std::string& part) {
                return walk.name.find(part) != std::string::npos;
            });
        });
    Walker walker(&TheRecipes(), ProjectKindsFor(options.seed, EnvSize(), true));
    ASSERT_EQ(walker.StartError(), "");
    const auto started = std::chrono::steady_clock::now();
    Figures figures;
    for (const Walk& walk : walks) {
        const WalkResult result = walker.RunWalk(walk);
        ++figures.walks;
        ++figures.byKind[walk.kind];
        figures.steps += static_cast<int>(walk.steps.size());
        figures.undone += result.undone;
        figures.noEntry += result.noEntry;
        figures.refusedWalks += !result.refused.empty();
        for (const WalkStep& step : walk.steps)
            if (step.recipeCommand && vn::FindCommandRow(step.step.Keyword()))
                figures.rows.insert(step.step.Keyword());
        std::string refused;
        for (const std::string& line : result.refused) refused += (refused.empty() ? "" : "; ") + line;
        std::printf("walk %-60s %s %.2f s%s%s\n", walk.name.c_str(), result.problems.empty() ? "ok" : "FAIL",
                    result.seconds, result.noEntry ? " (the command changed nothing: no entry to undo)" : "",
                    refused.empty() ? "" : (" (refused: " + refused + ")").c_str());
        const std::string* why = TheRecipes().KnownFault(walk.name);
        if (result.problems.empty()) {
            if (why && !TheRecipes().KnownByPattern(walk.name)) {
                ++figures.failed;
                ADD_FAILURE() << "walk " << walk.name << " passes though known to fail (" << *why
                              << "): take its known line out";
            }
            continue;
        }
        std::string text =
            "walk " + walk.name + " (project " + walk.kind + ", seed " + std::to_string(options.seed) +
            "): " +
            (result.failedStep < 0
                 ? std::string("before its first step")
                 : "after step " + std::to_string(result.failedStep + 1) + " \"" +
                       walk.steps[static_cast<std::size_t>(result.failedStep)].step.line + "\"") +
            ":\n";
        for (const std::string& problem : result.problems) text += "    " + problem + "\n";
        text += walker.Reproduction(walk, result.failedStep, options.seed);
        if (why) {
            ++figures.known;
            std::printf("known (%s):\n%s", why->c_str(), text.c_str());
            continue;
        }
        ++figures.failed;
        ADD_FAILURE() << text;
    }
    std::string kinds;
    for (const auto& [kind, count] : figures.byKind) kinds += " " + kind + " " + std::to_string(count);
    std::printf(
        "%d walks, %d steps, seed %u, %d failed, %d known, %d with a refused step (named so), %d through "
        "undo and redo, %d undoable commands that changed nothing, %zu rows; by project:%s: %.0f s\n",
        figures.walks, figures.steps, options.seed, figures.failed, figures.known, figures.refusedWalks,
        figures.undone, figures.noEntry, figures.rows.size(), kinds.c_str(),
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}

} // namespace
