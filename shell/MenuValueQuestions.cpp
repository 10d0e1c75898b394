/*
 * Holds a fixed table of menu keywords with the prompt and default value to ask for, and builds
 * the command line from the reply. The two functions share no state: the first gives the question
 * for a keyword, the second joins that keyword to what was typed.
 */
#include "MenuValueQuestions.h"

#include "core/VbNumber.h"

#include <array>
#include <utility>

namespace vn::shell {

namespace {

constexpr auto kQuestions = std::to_array<std::pair<std::string_view, MenuValueQuestion>>({
    {"go3dview",
     {"Standard View: 1 Top, 2 Bottom, 3 Front, 4 Back, 5 Left, 6 Right, 7 South-West, 8 South-East, "
      "9 North-East, 10 North-West",
      "7"}},
    {"fz", {"Enter Scale (1:N)", "500"}},
    {"hiddenshow", {"Hidden Text: 0 show, 1 hide", "0"}},
    {"annoshow", {"Hidden Annotation: 0 show, 1 hide", "0"}},
    {"resize", {"Drawing Size: MAX or NORMAL", "MAX"}},
    {"splitdwg", {"Split Drawing: tile name[,tile size in m]", "TILE,500"}},
    {"mksym", {"Enter Block Name", ""}},
    {"carve", {"Carve Segment: name,cell,division", ""}},
    {"tb", {"Toolbar to show or hide (its name)", ""}},
    {"todxf", {"Drawing to convert to DXF (its file)", ""}},
    {"write", {"Write the block to the file", ""}},
    {"writesel", {"Write the selection to the file", ""}},
    {"updatesymcolours", {"Symbols folder,from colour,to colour (0 to 256)", ""}},
    {"zeb", {"Reset the line styles' colours: 1 to reset", "1"}},
});

} // namespace

std::optional<MenuValueQuestion> MenuValueQuestionOf(std::string_view keyword) {
    // Letter case is ignored but the whole keyword must match, so "FZ" finds the scale question.
    // The returned views point at string literals and stay valid.
    for (const auto& [name, question] : kQuestions)
        if (vb::EqualsNoCase(name, keyword)) return question;
    return std::nullopt;
}

std::optional<std::string> MenuLineWithValue(std::string_view keyword, const std::string& reply) {
    const std::string value = vb::Trim(reply);
    // A reply of blanks counts as no value. For "fz", " 500 " gives "fz 500".
    if (value.empty()) return std::nullopt;
    return std::string(keyword) + " " + value;
}

} // namespace vn::shell
