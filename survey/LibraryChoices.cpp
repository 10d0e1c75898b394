#include "LibraryChoices.h"

namespace LibraryChoices {

std::string ChoiceText(List list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return {};
    return std::string(list[index]);
}

std::string OptionList(List list) {
    std::string options;
    for (std::size_t i = 0; i < list.size(); ++i)
        options += "#" + std::to_string(i) + ";" + std::string(list[i]) + "|";
    return options;
}

} // namespace LibraryChoices
