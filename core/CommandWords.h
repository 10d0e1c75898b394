#pragma once
// The words typed after a command's keyword, read by one rule: each word is
// used as the command's value or the command is refused naming it, never
// half-read or passed over. A number is read whole in the C form
// (vb::ParseNumber): "12,5", "4x3.5", "abc" and "NaN" are refused, never read
// as 12, 4 or 0. A refusal tells the user and throws vn::CommandRefused
// (Messages.h: RefuseInput), so a headless run fails.
//
// The command table (CommandTable.h) lists, for each keyword, the words that
// take a number, so that one test gives every one of them a non-number.
#include <optional>
#include <string>
#include <string_view>

namespace vn {

// A word of a command's argument, "name=value" split at the first "=".
struct CommandWord {
    std::string name;
    std::string value;
    bool hasValue = false; // the word held an "="
};
CommandWord SplitCommandWord(std::string_view word);

// The value of a word that takes a number ("tol=0.02"), read whole; refused
// naming the word and its value ("tol: \"abc\" is not a number").
double WordNumber(const CommandWord& word);

// A whole number above 0 typed for `field` (a count, a row): refused naming
// the text when it is not one ("roads tab: \"abc\" is not a number").
int WholeNumberAbove0(const std::string& field, const std::string& text);

// The number typed after a keyword in place of its prompt's answer ("vol 12.5"
// answers "Datum Level"): nullopt when nothing was typed; refused naming the
// text when it is not wholly one number ("Datum Level: \"bogus\" is not a number").
std::optional<double> ArgumentNumber(const std::string& field, std::string_view argument);

// A command that takes no word: one typed after it is refused naming it
// ("hvol takes no word: \"5\"; nothing was done"). The keywords whose
// command-table row takes no word are given this check before their commands
// run (shell/ReservedCommands.h).
void RefuseAnyWord(std::string_view keyword, std::string_view argument);

} // namespace vn
