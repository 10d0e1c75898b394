#include "WalkPlan.h"

#include "core/CommandTable.h"

#include <algorithm>
#include <random>

namespace vn::walks {

namespace {

// The sequences a recipe is walked in; each starts with the recipe, so the
// recipe alone is checked in every one.
enum class Kind { Alone, Undo, Select, Reprocess, Comps, Tri, FullTri, Reopen, Exports };
constexpr Kind kKinds[] = {Kind::Undo, Kind::Select,  Kind::Reprocess, Kind::Comps,
                           Kind::Tri,  Kind::FullTri, Kind::Reopen,    Kind::Exports};

const char* KindName(Kind kind) {
    switch (kind) {
    case Kind::Alone:
        return "alone";
    case Kind::Undo:
        return "undo";
    case Kind::Select:
        return "select";
    case Kind::Reprocess:
        return "reprocess";
    case Kind::Comps:
        return "comps";
    case Kind::Tri:
        return "tri";
    case Kind::FullTri:
        return "toolfulltri";
    case Kind::Reopen:
        return "reopen";
    case Kind::Exports:
        return "exports";
    }
    return "";
}

bool Undoable(const Recipe& recipe) {
    const vn::CommandRow* row = vn::FindCommandRow(recipe.Command().Keyword());
    return recipe.Command().NoScriptLine() || (row && row->undo == vn::UndoClass::Undoable);
}

void Add(Walk& walk, const Step& step, Compare compare = Compare::None, bool command = false) {
    walk.steps.push_back({step, compare, command});
}

void AddRecipe(Walk& walk, const Recipe& recipe) {
    for (std::size_t i = 0; i < recipe.steps.size(); ++i)
        Add(walk, recipe.steps[i], Compare::None, i + 1 == recipe.steps.size());
}

class Planner {
public:
    Planner(const Recipes& recipes, std::uint32_t seed) : recipes_(recipes), random_(seed) {
        for (const Recipe& view : recipes.views)
            for (const Recipe& toggle : recipes.toggles) pairs_.push_back({&view, &toggle});
        std::shuffle(pairs_.begin(), pairs_.end(), random_);
    }

    Walk Sequence(const Recipe& recipe, const std::string& name, Kind kind) {
        Walk walk{name + "/" + KindName(kind), {}, false};
        if (kind == Kind::Select) {
            const Recipe& selection = Pick(recipes_.selections);
            for (const Step& step : selection.steps) Add(walk, step);
            walk.userSelection = true;
            walk.name = name + "/after " + selection.name;
        }
        AddRecipe(walk, recipe);
        switch (kind) {
        case Kind::Undo: {
            const auto [view, toggle] = pairs_[nextPair_++ % pairs_.size()];
            Add(walk, Step{"undo", {}, {}}, Compare::BeforeRecipe);
            for (const Step& step : view->steps) Add(walk, step, Compare::BeforeRecipe);
            for (const Step& step : toggle->steps) Add(walk, step);
            Add(walk, Step{"redo", {}, {}}, Compare::AfterRecipe);
            walk.name = name + "/undo " + view->name + " " + toggle->name + " redo";
            break;
        }
        case Kind::Alone:
        case Kind::Select:
            break;
        case Kind::Reprocess:
            Add(walk, Step{"reprocess", {}, {}}, Compare::AfterRecipeRebuilt);
            break;
        case Kind::Comps:
            Add(walk, Step{"comps", {}, {}});
            break;
        case Kind::Tri:
            Add(walk, Step{"tri", {}, {}});
            break;
        case Kind::FullTri:
            Add(walk, Step{"toolfulltri", {}, {}}, Compare::SurfaceAfterRecipe);
            break;
        case Kind::Reopen:
            // Saved under a name of its own: a command may have left a project of no name.
            Add(walk, Step{"saveas Reopened.VN5", {}, {}});
            Add(walk, Step{"open Reopened.VN5", {}, {}}, Compare::AfterRecipe);
            break;
        case Kind::Exports:
            for (const Recipe& out : recipes_.exports)
                for (const Step& step : out.steps) Add(walk, step, Compare::AfterRecipe);
            break;
        }
        return walk;
    }

    // The kinds a recipe may be walked in, turned by the recipe's place and the seed.
    std::vector<Kind> KindsFor(const Recipe& recipe, std::size_t place, int rounds) {
        std::vector<Kind> kinds;
        for (Kind kind : kKinds)
            if (kind != Kind::Undo || Undoable(recipe)) kinds.push_back(kind);
        std::vector<Kind> chosen;
        if (rounds == 0) return {Kind::Alone};
        const std::size_t start = place + offset_;
        for (int i = 0; i < rounds && i < static_cast<int>(kinds.size()); ++i)
            chosen.push_back(kinds[(start + static_cast<std::size_t>(i)) % kinds.size()]);
        return chosen;
    }

    std::size_t Offset() {
        if (!offsetSet_) offset_ = random_() % 97, offsetSet_ = true;
        return offset_;
    }

private:
    const Recipe& Pick(const std::vector<Recipe>& from) { return from[random_() % from.size()]; }

    const Recipes& recipes_;
    std::mt19937 random_;
    std::vector<std::pair<const Recipe*, const Recipe*>> pairs_;
    std::size_t nextPair_ = 0, offset_ = 0;
    bool offsetSet_ = false;
};

} // namespace

std::vector<Walk> PlanWalks(const Recipes& recipes, const WalkPlanOptions& options) {
    Planner planner(recipes, options.seed);
    planner.Offset();
    std::vector<Walk> walks;
    std::size_t place = 0;
    for (const auto& [keyword, list] : recipes.walks)
        for (std::size_t i = 0; i < list.size(); ++i, ++place) {
            const std::string name = list.size() > 1 ? keyword + "." + std::to_string(i + 1) : keyword;
            for (Kind kind : planner.KindsFor(list[i], place, options.rounds))
                walks.push_back(planner.Sequence(list[i], name, kind));
        }
    // Every ordered pair of the edits of one shot (the second acting on the
    // shot as the first left it), then a full triangulation.
    for (const Edit& first : recipes.edits)
        for (const Edit& second : recipes.edits) {
            Walk walk{first.name + "+" + second.name, {}, false};
            AddRecipe(walk, first.For(recipes.shot));
            AddRecipe(walk, second.For(first.After(recipes.shot)));
            Add(walk, Step{"toolfulltri", {}, {}}, Compare::SurfaceAfterRecipe);
            walks.push_back(walk);
        }
    if (options.shards <= 1) return walks;
    std::vector<Walk> share;
    for (std::size_t i = 0; i < walks.size(); ++i)
        if (static_cast<int>(i % static_cast<std::size_t>(options.shards)) == options.shard)
            share.push_back(walks[i]);
    return share;
}

} // namespace vn::walks
