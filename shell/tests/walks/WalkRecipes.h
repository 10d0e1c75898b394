#pragma once
// The walks' recipes (testdata/walks/recipes): what each row of the command
// table needs to run on a project, the rows not walked with the reason, the
// groups the generated sequences draw from (view commands, display toggles,
// selection commands, exports, edits of one shot, steps over the whole
// survey), the values the edits take in turn, and the walks that are refused
// by their purpose or fail by a fault not yet mended.
//
// A recipe is one or more steps in the tests' one recipe form
// (testsupport/RecipeSteps.h), the last the command walked, those before it
// its scene:
//     surveypt << GS @ 5092,8019.7,43.78
// Some steps are no command: "properties ID NEWID", the Survey Properties
// pane's Point ID box of point ID typed as NEWID and left; "gridclick ID",
// the point's row of the feature grid clicked (made current and selected);
// "rawclick ID", its shot's row of the raw grid clicked (the row a raw-grid
// edit such as "gridedit" works on); "movestation ID DE,DN,DZ", the project's
// station file written again as "moved.stn" with the station moved ("*":
// every station of the file, the site's control moved as a whole).
#include "testsupport/RecipeSteps.h"

#include <map>
#include <string>
#include <vector>

namespace vn::walks {

using Pick = vn::test::RecipePick;
using Step = vn::test::RecipeStep;
using vn::test::PickText;

// Whether the step is one of the no-command steps above.
bool NoScriptLine(const Step& step);

struct Recipe {
    std::string name; // the keyword of its row (or the group entry's name)
    std::vector<Step> steps;
    const Step& Command() const { return steps.back(); }
    // Whether the recipe acts on any project: none of its steps holds a pick
    // or names a point or place of the day's project (a number of four
    // digits or more). Other recipes are walked on the day's project only.
    bool Portable() const;
};

// What a project gives the recipes' names: the shot the edits of one shot
// act on (SHOT its id, XY its place, WINDOW a window round it, as "select
// JUSTWINDOW" takes it, NEAR a place 2 m north-east of it, FREE a place 3 m
// east of it at the datum, with its level), the picks of its first
// breakline's points (BREAKLINE), two pairs of picks moving the survey 100 m
// east and north (SHIFT, as "transform" takes them), its first station
// (STATION) and a level through its middle (DATUM).
struct Shot {
    std::string id;
    double x = 0, y = 0;
};
struct ProjectNames {
    Shot shot;
    std::vector<Pick> breakline;
    std::vector<Pick> shift;
    std::string station;
    double datum = 0;
};
std::string WithNames(const std::string& text, const ProjectNames& names);
// Whether a text names a point or place of the day's project: a number of
// four digits or more standing alone.
bool NamesTheDay(const std::string& text);

// An edit of one shot or a step over the whole survey, as written: its steps
// with the project's names and, where it takes one, VALUE; an edit that
// renames, moves or places the shot says what it acts on afterwards ("=> ID
// at X,Y").
struct Edit {
    std::string name, text;
    std::string leaves;              // "ID at X,Y" as written; empty: the shot stays as it was
    std::vector<std::string> values; // the values VALUE takes in turn (none: no VALUE)
    Recipe For(const ProjectNames& names, const std::string& value = "") const;
    // The shot the next edit acts on.
    Shot After(const Shot& shot) const;
};

struct Recipes {
    std::map<std::string, std::vector<Recipe>> walks; // by keyword
    std::map<std::string, std::string> skips;         // keyword -> why it is not walked
    // Rows whose recipes act on what the day's project alone holds (its
    // strings by name, its drawing's polylines): walked on the day's only.
    std::map<std::string, std::string> dayOnly; // keyword -> why
    std::vector<Recipe> views, toggles, selections, exports;
    std::vector<Edit> edits;       // edits of one shot, walked in pairs
    std::vector<Edit> surveySteps; // steps over the whole survey, walked on every project
    // The edit an edit follows when walked alone ("unerase" after "erase").
    std::map<std::string, std::string> editAfter;
    Shot shot; // the day's shot the edits act on
    // The day's names the recipes' "name" lines give: BREAKLINE, SHIFT, DATUM.
    std::vector<Pick> dayBreakline, dayShift;
    double dayDatum = 0;
    // The start of a walk's name ("roads.1/undo") -> the fault it fails by.
    std::map<std::string, std::string> known;
    // The start of a walk's name -> why a step of it is refused: the work
    // asked is wrong there, or needs what the project or a fresh installation
    // does not have. Any other walk fails at a refused step.
    std::map<std::string, std::string> refusals;
    // A command after which a part of the check no longer holds by the
    // command's own purpose (an explode of the whole drawing asked for): the
    // part ("drawing", "symbols") left unchecked for the rest of the walk.
    std::map<std::string, std::vector<std::string>> unchecked;
    std::vector<std::string> errors; // lines that could not be read
    // The known fault a walk's name starts with, or null.
    const std::string* KnownFault(const std::string& walk) const;
    // Why a step of a walk of the name may be refused, or null.
    const std::string* Refusal(const std::string& walk) const;
    // Whether the known or refused line naming the walk names it by a
    // pattern ("*"): it may name walks that pass, or refuse nothing.
    bool KnownByPattern(const std::string& walk) const;
    bool RefusalByPattern(const std::string& walk) const;
};

// Whether a walk's name starts with the start as a whole word, "*" in it
// standing for any text: "erase" names "erase/undo" and "erase.2/reopen",
// never "eraseall/undo"; "*th(99)" names "th(99)+erase", "erase+th(99)" and
// "open: th(99)". A start that names no project kind names the walk on every
// kind: "1cir/*" names "traverse: 1cir/undo redo" too.
bool NamesWalk(const std::string& start, const std::string& walk);

Recipe ParseRecipe(const std::string& name, const std::string& steps);
Recipes ParseRecipes(const std::string& text);
Recipes ReadRecipes(const std::string& path);

} // namespace vn::walks
