#include "WalkPlan.h"

#include "core/CommandTable.h"

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <set>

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

vn::UndoClass ClassOf(const Recipe& recipe) {
    if (NoScriptLine(recipe.Command())) return vn::UndoClass::Undoable;
    const vn::CommandRow* row = vn::FindCommandRow(recipe.Command().Keyword());
    return row ? row->undo : vn::UndoClass::Undoable;
}

bool Undoable(const Recipe& recipe) {
    return ClassOf(recipe) == vn::UndoClass::Undoable;
}

void Add(Walk& walk, const Step& step, Compare compare = Compare::None, bool command = false) {
    walk.steps.push_back({step, compare, command, false, false});
}

void AddRecipe(Walk& walk, const Recipe& recipe, bool command = true) {
    for (std::size_t i = 0; i < recipe.steps.size(); ++i)
        Add(walk, recipe.steps[i], Compare::None, command && i + 1 == recipe.steps.size());
}

Step Typed(const std::string& line) {
    return Step{line, {}, {}};
}

class Planner {
public:
    Planner(const Recipes& recipes, const WalkPlanOptions& options)
        : recipes_(recipes), options_(options), random_(options.seed) {
        for (const Recipe& view : recipes.views)
            for (const Recipe& toggle : recipes.toggles) pairs_.push_back({&view, &toggle});
        std::shuffle(pairs_.begin(), pairs_.end(), random_);
        offset_ = random_() % 97;
        // Every kind's names: the recipes' sequences and first undo round walk
        // the day's project whatever kinds the run chose.
        for (const ProjectKind& kind : ProjectKindsFor(options.seed, 1.0, true))
            names_[kind.name] = NamesOf(kind);
    }

    std::vector<Walk> Plan() {
        std::vector<Walk> walks;
        std::size_t place = 0;
        for (const auto& [keyword, list] : recipes_.walks)
            for (std::size_t i = 0; i < list.size(); ++i, ++place) {
                const std::string name = list.size() > 1 ? keyword + "." + std::to_string(i + 1) : keyword;
                for (Kind kind : KindsFor(list[i], place)) walks.push_back(Sequence(list[i], name, kind));
                if (options_.rounds > 0 && Undoable(list[i]))
                    for (int round = 0; round < options_.rounds; ++round)
                        walks.push_back(
                            UndoInside(list[i], name, place + static_cast<std::size_t>(round), round));
            }
        PlanEdits(walks);
        PlanSurveySteps(walks);
        PlanSelectionAndUndos(walks);
        return walks;
    }

    // The walk a "known" or "refused" line's name gives ("ninsert/reprocess",
    // "erase+unerase", "open: th=99"), when the plan can make it.
    std::optional<Walk> Named(const std::string& start) {
        const std::size_t slash = start.find('/');
        if (slash == std::string::npos) return std::nullopt;
        std::string keyword = start.substr(0, slash);
        std::size_t index = 0;
        if (const std::size_t dot = keyword.find('.'); dot != std::string::npos) {
            index = static_cast<std::size_t>(std::stoi(keyword.substr(dot + 1))) - 1;
            keyword = keyword.substr(0, dot);
        }
        const auto list = recipes_.walks.find(keyword);
        if (list == recipes_.walks.end() || index >= list->second.size()) return std::nullopt;
        const std::string name = start.substr(0, slash);
        for (Kind kind : kKinds) {
            Walk walk = Sequence(list->second[index], name, kind);
            if (NamesWalk(start, walk.name)) return walk;
        }
        return std::nullopt;
    }

private:
    const ProjectNames& Names(const std::string& kind) { return names_.at(kind); }

    ProjectNames NamesOf(const ProjectKind& kind) const {
        ProjectNames names;
        names.station = "S1";
        if (!kind.site) {
            names.shot = recipes_.shot;
            names.breakline = recipes_.dayBreakline;
            names.shift = recipes_.dayShift;
            names.datum = recipes_.dayDatum;
            return names;
        }
        const vn::test::GeneratedSite& site = *kind.site;
        names.shot = *kind.shot;
        names.datum = site.datum;
        for (const auto& shot : site.survey.shots)
            if (!site.breaklines.empty() && shot.code == site.breaklines.front())
                names.breakline.push_back(Pick{shot.e, shot.n, 0, false});
        const auto [west, east] = std::minmax_element(site.survey.shots.begin(), site.survey.shots.end(),
                                                      [](const auto& a, const auto& b) { return a.e < b.e; });
        for (const auto* shot : {&*west, &*east}) {
            names.shift.push_back(Pick{shot->e, shot->n, 0, false});
            names.shift.push_back(Pick{shot->e + 100, shot->n + 100, 0, false});
        }
        return names;
    }

    Walk Sequence(const Recipe& recipe, const std::string& name, Kind kind) {
        Walk walk{name + "/" + KindName(kind), "day", {}, false};
        if (kind == Kind::Select) {
            const Recipe& selection = recipes_.selections[random_() % recipes_.selections.size()];
            for (const Step& step : selection.steps) Add(walk, step);
            walk.name = name + "/after " + selection.name;
        }
        AddRecipe(walk, recipe);
        switch (kind) {
        case Kind::Undo: {
            const auto [view, toggle] = pairs_[nextPair_++ % pairs_.size()];
            Add(walk, Typed("undo"), Compare::BeforeRecipe);
            for (const Step& step : view->steps) Add(walk, step, Compare::BeforeRecipe);
            for (const Step& step : toggle->steps) Add(walk, step);
            Add(walk, Typed("redo"), Compare::AfterRecipe);
            walk.name = name + "/undo " + view->name + " " + toggle->name + " redo";
            walk.throughUndo = true;
            break;
        }
        case Kind::Alone:
        case Kind::Select:
            break;
        case Kind::Reprocess:
            Add(walk, Typed("reprocess"), Compare::AfterRecipeRebuilt);
            break;
        case Kind::Comps:
            Add(walk, Typed("comps"));
            break;
        case Kind::Tri:
            Add(walk, Typed("tri"));
            break;
        case Kind::FullTri:
            Add(walk, Typed("toolfulltri"), Compare::SurfaceAfterRecipe);
            break;
        case Kind::Reopen:
            // Saved under a name of its own: a command may have left a project of no name.
            Add(walk, Typed("saveas Reopened.VN5"));
            Add(walk, Typed("open Reopened.VN5"), Compare::AfterRecipe);
            break;
        case Kind::Exports:
            for (const Recipe& out : recipes_.exports)
                for (const Step& step : out.steps) Add(walk, step, Compare::AfterRecipe);
            break;
        }
        return walk;
    }

    // [E, C, undo, redo] or [E, C, undo, D, redo], D of the undo classes in
    // turn: a look (a view or an export) keeps the redo; an edit or a command
    // that empties the undo list ends it, and the redo is then refused.
    Walk UndoInside(const Recipe& recipe, const std::string& name, std::size_t place, int round) {
        // The first round on the day's project; the others on the kinds in turn.
        const bool portable = recipe.Portable() && !recipes_.dayOnly.count(recipe.Command().Keyword());
        const std::string kind =
            round > 0 && portable ? options_.kinds[(place + offset_) % options_.kinds.size()] : "day";
        const ProjectNames& names = Names(kind);
        Walk walk{name + "/", kind, {}, true};
        for (const Step& step : vn::test::ParseRecipe(WithNames(kEarlierEdit, names))) Add(walk, step);
        walk.steps.back().earlierEdit = true;
        AddRecipe(walk, recipe);
        Add(walk, Typed("undo"), Compare::BeforeRecipe);
        const int between = static_cast<int>((place + offset_) % 4);
        const char* const kBetween[] = {"", "exportxyz between.xyz", kLaterEdit, "tri"};
        walk.name += between == 0 ? "undo redo" : std::string("undo ") + kBetweenNames[between] + " redo";
        if (between > 0)
            for (const Step& step : vn::test::ParseRecipe(WithNames(kBetween[between], names)))
                Add(walk, step, between == 1 ? Compare::BeforeRecipe : Compare::None);
        Add(walk, Typed("redo"), between <= 1 ? Compare::AfterRecipe : Compare::None);
        walk.steps.back().refusalExpected = between > 1;
        if (kind != "day") walk.name = kind + ": " + walk.name;
        return walk;
    }

    // The kinds a recipe may be walked in, turned by the recipe's place and the seed.
    std::vector<Kind> KindsFor(const Recipe& recipe, std::size_t place) {
        if (options_.rounds == 0) return {Kind::Alone};
        std::vector<Kind> kinds;
        for (Kind kind : kKinds)
            if (kind != Kind::Undo || Undoable(recipe)) kinds.push_back(kind);
        std::vector<Kind> chosen;
        for (int i = 0; i < options_.rounds && i < static_cast<int>(kinds.size()); ++i)
            chosen.push_back(kinds[(place + offset_ + static_cast<std::size_t>(i)) % kinds.size()]);
        return chosen;
    }

    std::string ValueOf(const Edit& edit) {
        if (edit.values.empty()) return "";
        return edit.values[(valueTurn_[edit.name]++ + options_.seed) % edit.values.size()];
    }

    static std::string Titled(const Edit& edit, const std::string& value) {
        return value.empty() ? edit.name : edit.name + "(" + value + ")";
    }

    // Every ordered pair of the edits of one shot on the day's project (the
    // second acting on the shot as the first left it), and each edit alone on
    // every other kind, each then triangulated afresh.
    void PlanEdits(std::vector<Walk>& walks) {
        if (std::count(options_.kinds.begin(), options_.kinds.end(), "day"))
            for (const Edit& first : recipes_.edits)
                for (const Edit& second : recipes_.edits) {
                    const std::string v1 = ValueOf(first), v2 = ValueOf(second);
                    Walk walk{Titled(first, v1) + "+" + Titled(second, v2), "day", {}, false};
                    ProjectNames names = Names("day");
                    AddRecipe(walk, first.For(names, v1), false);
                    names.shot = first.After(names.shot);
                    AddRecipe(walk, second.For(names, v2), false);
                    Add(walk, Typed("toolfulltri"), Compare::SurfaceAfterRecipe);
                    walk.steps[walk.steps.size() - 2].recipeCommand = true;
                    walks.push_back(walk);
                }
        // Each edit on the generated kinds in turn (on every kind with more
        // rounds), after the edit the recipes say it follows.
        std::vector<std::string> generated;
        for (const std::string& kind : options_.kinds)
            if (kind != "day") generated.push_back(kind);
        std::size_t turn = offset_;
        for (const Edit& edit : recipes_.edits)
            for (int round = 0; round < std::max(1, options_.rounds) && !generated.empty(); ++round) {
                if (NamesTheDay(edit.text)) break; // an edit at the day's places
                const std::string& kind = generated[turn++ % generated.size()];
                const std::string value = ValueOf(edit);
                ProjectNames names = Names(kind);
                Walk walk{kind + ": " + Titled(edit, value), kind, {}, false};
                if (const auto before = recipes_.editAfter.find(edit.name);
                    before != recipes_.editAfter.end())
                    for (const Edit& first : recipes_.edits)
                        if (first.name == before->second) {
                            AddRecipe(walk, first.For(names, ValueOf(first)), false);
                            names.shot = first.After(names.shot);
                            walk.name = kind + ": " + first.name + "+" + Titled(edit, value);
                        }
                AddRecipe(walk, edit.For(names, value));
                Add(walk, Typed("toolfulltri"), Compare::SurfaceAfterRecipe);
                walks.push_back(walk);
            }
    }

    // Each step over the whole survey, each of its values, on the kinds in turn.
    void PlanSurveySteps(std::vector<Walk>& walks) {
        std::size_t turn = offset_;
        for (const Edit& step : recipes_.surveySteps) {
            const std::vector<std::string> values =
                step.values.empty() ? std::vector<std::string>{""} : step.values;
            for (const std::string& value : values)
                for (int round = 0; round < std::max(1, options_.rounds); ++round) {
                    const std::string& kind = options_.kinds[turn++ % options_.kinds.size()];
                    const ProjectNames& names = Names(kind);
                    if (step.text.find("BREAKLINE") != std::string::npos && names.breakline.empty()) continue;
                    if (step.text.find("free.") != std::string::npos && kind == "day")
                        continue; // a generated site's
                    Walk walk{kind + ": " + Titled(step, value), kind, {}, false};
                    AddRecipe(walk, step.For(names, value));
                    Add(walk, Typed("toolfulltri"), Compare::SurfaceAfterRecipe);
                    walks.push_back(walk);
                }
        }
    }

    // The edit's steps, its last one expected to make the undo entry an undo takes back.
    void AddEdit(Walk& walk, const Edit& edit, const ProjectNames& names, const std::string& value,
                 bool command) {
        AddRecipe(walk, edit.For(names, value), command);
        walk.steps.back().entryExpected = true;
    }

    // The selection, two undos and a model made between, on every project
    // kind in turn:
    // - [C, S, undo, exports]: an edit C, a selection S (the screen, a find, a
    //   window), the last step undone; the undo gives back the selection before
    //   its command (the walker holds the program's selection and the exports
    //   to the user's own);
    // - [C, D, undo, undo, redo, redo]: two edits of the shot undone one by one
    //   and redone; the second redo has nothing to redo (the second undo
    //   dropped the first one's entry);
    // - [tooldeltri, C, M, undo, toolfulltri]: a command M that makes the model
    //   where there is none (a volume, the triangles shown, a triangulation)
    //   after the edit, then an undo; the model in use is then the one a full
    //   triangulation makes of the survey.
    void PlanSelectionAndUndos(std::vector<Walk>& walks) {
        std::vector<const Edit*> edits, keeping, later;
        for (const Edit& edit : recipes_.edits) {
            if (NamesTheDay(edit.text) || recipes_.editAfter.count(edit.name)) continue;
            edits.push_back(&edit);
            if (edit.name != "erase") keeping.push_back(&edit); // the shot stays for a second edit
            if (std::find(std::begin(kLaterEdits), std::end(kLaterEdits), edit.name) != std::end(kLaterEdits))
                later.push_back(&edit);
        }
        if (edits.empty() || later.empty()) return;
        std::size_t turn = offset_;
        for (const std::string& kind : options_.kinds)
            for (int round = 0; round < std::max(1, options_.rounds); ++round, ++turn) {
                const std::string prefix = kind == "day" ? "" : kind + ": ";
                walks.push_back(SelectionWalk(kind, prefix, *edits[turn % edits.size()], turn));
                const Edit& first = *keeping[turn % keeping.size()];
                std::size_t second = (turn + 1) % later.size();
                if (later[second]->name == first.name) second = (second + 1) % later.size();
                walks.push_back(TwoUndosWalk(kind, prefix, first, *later[second]));
                walks.push_back(ModelBetweenWalk(kind, prefix, *edits[(turn + 2) % edits.size()], turn));
            }
    }

    Walk SelectionWalk(const std::string& kind, const std::string& prefix, const Edit& edit,
                       std::size_t turn) {
        const ProjectNames& names = Names(kind);
        const std::string value = ValueOf(edit);
        const char* selection = kSelections[turn % std::size(kSelections)];
        // A find reads a renamed point's id that starts with a letter as a code: the screen instead.
        if (edit.name == "rename" && std::string(selection).rfind("find", 0) == 0) selection = kSelections[0];
        Walk walk{prefix + Titled(edit, value) + " then " + selection + ", undo, exports", kind, {}, true};
        AddEdit(walk, edit, names, value, true);
        for (const Step& step : vn::test::ParseRecipe(WithNames(selection, names))) Add(walk, step);
        // A selection command that chose another selection is a step of its
        // own ("sels", "select"): the undo takes it back, else the edit; a find
        // goes with the edit.
        Add(walk, Typed("undo"), Compare::BeforeUndone);
        for (const Recipe& out : recipes_.exports)
            for (const Step& step : out.steps) Add(walk, step);
        return walk;
    }

    Walk TwoUndosWalk(const std::string& kind, const std::string& prefix, const Edit& first,
                      const Edit& second) {
        ProjectNames names = Names(kind);
        const std::string v1 = ValueOf(first), v2 = ValueOf(second);
        Walk walk{
            prefix + Titled(first, v1) + "+" + Titled(second, v2) + ", undo undo redo redo", kind, {}, true};
        AddEdit(walk, first, names, v1, true);
        names.shot = first.After(names.shot);
        AddEdit(walk, second, names, v2, false);
        Add(walk, Typed("undo"), Compare::BeforeUndone);
        Add(walk, Typed("undo"), Compare::BeforeUndone);
        Add(walk, Typed("redo"), Compare::AfterRedone);
        Add(walk, Typed("redo"));
        walk.steps.back().refusalExpected = true; // the second undo dropped the second edit's entry
        return walk;
    }

    Walk ModelBetweenWalk(const std::string& kind, const std::string& prefix, const Edit& edit,
                          std::size_t turn) {
        const ProjectNames& names = Names(kind);
        const std::string value = ValueOf(edit);
        const char* maker = kModelMakers[turn % std::size(kModelMakers)];
        Walk walk{
            prefix + "tooldeltri, " + Titled(edit, value) + " then " + maker + ", undo", kind, {}, true};
        Add(walk, Typed("tooldeltri"));
        AddEdit(walk, edit, names, value, true);
        for (const Step& step : vn::test::ParseRecipe(WithNames(maker, names))) Add(walk, step);
        Add(walk, Typed("undo"), Compare::BeforeUndone);
        // A triangulation empties the undo list: its undo has nothing to take back.
        walk.steps.back().refusalExpected = std::string(maker) == "tri";
        Add(walk, Typed("toolfulltri"), Compare::SurfaceBeforeStep);
        return walk;
    }

    static constexpr const char* kSelections[] = {"sels", "find SHOT", "select ALL"};
    // Edits that keep the shot and select nothing of their own: the second of two edits.
    static constexpr const char* kLaterEdits[] = {"th", "code", "nodtm", "rename"};
    static constexpr const char* kModelMakers[] = {"vol DATUM", "tooltri ; tooltri", "tri"};
    static constexpr const char* kEarlierEdit = "surveypt << GS @ FREE";
    static constexpr const char* kLaterEdit = "select JUSTWINDOW WINDOW ; rclick Adjust Level << +0.010";
    static constexpr const char* kBetweenNames[] = {"", "exportxyz", "Adjust Level", "tri"};

    const Recipes& recipes_;
    const WalkPlanOptions& options_;
    std::mt19937 random_;
    std::vector<std::pair<const Recipe*, const Recipe*>> pairs_;
    std::size_t nextPair_ = 0, offset_ = 0;
    std::map<std::string, ProjectNames> names_;
    std::map<std::string, std::size_t> valueTurn_;
};

// The share of a walk: the day's walks in turn, a generated kind's all in one.
int ShareOf(const Walk& walk, std::size_t index, const WalkPlanOptions& options) {
    if (walk.kind == "day") return static_cast<int>(index % static_cast<std::size_t>(options.shards));
    const auto at = std::find(options.kinds.begin(), options.kinds.end(), walk.kind);
    return static_cast<int>(static_cast<std::size_t>(at - options.kinds.begin()) %
                            static_cast<std::size_t>(options.shards));
}

std::vector<Walk> AllWalks(const Recipes& recipes, const WalkPlanOptions& options) {
    Planner planner(recipes, options);
    std::vector<Walk> walks = planner.Plan();
    // The walks the known and refused lines name, whatever the seed chose.
    for (const auto* lines : {&recipes.known, &recipes.refusals})
        for (const auto& line : *lines) {
            const std::string& start = line.first;
            const bool planned = std::any_of(walks.begin(), walks.end(),
                                             [&](const Walk& walk) { return NamesWalk(start, walk.name); });
            if (!planned)
                if (std::optional<Walk> named = planner.Named(start)) walks.push_back(*named);
        }
    return walks;
}

} // namespace

std::vector<Walk> PlanWalks(const Recipes& recipes, const WalkPlanOptions& options) {
    std::vector<Walk> walks = AllWalks(recipes, options);
    if (options.shards <= 1) return walks;
    std::vector<Walk> share;
    for (std::size_t i = 0; i < walks.size(); ++i)
        if (ShareOf(walks[i], i, options) == options.shard) share.push_back(walks[i]);
    return share;
}

std::vector<std::string> LinesNamingNoWalk(const Recipes& recipes, const WalkPlanOptions& options) {
    WalkPlanOptions all = options;
    all.shards = 1;
    const std::vector<Walk> walks = AllWalks(recipes, all);
    std::vector<std::string> unnamed;
    for (const auto* lines : {&recipes.known, &recipes.refusals})
        for (const auto& [name, why] : *lines)
            if (const std::string& start = name;
                std::none_of(walks.begin(), walks.end(),
                             [&](const Walk& walk) { return NamesWalk(start, walk.name); }))
                unnamed.push_back(start);
    return unnamed;
}

} // namespace vn::walks
