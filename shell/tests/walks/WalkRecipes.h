#pragma once
// The walks' recipes (testdata/walks/recipes): what each row of the command
// table needs to run on the day's project, the rows not walked with the
// reason, and the groups the generated sequences draw from (view commands,
// display toggles, selection commands, exports, edits of one shot).
//
// A recipe is one or more steps, the last the command walked, those before it
// its scene. A step is a command line, its answers after "<<" and its picks
// after "@", each list split by "|":
//     surveypt << GS @ 5092,8019.7,43.78
// "unchecked KEYWORD: PART, PART: REASON" names the parts of the check a
// command puts out of reach by its purpose.
// Three steps are no command: "properties ID NEWID", the Survey Properties
// pane's Point ID box of point ID typed as NEWID and left; "gridclick ID",
// the point's row of the feature grid clicked (made current and selected);
// "rawclick ID", its shot's row of the raw grid clicked (the row a raw-grid
// edit such as "gridedit" works on).
#include <map>
#include <string>
#include <vector>

namespace vn::walks {

struct Pick {
    double x = 0, y = 0, z = 0;
    bool hasZ = false;
};

struct Step {
    std::string line;
    std::vector<std::string> answers;
    std::vector<Pick> picks;
    // A step that is no command line: the pane edit "properties ID NEWID" or
    // the click "gridclick ID" on a point's row of the feature grid, or
    // "rawclick ID" on its shot's row of the raw grid.
    bool NoScriptLine() const {
        return line.rfind("properties ", 0) == 0 || line.rfind("gridclick ", 0) == 0 ||
               line.rfind("rawclick ", 0) == 0;
    }
    std::string Keyword() const { return line.substr(0, line.find(' ')); }
};

struct Recipe {
    std::string name; // the keyword of its row (or the group entry's name)
    std::vector<Step> steps;
    const Step& Command() const { return steps.back(); }
};

// The shot the edits of one shot act on: its id and plan place. An edit's
// steps name it by SHOT (its id), XY ("x,y") and WINDOW (a window round it,
// as "select JUSTWINDOW" takes it); an edit that renames, moves or places a
// shot says what it acts on afterwards ("=> ID at X,Y").
struct Shot {
    std::string id;
    double x = 0, y = 0;
};

struct Edit {
    std::string name, text; // the steps as written, with the shot's names
    std::string leaves;     // "ID at X,Y" as written; empty: the shot stays as it was
    Recipe For(const Shot& shot) const;
    // The shot the next edit acts on.
    Shot After(const Shot& shot) const;
};

struct Recipes {
    std::map<std::string, std::vector<Recipe>> walks; // by keyword
    std::map<std::string, std::string> skips;         // keyword -> why it is not walked
    std::vector<Recipe> views, toggles, selections, exports;
    std::vector<Edit> edits;
    Shot shot; // the shot the edits act on
    // The start of a walk's name ("roads.1/undo") -> the fault it fails by.
    std::map<std::string, std::string> known;
    // A command after which a part of the check no longer holds by the
    // command's own purpose (an explode of the whole drawing asked for): the
    // part ("drawing", "symbols") left unchecked for the rest of the walk.
    std::map<std::string, std::vector<std::string>> unchecked;
    std::vector<std::string> errors; // lines that could not be read
    // The known fault a walk's name starts with, or null.
    const std::string* KnownFault(const std::string& walk) const;
};

Step ParseStep(const std::string& text);
Recipes ParseRecipes(const std::string& text);
Recipes ReadRecipes(const std::string& path);

// A step as a script would hold it: the line, its answers and picks.
std::string PickText(const Pick& pick);

} // namespace vn::walks
