#pragma once
// A column's combo list as the grid keeps it: items separated by "|"; an item
// "#code;text" shows text and stores code, any other item stores what it shows.
// A list that starts with "|" lets the user type a value of their own. Empty items
// are skipped; "#code" without ";" shows its code. Parsing never fails.
#include <string>
#include <string_view>
#include <vector>

namespace vn::ui {

struct ComboItem {
    std::string code; // what a choice stores in the cell
    std::string text; // what the list and the cell show
};

struct ComboList {
    std::vector<ComboItem> items;
    bool editable = false;   // the list began with "|"
    bool translated = false; // some item stores a code that differs from its text

    static ComboList Parse(std::string_view list);
    // The index of the item that stores code, -1 when none does.
    int IndexOfCode(std::string_view code) const;
    // What a cell holding code shows: the item's text, or the code itself.
    std::string_view TextOf(std::string_view code) const;
};

} // namespace vn::ui
