// The walks over the command table on the day's project, and the recipes'
// coverage of the table. The run is chosen by the environment:
// VN_WALK_SEED (default 1), VN_WALK_ROUNDS (sequences per recipe, default 1;
// 0 walks each recipe alone), VN_WALK_SHARD ("2/3": the second of three
// shares), VN_WALK_ONLY (the walks whose name holds one of the texts, "," between them).
#include "WalkRecipes.h"
#include "Walker.h"
#include "core/CommandTable.h"
#include "testsupport/HeadlessRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

WalkPlanOptions OptionsFromEnvironment() {
    WalkPlanOptions options;
    options.seed = static_cast<std::uint32_t>(EnvNumber("VN_WALK_SEED", 1));
    options.rounds = EnvNumber("VN_WALK_ROUNDS", 1);
    if (const char* shard = std::getenv("VN_WALK_SHARD"); shard && *shard) {
        std::sscanf(shard, "%d/%d", &options.shard, &options.shards);
        options.shard -= 1;
    }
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
            EXPECT_EQ(recipe.Command().NoScriptLine() ? keyword : recipe.Command().Keyword(), keyword)
                << "the last step of a recipe of " << keyword << " runs another command";
    }
    for (const auto& [keyword, why] : recipes.skips)
        EXPECT_TRUE(rows.count(keyword)) << keyword << ": skipped, but no row of the command table";
    for (const auto* group : {&recipes.views, &recipes.toggles, &recipes.selections, &recipes.exports})
        EXPECT_FALSE(group->empty()) << "a group of the sequences is empty";
}

// The edits of one shot name it by SHOT, XY and WINDOW: each expands to the
// shot's id, place and window, never inside a keyword ("select JUSTWINDOW
// WINDOW" keeps its keyword), so that every edit's steps act on the shot.
TEST(WalkRecipes, TheEditsOfOneShotNameItsIdPlaceAndWindow) {
    const Shot shot{"1039", 5054.999, 8034.998};
    struct Case {
        const char* edit;
        std::vector<std::string> lines;
    } cases[] = {
        {"select JUSTWINDOW WINDOW ; rclick Erase",
         {"select JUSTWINDOW 5054.899,8034.898,-1000,5055.099,8035.098,1000", "rclick Erase"}},
        {"properties SHOT TSHOT", {"properties 1039 T1039"}},
        {"nodtm @ XY", {"nodtm"}},
        {"find SHOT ; gridedit 4 << GS", {"find 1039", "gridedit 4"}},
    };
    for (const Case& c : cases) {
        const Recipe recipe = Edit{"e", c.edit, ""}.For(shot);
        std::vector<std::string> lines;
        for (const Step& step : recipe.steps) lines.push_back(step.line);
        EXPECT_EQ(lines, c.lines) << c.edit;
    }
    const Recipe picked = Edit{"e", "nodtm @ XY", ""}.For(shot);
    ASSERT_EQ(picked.steps[0].picks.size(), 1u);
    EXPECT_EQ(PickText(picked.steps[0].picks[0]), "5054.999,8034.998");
}

TEST(Walks, EveryWalkLeavesAConsistentProject) {
    const WalkPlanOptions options = OptionsFromEnvironment();
    std::vector<Walk> walks = PlanWalks(TheRecipes(), options);
    if (const char* only = std::getenv("VN_WALK_ONLY"); only && *only) {
        std::vector<std::string> wanted;
        for (std::string text = only; !text.empty();) {
            const std::size_t comma = text.find(',');
            wanted.push_back(text.substr(0, comma));
            text = comma == std::string::npos ? "" : text.substr(comma + 1);
        }
        std::erase_if(walks, [&](const Walk& walk) {
            return std::none_of(wanted.begin(), wanted.end(), [&](const std::string& part) {
                return walk.name.find(part) != std::string::npos;
            });
        });
    }
    Walker walker(&TheRecipes());
    ASSERT_EQ(walker.StartError(), "");
    const auto started = std::chrono::steady_clock::now();
    int failed = 0, known = 0, steps = 0;
    for (const Walk& walk : walks) {
        const WalkResult result = walker.RunWalk(walk);
        steps += static_cast<int>(walk.steps.size());
        std::string refused;
        for (const std::string& line : result.refused) refused += (refused.empty() ? "" : "; ") + line;
        std::printf("walk %-60s %s %.2f s%s\n", walk.name.c_str(), result.problems.empty() ? "ok" : "FAIL",
                    result.seconds, refused.empty() ? "" : (" (refused: " + refused + ")").c_str());
        const std::string* why = TheRecipes().KnownFault(walk.name);
        if (result.problems.empty()) {
            if (why)
                std::printf("walk %s passes though known to fail (%s): take its known line out\n",
                            walk.name.c_str(), why->c_str());
            continue;
        }
        std::string text =
            "walk " + walk.name + " (seed " + std::to_string(options.seed) + "): " +
            (result.failedStep < 0
                 ? std::string("before its first step")
                 : "after step " + std::to_string(result.failedStep + 1) + " \"" +
                       walk.steps[static_cast<std::size_t>(result.failedStep)].step.line + "\"") +
            ":\n";
        for (const std::string& problem : result.problems) text += "    " + problem + "\n";
        text += Walker::Reproduction(walk, result.failedStep);
        if (why) {
            ++known;
            std::printf("known (%s):\n%s", why->c_str(), text.c_str());
            continue;
        }
        ++failed;
        ADD_FAILURE() << text;
    }
    std::printf("%zu walks, %d steps, seed %u, %d failed, %d known: %.0f s\n", walks.size(), steps,
                options.seed, failed, known,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}

} // namespace
