#include "PointInput.h"
#include "core/QivText.h"

#include "core/VbNumber.h"
#include "core/VbNumberFields.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace cad {

using cadengine::Point3;

namespace {

std::string Field(const std::vector<std::string>& fields, size_t i) {
    return i < fields.size() ? fields[i] : "";
}

std::string Upper(std::string text) {
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A letter entry ("R10"): the last point moved; false when the text is not one.
bool LetterEntry(const std::string& text, Point3 last, Point3& moved) {
    if (text.empty()) return false;
    const double d = vb::Val(text.substr(1));
    moved = last;
    switch (std::toupper(static_cast<unsigned char>(text[0]))) {
    case 'U':
        moved.y += d;
        return true;
    case 'D':
        moved.y -= d;
        return true;
    case 'L':
        moved.x -= d;
        return true;
    case 'R':
        moved.x += d;
        return true;
    default:
        return false;
    }
}

} // namespace

Point3 TypedPointInput(const std::string& text, Point3 last, Point3 unchanged, bool only2D,
                       const ActiveZResolver& activeZ) {
    if (text.find(',') != std::string::npos) {
        const std::vector<std::string> fields = Qivutils::SplitFields(text);
        Point3 p{vb::Val(Field(fields, 0)), vb::Val(Field(fields, 1)), 0.0};
        if (!only2D) {
            std::string zText = Field(fields, 2);
            p.z = activeZ ? activeZ(p.x, p.y, zText) : vb::Val(zText);
        }
        return p;
    }
    Point3 moved;
    return LetterEntry(text, last, moved) ? moved : unchanged;
}

Point3 PointFromCommaText(const std::string& text) {
    const std::vector<std::string> fields = Qivutils::SplitFields(text);
    return {vb::Val(Field(fields, 0)), vb::Val(Field(fields, 1)), vb::Val(Field(fields, 2))};
}

bool AcceptableActiveZ(std::string& answer) {
    answer = Upper(answer);
    if (answer == "DTM" || answer == "PROMPT") return true;
    // Digits, "." and "-" only, and wholly a number ("1-2" or "--" is none).
    return std::all_of(
               answer.begin(), answer.end(),
               [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-'; }) &&
           vb::CoordinateTextFault("level", answer).empty();
}

} // namespace cad
