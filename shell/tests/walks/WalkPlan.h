#pragma once
// The walks generated from the command table and the recipes: every row's
// recipe alone, then, chosen by a seed, each recipe in the sequences that
// should leave the project as the recipe alone left it or that must keep it
// consistent: [C, undo, V, T, redo] for a view command V and a display toggle
// T (the pairs taken in turn, so a run covers every pair), [S, C] for a
// selection command S, [C, reprocess], [C, comps], [C, tri], [C, toolfulltri],
// [C, save, reopen], [C, every export]; and every ordered pair of the edits of
// one shot, followed by a full triangulation.
#include "WalkRecipes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vn::walks {

// How the project after a step is compared.
enum class Compare {
    None,         // the check alone
    BeforeRecipe, // with the project before the recipe's command (an undo)
    AfterRecipe,  // with the project the recipe's command left
    // The same but for the points' surface-model marks and the erased points:
    // the feature tree built again from the codes gives each point its
    // feature's, and holds the live shots only (a reprocess)
    AfterRecipeRebuilt,
    SurfaceAfterRecipe, // the recipe's points and drawing; the surface may only gain shots placed since
};

struct WalkStep {
    Step step;
    Compare compare = Compare::None;
    bool recipeCommand = false; // the recipe's command: the project before it and after it are kept
};

struct Walk {
    std::string name; // "rclick.2/reopen", "erase+unerase"
    std::vector<WalkStep> steps;
    bool userSelection = false; // a selection command is among the steps
};

struct WalkPlanOptions {
    std::uint32_t seed = 1;
    int rounds = 1;            // sequences a recipe is walked in (0: the recipes alone)
    int shard = 0, shards = 1; // this run's share of the walks
};

// Every walk of the plan, in order; the shard's share when there are several.
std::vector<Walk> PlanWalks(const Recipes& recipes, const WalkPlanOptions& options);

} // namespace vn::walks
