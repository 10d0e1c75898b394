#pragma once
// The menu items whose keyword needs a value typed after it ("Standard
// View..." runs "go3dview N"): on screen the item asks for the value first,
// then runs the keyword with it; typed or scripted, the keyword without its
// value stays a refusal naming what is missing.
#include <optional>
#include <string>
#include <string_view>

namespace vn::shell {

struct MenuValueQuestion {
    std::string_view prompt;       // what the input box asks
    std::string_view defaultValue; // what it offers
};

// The question of a menu item running the keyword; none for a keyword that
// runs as it is (or asks for itself).
std::optional<MenuValueQuestion> MenuValueQuestionOf(std::string_view keyword);

// The command line a menu item runs once asked: the keyword and the value;
// none when the user gave no value (cancelled or left it empty): nothing runs.
std::optional<std::string> MenuLineWithValue(std::string_view keyword, const std::string& reply);

} // namespace vn::shell
