#include "WalkRecipes.h"

#include "platform/cadengine/DrawingFiles.h"
#include "platform/profile/FileContents.h"

#include <charconv>
#include <cstdio>

namespace vn::walks {

namespace {

std::string Trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string> Split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(Trim(text.substr(start, at == std::string::npos ? at : at - start)));
        if (at == std::string::npos) return parts;
        start = at + separator.size();
    }
}

bool ReadPick(const std::string& text, Pick& pick) {
    const std::vector<std::string> fields = Split(text, ",");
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

} // namespace

std::string PickText(const Pick& pick) {
    char text[128];
    if (pick.hasZ)
        std::snprintf(text, sizeof text, "%.3f,%.3f,%.3f", pick.x, pick.y, pick.z);
    else
        std::snprintf(text, sizeof text, "%.3f,%.3f", pick.x, pick.y);
    return text;
}

Step ParseStep(const std::string& text) {
    Step step;
    std::string rest = text;
    if (const std::size_t at = rest.find(" @ "); at != std::string::npos) {
        for (const std::string& pick : Split(rest.substr(at + 3), "|")) {
            Pick p;
            if (!ReadPick(pick, p)) throw std::invalid_argument("a pick that is not x,y[,z]: \"" + pick + "\"");
            step.picks.push_back(p);
        }
        rest = rest.substr(0, at);
    }
    if (const std::size_t at = rest.find(" << "); at != std::string::npos) {
        step.answers = Split(rest.substr(at + 4), "|");
        rest = rest.substr(0, at);
    }
    step.line = Trim(rest);
    if (step.line.empty()) throw std::invalid_argument("a step without a command line");
    return step;
}

Recipes ParseRecipes(const std::string& text) {
    Recipes recipes;
    int number = 0;
    for (const std::string& raw : vn::files::SplitLines(text)) {
        ++number;
        const std::string line = Trim(raw);
        if (line.empty() || line[0] == '#') continue;
        const std::size_t colon = line.find(':');
        const std::vector<std::string> head = Split(line.substr(0, colon), " ");
        const std::string body = colon == std::string::npos ? "" : Trim(line.substr(colon + 1));
        auto fail = [&](const std::string& why) {
            recipes.errors.push_back("line " + std::to_string(number) + ": " + why + ": " + line);
        };
        if (head.size() != 2 || colon == std::string::npos) {
            fail("not \"KIND NAME: ...\"");
            continue;
        }
        const std::string& kind = head[0];
        const std::string& name = head[1];
        if (kind == "unchecked") {
            const std::size_t reason = body.find(':');
            if (reason == std::string::npos || Trim(body.substr(reason + 1)).empty()) {
                fail("no reason given");
                continue;
            }
            for (const std::string& part : Split(body.substr(0, reason), ",")) recipes.unchecked[name].push_back(part);
            continue;
        }
        if (kind == "skip" || kind == "known") {
            if (body.empty()) fail("no reason given");
            (kind == "skip" ? recipes.skips : recipes.known)[name] = body;
            continue;
        }
        Recipe recipe{name, {}};
        try {
            for (const std::string& step : Split(body.empty() ? name : body, " ; "))
                recipe.steps.push_back(ParseStep(step));
        } catch (const std::invalid_argument& e) {
            fail(e.what());
            continue;
        }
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
        else if (kind == "edit")
            recipes.edits.push_back(recipe);
        else
            fail("no kind " + kind);
    }
    return recipes;
}

Recipes ReadRecipes(const std::string& path) {
    return ParseRecipes(cadengine::ReadWholeFile(path));
}

} // namespace vn::walks
