#pragma once
// The one way the tests write a step of a command run: the command line, its
// answers after "<<" and its drawing picks after "@", each list split by "|";
// steps joined by " ; " make a recipe:
//     surveypt << GS @ 5092,8019.7,43.78 ; tri
// A recipe run headless is the script, answers and picks files the program
// reads (ScriptFiles), which is how the surveyor's day and the command
// sequences keep theirs; the walks and the guide's pictures write them inline.
#include <string>
#include <vector>

namespace vn::test {

struct RecipePick {
    double x = 0, y = 0, z = 0;
    bool hasZ = false;
};

struct RecipeStep {
    std::string line;
    std::vector<std::string> answers;
    std::vector<RecipePick> picks;
    std::string Keyword() const { return line.substr(0, line.find(' ')); }
};

// The recipe form's pieces, which every reader of recipes shares: a text
// without its blanks and tabs at both ends; a text split at each separator,
// each part so trimmed; a pick "x,y" or "x,y,z" read whole (false for any
// other text).
std::string TrimRecipeText(const std::string& text);
std::vector<std::string> SplitRecipeText(const std::string& text, const std::string& separator);
bool ReadRecipePick(const std::string& text, RecipePick& pick);

// One step; throws std::invalid_argument naming what cannot be read.
RecipeStep ParseRecipeStep(const std::string& text);
// Steps joined by " ; ".
std::vector<RecipeStep> ParseRecipe(const std::string& text);
// A pick as a picks file holds it: "x,y" or "x,y,z", three decimals.
std::string PickText(const RecipePick& pick);

// The steps as the program's headless files hold them.
struct ScriptFiles {
    std::string script, answers, picks; // one item a line
};
ScriptFiles ScriptFilesOf(const std::vector<RecipeStep>& steps);

} // namespace vn::test
