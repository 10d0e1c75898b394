/*
 * Builds drop-down texts from choice lists and converts choice indexes to and from cell text,
 * where l2s writes -1 as an empty cell and s2l reads that back as -1.
 */
#include "LibraryChoices.h"

#include "core/VbNumber.h"
#include "core/VnError.h"

#include <stdexcept>

namespace LibraryChoices {

std::string ChoiceText(List list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return {};
    return std::string(list[index]);
}

std::string OptionList(List list) {
    std::string options;
    // The last entry ends in "|" too: kAnnotation gives "#0;--None--|#1;Off|".
    for (std::size_t i = 0; i < list.size(); ++i)
        options += "#" + std::to_string(i) + ";" + std::string(list[i]) + "|";
    return options;
}

int s2l(const std::string& text) {
    return vn::Guarded("s2l", 663, [&] {
        if (text.empty()) return -1;
        // Halves go to the even neighbour: "2.5" gives 2, "3.5" gives 4.
        double whole = vb::RoundHalfEven(vb::Val(text));
        // Comes before the cast, which is undefined for a double outside int's range; the negated
        // form also rejects NaN.
        if (!(whole >= -2147483648.0 && whole <= 2147483647.0))
            throw std::overflow_error("\"" + text + "\" is out of range");
        return static_cast<int>(whole);
    });
}

std::string l2s(int value) {
    return vn::Guarded("l2s", 664, [&] { return value == -1 ? std::string() : std::to_string(value); });
}

std::string GetFeatureCurveOptions() {
    return vn::Guarded("GetFeatureCurveOptions", 753, [] { return OptionList(kCurving); });
}

std::string GetFeatureDTMOptions() {
    return vn::Guarded("GetFeatureDTMOptions", 754, [] { return OptionList(kModelling); });
}

std::string GetFeatureMethodOptions() {
    return vn::Guarded("GetFeatureMethodOptions", 755, [] { return OptionList(kMethods); });
}

} // namespace LibraryChoices
