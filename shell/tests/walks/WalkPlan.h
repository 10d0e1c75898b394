#pragma once
// The walks generated from the command table and the recipes, chosen by a
// seed:
// - every row's recipe in the sequences that should leave the project as the
//   recipe alone left it or that must keep it consistent: [C, undo, V, T,
//   redo] for a view command V and a display toggle T (the pairs taken in
//   turn, so a run covers every pair), [S, C] for a selection command S,
//   [C, reprocess], [C, comps], [C, tri], [C, toolfulltri], [C, save, reopen],
//   [C, every export];
// - every undoable row through its undo and redo after an earlier edit E that
//   must stay undoable: [E, C, undo, redo] and [E, C, undo, D, redo] for a
//   command D of each undo class in turn (a view or an export, an edit, a
//   triangulation that empties the undo list), on the project kinds in turn
//   where the recipe acts on any project;
// - every ordered pair of the edits of one shot on the day's project, and each
//   edit on every generated project, followed by a full triangulation, the
//   edits that take a value taking the values in turn;
// - every step over the whole survey (a station moved and the survey computed
//   again, a breakline cleared or set after the surface, a transformation) on
//   the project kinds in turn;
// - and every walk a "known" or "refused" line names, whatever the seed.
#include "ProjectKinds.h"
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
    SurfaceBeforeStep,  // the same against the project before this step (a full triangulation)
    BeforeUndone,       // with the project before the step whose entry the undo took back
    AfterRedone,        // with the project after the step whose entry the redo gave back
};

struct WalkStep {
    Step step;
    Compare compare = Compare::None;
    bool recipeCommand = false;   // the recipe's command: the project before it and after it are kept
    bool earlierEdit = false;     // the edit whose undo entry must outlast the recipe's command
    bool refusalExpected = false; // a redo after a command that ended the redo: refused
    bool entryExpected = false;   // an undo follows: the walk ends when the step left no entry
};

struct Walk {
    std::string name;         // "rclick.2/reopen", "erase+unerase", "open: level=+1"
    std::string kind = "day"; // the project kind it starts from
    std::vector<WalkStep> steps;
    bool throughUndo = false; // an undo and a redo of the recipe's command are among the steps
};

struct WalkPlanOptions {
    std::uint32_t seed = 1;
    int rounds = 1;                           // sequences a recipe is walked in (0: the recipes alone)
    int shard = 0, shards = 1;                // this run's share of the walks
    std::vector<std::string> kinds = {"day"}; // the project kinds walked
};

// Every walk of the plan, in order; the shard's share when there are several
// (a generated kind's walks all in one share, so that each share makes only
// the projects it walks).
std::vector<Walk> PlanWalks(const Recipes& recipes, const WalkPlanOptions& options);

// The names of the walks a "known" or "refused" line names that the plan of
// all shares holds none of (each line must name a walk that runs).
std::vector<std::string> LinesNamingNoWalk(const Recipes& recipes, const WalkPlanOptions& options);

} // namespace vn::walks
