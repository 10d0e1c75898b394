/*
 * Turns typed words into values or refuses them, leaving the reading of numbers to TypedNumber and
 * the refusals to RefuseInput.
 */
#include "CommandWords.h"

#include "Messages.h"
#include "VbNumber.h"

#include <cmath>

namespace vn {

CommandWord SplitCommandWord(std::string_view word) {
    const std::size_t equals = word.find('=');
    if (equals == std::string_view::npos) return {std::string(word), {}, false};
    // Only the first "=" splits: "a=b=c" gives name "a" and value "b=c".
    return {std::string(word.substr(0, equals)), std::string(word.substr(equals + 1)), true};
}

double WordNumber(const CommandWord& word) {
    return TypedNumber(word.name, word.value);
}

int WholeNumberAbove0(const std::string& field, const std::string& text) {
    const double value = TypedNumber(field, text);
    // Written as a negation so that a NaN fails too; 2.5 fails the floor test, and the 1e9 limit
    // keeps the cast within a 32-bit int.
    if (!(value >= 1) || value != std::floor(value) || value > 1e9)
        RefuseInput(field + ": \"" + text + "\" is not a whole number above 0");
    return static_cast<int>(value);
}

std::optional<double> ArgumentNumber(const std::string& field, std::string_view argument) {
    const std::string typed = vb::Trim(argument);
    if (typed.empty()) return std::nullopt;
    return TypedNumber(field, typed);
}

void RefuseAnyWord(std::string_view keyword, std::string_view argument) {
    const std::string typed = vb::Trim(argument);
    if (!typed.empty())
        RefuseInput(std::string(keyword) + " takes no word: \"" + typed + "\"; nothing was done");
}

} // namespace vn
