#include "WalkRecipes.h"

#include "platform/cadengine/DrawingFiles.h"
#include "platform/profile/FileContents.h"

#include <cctype>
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

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

std::vector<Step> ParseSteps(const std::string& body) {
    std::vector<Step> steps;
    for (const std::string& step : Split(body, " ; ")) steps.push_back(ParseStep(step));
    return steps;
}

} // namespace

namespace {

// The name replaced where it stands as a word of its own: "WINDOW" in
// "select JUSTWINDOW WINDOW" names the window, not a part of the keyword.
std::string ReplacedWord(std::string text, const std::string& name, const std::string& with) {
    const auto wordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at)) {
        const std::size_t end = at + name.size();
        if ((at > 0 && wordChar(text[at - 1])) || (end < text.size() && wordChar(text[end]))) {
            at = end;
            continue;
        }
        text.replace(at, name.size(), with);
        at += with.size();
    }
    return text;
}

std::string WithShot(const std::string& text, const Shot& shot) {
    std::string named = ReplacedWord(text, "WINDOW",
                                     Number(shot.x - 0.1) + "," + Number(shot.y - 0.1) + ",-1000," +
                                         Number(shot.x + 0.1) + "," + Number(shot.y + 0.1) + ",1000");
    named = ReplacedWord(named, "XY", Number(shot.x) + "," + Number(shot.y));
    // SHOT also inside a word: "TSHOT" is the shot's id with a T before it.
    return Replaced(named, "SHOT", shot.id);
}

} // namespace

Recipe Edit::For(const Shot& shot) const {
    return Recipe{name, ParseSteps(WithShot(text, shot))};
}

Shot Edit::After(const Shot& shot) const {
    if (leaves.empty()) return shot;
    const std::vector<std::string> parts = Split(WithShot(leaves, shot), " at ");
    Pick place;
    if (parts.size() != 2 || !ReadPick(parts[1], place))
        throw std::invalid_argument("not \"=> ID at X,Y\": " + leaves);
    return Shot{parts[0], place.x, place.y};
}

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
            if (!ReadPick(pick, p))
                throw std::invalid_argument("a pick that is not x,y[,z]: \"" + pick + "\"");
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
        if (kind == "shot") {
            Pick place;
            if (!ReadPick(body, place)) fail("not \"shot ID: X,Y\"");
            recipes.shot = Shot{name, place.x, place.y};
            continue;
        }
        if (kind == "edit") {
            Edit edit{name, body, ""};
            if (const std::size_t arrow = body.find(" => "); arrow != std::string::npos) {
                edit.text = Trim(body.substr(0, arrow));
                edit.leaves = Trim(body.substr(arrow + 4));
            }
            try {
                edit.For(Shot{"1", 0, 0});
                edit.After(Shot{"1", 0, 0});
            } catch (const std::invalid_argument& e) {
                fail(e.what());
                continue;
            }
            recipes.edits.push_back(edit);
            continue;
        }
        if (kind == "unchecked") {
            const std::size_t reason = body.find(':');
            if (reason == std::string::npos || Trim(body.substr(reason + 1)).empty()) {
                fail("no reason given");
                continue;
            }
            for (const std::string& part : Split(body.substr(0, reason), ","))
                recipes.unchecked[name].push_back(part);
            continue;
        }
        if (kind == "skip" || kind == "known") {
            if (body.empty()) fail("no reason given");
            (kind == "skip" ? recipes.skips : recipes.known)[name] = body;
            continue;
        }
        Recipe recipe{name, {}};
        try {
            recipe.steps = ParseSteps(body.empty() ? name : body);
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
        else
            fail("no kind " + kind);
    }
    return recipes;
}

const std::string* Recipes::KnownFault(const std::string& walk) const {
    for (const auto& [start, fault] : known)
        if (walk.rfind(start, 0) == 0) return &fault;
    return nullptr;
}

Recipes ReadRecipes(const std::string& path) {
    return ParseRecipes(cadengine::ReadWholeFile(path));
}

} // namespace vn::walks
