/*
 * Turns the line-based recipe text into a Recipes value and resolves its parts for a given
 * project. ParseRecipes splits a line into kind, name and body, hands the longer cases to the Add
 * helpers, and gathers bad lines in errors instead of stopping. Recipes and edits may hold place
 * words such as WINDOW or SHOT; WithNames swaps in the values of one project, and Edit::For and
 * Edit::After build on it. The "known" and "refused" lines are looked up by walk name through
 * NamesWalk, which accepts a leading part of the name, "*" patterns, and names without their
 * project kind.
 */
#include "WalkRecipes.h"

#include "platform/cadengine/DrawingFiles.h"
#include "platform/profile/FileContents.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string_view>

namespace vn::walks {

namespace {

using vn::test::SplitRecipeText;
using vn::test::TrimRecipeText;

// "x,y" in the recipe form's reading of a pick, without a level.
bool ReadPlace(const std::string& text, double& x, double& y) {
    vn::test::RecipePick pick;
    if (!vn::test::ReadRecipePick(text, pick) || pick.hasZ) return false;
    x = pick.x, y = pick.y;
    return true;
}

// Three decimals, so 2.0014 becomes "2.001"; the coordinates and the level that WithNames writes
// go through here.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

bool WordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The name replaced where it stands as a word of its own: "WINDOW" in
// "select JUSTWINDOW WINDOW" names the window, not a part of the keyword.
std::string ReplacedWord(std::string text, const std::string& name, const std::string& with) {
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at)) {
        const std::size_t end = at + name.size();
        if ((at > 0 && WordChar(text[at - 1])) || (end < text.size() && WordChar(text[end]))) {
            // Part of a longer word: the search goes on behind it, leaving that word as it is.
            at = end;
            continue;
        }
        text.replace(at, name.size(), with);
        // Continuing behind the inserted text keeps a replacement that holds the name itself from
        // being replaced again without end.
        at += with.size();
    }
    return text;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    // Matches inside words too, unlike ReplacedWord. The from text must not be empty, since an
    // empty one is found at each position and the loop would not end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string Picks(const std::vector<Pick>& picks) {
    std::string text;
    for (const Pick& pick : picks) text += (text.empty() ? "" : "|") + PickText(pick);
    return text;
}

} // namespace

// Looks for a run of four or more digits with no letter directly before it. "2000" and the
// decimals of "1.2345" count; "T2000" and "1.234" don't.
bool NamesTheDay(const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
        if (!std::isdigit(static_cast<unsigned char>(text[at]))) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        if (end - at >= 4 && (at == 0 || !std::isalpha(static_cast<unsigned char>(text[at - 1]))))
            return true;
        // The whole run is judged at once, so the tail of "T12345" is not taken for a number of
        // its own.
        at = end;
    }
    return false;
}

namespace {

// The first match in the map's key order wins, so "rclick.2" is found before "rclick.2/reopen" for
// a walk both name. The pointer leads into the map and lasts as long as that entry.
const std::string* Named(const std::map<std::string, std::string>& by, const std::string& walk) {
    for (const auto& [start, text] : by)
        if (NamesWalk(start, walk)) return &text;
    return nullptr;
}

} // namespace

// The space after the word is part of the test: a longer word that merely begins the same way
// doesn't count, nor does the bare word without arguments.
bool NoScriptLine(const Step& step) {
    for (const char* word : {"properties ", "gridclick ", "rawclick ", "movestation "})
        if (step.line.rfind(word, 0) == 0) return true;
    return false;
}

// A recipe is portable when no step has picks and neither its line nor its answers hold a number
// that NamesTheDay recognises.
bool Recipe::Portable() const {
    for (const Step& step : steps) {
        if (!step.picks.empty() || NamesTheDay(step.line)) return false;
        for (const std::string& answer : step.answers)
            if (NamesTheDay(answer)) return false;
    }
    return true;
}

// The replacements run one after another over the same text. SHOT goes last because it is replaced
// inside words as well, and so that none of the replacements here reads the shot's id as a place
// word.
std::string WithNames(const std::string& text, const ProjectNames& names) {
    const Shot& shot = names.shot;
    // A box 0.2 wide around the shot: at 100,200 it reads
    // "99.900,199.900,-1000,100.100,200.100,1000".
    std::string named = ReplacedWord(text, "WINDOW",
                                     Number(shot.x - 0.1) + "," + Number(shot.y - 0.1) + ",-1000," +
                                         Number(shot.x + 0.1) + "," + Number(shot.y + 0.1) + ",1000");
    named = ReplacedWord(named, "XY", Number(shot.x) + "," + Number(shot.y));
    named = ReplacedWord(named, "NEAR", Number(shot.x + 2.001) + "," + Number(shot.y + 2.002));
    named = ReplacedWord(named, "FREE",
                         Number(shot.x + 3.001) + "," + Number(shot.y + 1.002) + "," + Number(names.datum));
    named = ReplacedWord(named, "BREAKLINE", Picks(names.breakline));
    named = ReplacedWord(named, "SHIFT", Picks(names.shift));
    named = ReplacedWord(named, "STATION", names.station);
    named = ReplacedWord(named, "DATUM", Number(names.datum));
    // SHOT also inside a word: "TSHOT" is the shot's id with a T before it.
    return Replaced(named, "SHOT", shot.id);
}

Recipe ParseRecipe(const std::string& name, const std::string& steps) {
    return Recipe{name, vn::test::ParseRecipe(steps)};
}

// VALUE is filled in after the place words, so a value that happens to contain one of them stays
// as written.
Recipe Edit::For(const ProjectNames& names, const std::string& value) const {
    return ParseRecipe(name, ReplacedWord(WithNames(text, names), "VALUE", value));
}

// Gives the shot as the edit leaves it, or the same shot when the edit has no "=>" part. With shot
// 1 at 0,0, "TSHOT at NEAR" becomes "T1 at 2.001,2.002". Names other than the shot's keep the
// defaults of ProjectNames here.
Shot Edit::After(const Shot& shot) const {
    if (leaves.empty()) return shot;
    ProjectNames names;
    names.shot = shot;
    const std::vector<std::string> parts = SplitRecipeText(WithNames(leaves, names), " at ");
    Shot after{parts[0], 0, 0};
    // The place must be a plain X,Y; ReadPlace refuses one with a level.
    if (parts.size() != 2 || !ReadPlace(parts[1], after.x, after.y))
        throw std::invalid_argument("not \"=> ID at X,Y\": " + leaves);
    return after;
}

namespace {

// Whether the text is the pattern, "*" in it standing for any text.
bool Matches(std::string_view pattern, std::string_view text) {
    if (pattern.empty()) return text.empty();
    if (pattern[0] == '*')
        for (std::size_t skip = 0; skip <= text.size(); ++skip)
            if (Matches(pattern.substr(1), text.substr(skip))) return true;
    // The test against "*" keeps a star whose tries have all failed from being matched as a
    // literal star in the text.
    return !text.empty() && pattern[0] == text[0] && pattern[0] != '*' &&
           Matches(pattern.substr(1), text.substr(1));
}

bool NamesFromItsStart(const std::string& start, const std::string& walk) {
    // Without a star just one length can fit, that of the start itself, and a shorter walk never
    // enters the loop. With a star the leading parts of the walk are tried in turn, from the empty
    // one up.
    for (std::size_t end = start.find('*') == std::string::npos ? start.size() : 0; end <= walk.size();
         ++end) {
        // The matched part may not end inside a word: "rclick.2" names "rclick.2/reopen" but not
        // "rclick.20".
        const bool boundary =
            end == walk.size() || end == 0 || !WordChar(walk[end - 1]) || !WordChar(walk[end]);
        if (boundary && Matches(start, std::string_view(walk).substr(0, end))) return true;
        if (start.find('*') == std::string::npos) break;
    }
    return false;
}

// The walk's name after its project kind ("traverse: 1cir/undo redo" gives
// "1cir/undo redo"); empty on the day's project, whose walks name none.
std::string AfterProjectKind(const std::string& walk) {
    const std::size_t colon = walk.find(": ");
    // A colon in first place is ruled out here because all_of is true for an empty range.
    if (colon == std::string::npos || colon == 0) return {};
    const bool kind =
        std::all_of(walk.begin(), walk.begin() + static_cast<std::ptrdiff_t>(colon),
                    [](char c) { return std::islower(static_cast<unsigned char>(c)) || c == '-'; });
    return kind ? walk.substr(colon + 2) : std::string();
}

} // namespace

bool NamesWalk(const std::string& start, const std::string& walk) {
    if (NamesFromItsStart(start, walk)) return true;
    // A line that names no project kind names the walk on every kind.
    const std::string rest = AfterProjectKind(walk);
    // A start holding ": " is taken to name its kind itself, so it is compared with the full name
    // alone.
    return start.find(": ") == std::string::npos && !rest.empty() && NamesFromItsStart(start, rest);
}

const std::string* Recipes::KnownFault(const std::string& walk) const {
    return Named(known, walk);
}

const std::string* Recipes::Refusal(const std::string& walk) const {
    return Named(refusals, walk);
}

namespace {

// Stops at the same first match as Named, so the answer concerns the very line whose text
// KnownFault or Refusal returns. False when no line names the walk.
bool ByPattern(const std::map<std::string, std::string>& lines, const std::string& walk) {
    for (const auto& [start, text] : lines)
        if (NamesWalk(start, walk)) return start.find('*') != std::string::npos;
    return false;
}

} // namespace

bool Recipes::KnownByPattern(const std::string& walk) const {
    return ByPattern(known, walk);
}

bool Recipes::RefusalByPattern(const std::string& walk) const {
    return ByPattern(refusals, walk);
}

namespace {

void AddEdit(Recipes& recipes, const std::string& kind, const std::string& name, const std::string& body,
             const std::function<void(const std::string&)>& fail) {
    Edit edit{name, body, "", {}};
    if (const std::size_t arrow = body.find(" => "); arrow != std::string::npos) {
        edit.text = TrimRecipeText(body.substr(0, arrow));
        edit.leaves = TrimRecipeText(body.substr(arrow + 4));
    }
    // A trial run with default names, the value "1" and a shot at the origin, so that a malformed
    // edit is reported with its line number while reading and is not added.
    try {
        edit.For(ProjectNames{}, "1");
        edit.After(Shot{"1", 0, 0});
    } catch (const std::invalid_argument& e) {
        return fail(e.what());
    }
    (kind == "edit" ? recipes.edits : recipes.surveySteps).push_back(edit);
}

// The day's BREAKLINE and SHIFT (picks) and DATUM (a level).
void AddDayName(Recipes& recipes, const std::string& name, const std::string& body,
                const std::function<void(const std::string&)>& fail) {
    try {
        if (name == "DATUM") {
            recipes.dayDatum = std::stod(body);
        } else if (name == "BREAKLINE" || name == "SHIFT") {
            (name == "BREAKLINE" ? recipes.dayBreakline : recipes.dayShift) =
                vn::test::ParseRecipeStep("x @ " + body).picks;
        } else {
            fail("no name " + name);
        }
    } catch (const std::exception& e) {
        // Caught as std::exception because std::stod throws out_of_range as well as
        // invalid_argument.
        fail(e.what());
    }
}

void AddValues(Recipes& recipes, const std::string& name, const std::string& body,
               const std::function<void(const std::string&)>& fail) {
    // The list of edits is searched before the survey steps, and the first entry of that name
    // takes the values, replacing those of an earlier line.
    for (auto* list : {&recipes.edits, &recipes.surveySteps})
        for (Edit& edit : *list)
            if (edit.name == name) {
                edit.values = SplitRecipeText(body, "|");
                return;
            }
    fail("values for no edit or step of that name (they follow it)");
}

} // namespace

Recipes ParseRecipes(const std::string& text) {
    Recipes recipes;
    int number = 0;
    for (const std::string& raw : vn::files::SplitLines(text)) {
        // Counted before blank lines and comments are skipped, so that errors give the line's
        // place in the text.
        ++number;
        const std::string line = TrimRecipeText(raw);
        if (line.empty() || line[0] == '#') continue;
        // The first colon ends the head; later ones belong to the body, as in an "unchecked"
        // line's "parts: reason".
        const std::size_t colon = line.find(':');
        const std::vector<std::string> head = SplitRecipeText(line.substr(0, colon), " ");
        const std::string body = colon == std::string::npos ? "" : TrimRecipeText(line.substr(colon + 1));
        // Records the error and nothing more; a branch that must drop the line has to continue by
        // itself.
        const std::function<void(const std::string&)> fail = [&](const std::string& why) {
            recipes.errors.push_back("line " + std::to_string(number) + ": " + why + ": " + line);
        };
        if (head.size() != 2 || colon == std::string::npos) {
            fail("not \"KIND NAME: ...\"");
            continue;
        }
        const std::string& kind = head[0];
        const std::string& name = head[1];
        if (kind == "shot") {
            recipes.shot.id = name;
            if (!ReadPlace(body, recipes.shot.x, recipes.shot.y)) fail("not \"shot ID: X,Y\"");
        } else if (kind == "name") {
            AddDayName(recipes, name, body, fail);
        } else if (kind == "edit" || kind == "step") {
            AddEdit(recipes, kind, name, body, fail);
        } else if (kind == "after") {
            recipes.editAfter[name] = body;
        } else if (kind == "values") {
            AddValues(recipes, name, body, fail);
        } else if (kind == "unchecked") {
            const std::size_t reason = body.find(':');
            if (reason == std::string::npos || TrimRecipeText(body.substr(reason + 1)).empty()) {
                fail("no reason given");
                continue;
            }
            for (const std::string& part : SplitRecipeText(body.substr(0, reason), ","))
                recipes.unchecked[name].push_back(part);
        } else if (kind == "skip" || kind == "known" || kind == "refused" || kind == "dayonly") {
            // No continue here: the line is reported, yet its entry is still stored with an empty
            // text.
            if (body.empty()) fail("no reason given");
            (kind == "skip"      ? recipes.skips
             : kind == "known"   ? recipes.known
             : kind == "dayonly" ? recipes.dayOnly
                                 : recipes.refusals)[name] = body;
        } else {
            Recipe recipe;
            try {
                // With an empty body the name is itself the step to run.
                recipe = ParseRecipe(name, body.empty() ? name : body);
            } catch (const std::invalid_argument& e) {
                fail(e.what());
                continue;
            }
            // Several "walk" lines of one name add up, in the order they are read.
            if (kind == "walk")
                recipes.walks[name].push_back(recipe);
            else if (kind == "view")
                recipes.views.push_back(recipe);
            else if (kind == "toggle")
                recipes.toggles.push_back(recipe);
            else if (kind == "select")
                recipes.selections.push_back(recipe);
            else if (kind == "export")
                recipes.exports.push_back(recipe);
            else
                fail("no kind " + kind);
        }
    }
    return recipes;
}

Recipes ReadRecipes(const std::string& path) {
    return ParseRecipes(vn::files::ReadWholeFile(path).value());
}

} // namespace vn::walks
