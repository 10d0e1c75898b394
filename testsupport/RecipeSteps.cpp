#include "RecipeSteps.h"

#include <charconv>
#include <cstdio>
#include <stdexcept>

namespace vn::test {

std::string TrimRecipeText(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string> SplitRecipeText(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(TrimRecipeText(text.substr(start, at == std::string::npos ? at : at - start)));
        if (at == std::string::npos) return parts;
        start = at + separator.size();
    }
}

bool ReadRecipePick(const std::string& text, RecipePick& pick) {
    const std::vector<std::string> fields = SplitRecipeText(text, ",");
    if (fields.size() < 2 || fields.size() > 3) return false;
    double* targets[] = {&pick.x, &pick.y, &pick.z};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string& f = fields[i];
        const auto [end, error] = std::from_chars(f.data(), f.data() + f.size(), *targets[i]);
        if (error != std::errc() || end != f.data() + f.size()) return false;
    }
    pick.hasZ = fields.size() == 3;
    return true;
}

RecipeStep ParseRecipeStep(const std::string& text) {
    RecipeStep step;
    std::string rest = text;
    if (const std::size_t at = rest.find(" @ "); at != std::string::npos) {
        for (const std::string& pick : SplitRecipeText(rest.substr(at + 3), "|")) {
            RecipePick p;
            if (!ReadRecipePick(pick, p))
                throw std::invalid_argument("a pick that is not x,y[,z]: \"" + pick + "\"");
            step.picks.push_back(p);
        }
        rest = rest.substr(0, at);
    }
    if (const std::size_t at = rest.find(" << "); at != std::string::npos) {
        step.answers = SplitRecipeText(rest.substr(at + 4), "|");
        rest = rest.substr(0, at);
    }
    step.line = TrimRecipeText(rest);
    if (step.line.empty()) throw std::invalid_argument("a step without a command line");
    return step;
}

std::vector<RecipeStep> ParseRecipe(const std::string& text) {
    std::vector<RecipeStep> steps;
    for (const std::string& step : SplitRecipeText(text, " ; ")) steps.push_back(ParseRecipeStep(step));
    return steps;
}

std::string PickText(const RecipePick& pick) {
    char text[128];
    if (pick.hasZ)
        std::snprintf(text, sizeof text, "%.3f,%.3f,%.3f", pick.x, pick.y, pick.z);
    else
        std::snprintf(text, sizeof text, "%.3f,%.3f", pick.x, pick.y);
    return text;
}

ScriptFiles ScriptFilesOf(const std::vector<RecipeStep>& steps) {
    ScriptFiles files;
    for (const RecipeStep& step : steps) {
        files.script += step.line + "\n";
        for (const std::string& answer : step.answers) files.answers += answer + "\n";
        for (const RecipePick& pick : step.picks) files.picks += PickText(pick) + "\n";
    }
    return files;
}

} // namespace vn::test
