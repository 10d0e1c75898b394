#include "ComboList.h"

namespace vn::ui {

namespace {

ComboItem ParseItem(std::string_view item) {
    if (item.empty() || item.front() != '#') return {std::string(item), std::string(item)};
    item.remove_prefix(1);
    auto semicolon = item.find(';');
    if (semicolon == std::string_view::npos) return {std::string(item), std::string(item)};
    return {std::string(item.substr(0, semicolon)), std::string(item.substr(semicolon + 1))};
}

} // namespace

ComboList ComboList::Parse(std::string_view list) {
    ComboList combo;
    if (!list.empty() && list.front() == '|') {
        combo.editable = true;
        list.remove_prefix(1);
    }
    while (!list.empty()) {
        auto bar = list.find('|');
        std::string_view item = list.substr(0, bar);
        list = bar == std::string_view::npos ? std::string_view() : list.substr(bar + 1);
        if (item.empty()) continue;
        combo.items.push_back(ParseItem(item));
        if (combo.items.back().code != combo.items.back().text) combo.translated = true;
    }
    return combo;
}

int ComboList::IndexOfCode(std::string_view code) const {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].code == code) return static_cast<int>(i);
    return -1;
}

std::string_view ComboList::TextOf(std::string_view code) const {
    int index = IndexOfCode(code);
    return index >= 0 ? std::string_view(items[index].text) : code;
}

} // namespace vn::ui
