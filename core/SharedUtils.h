#pragma once
// Small routines many windows share: the text viewer, the user's login name, the
// code behind a grid combo text, growing and inserting into item lists, changing
// a file name's extension and cutting a text at its NUL.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "VnError.h"

namespace INIutils {

// The path with the text from its last "." on replaced by "." and the extension
// (removed when the extension is empty); unchanged when the path has no ".".
std::string ChangeExtension(std::string_view path, std::string_view extension);

// The text before its first NUL; the whole text when it has none.
std::string TrimAtNull(std::string_view text);

} // namespace INIutils

namespace VN5 {

// The program that shows text files when the options name none (or a missing one).
inline constexpr const char* kDefaultTextViewer = "xdg-open";

// The command that shows a text file: the options' default text program when it
// names a program that exists, else the desktop's opener; the path is its
// argument. Empty when the file is missing or empty.
std::vector<std::string> TextViewerCommand(const std::string& path);

// Shows a text file in the user's viewer without waiting for it.
void myNotepad(const std::string& path);

// The name of the user running the program; empty when it cannot be found.
std::string userID();

// The code of a shown text in a grid combo list ("#0;None|#1;Curve|..."): the
// text between the "#" and the ";" before the text's first occurrence (any case).
// Empty for an empty or absent text.
std::string GetGridComboValue(std::string_view comboList, std::string_view text);

// Puts an item at list[count] and counts it, growing the list by 100 entries
// when count has reached its upper bound (size - 1).
template <class T> void AddToArray(std::vector<T>& list, long& count, T item) {
    vn::Guarded("AddToArray", 1439, [&] {
        if (count < 0) vn::Raise(9);
        if (count >= static_cast<long>(list.size()) - 1) list.resize(list.size() + 100);
        list.at(static_cast<std::size_t>(count)) = std::move(item);
        ++count;
    });
}

// Inserts a value at index, moving the entries from index on up by one.
template <class T> void InsertInArray(std::vector<T>& list, long index, T value) {
    vn::Guarded("InsertInArray", 1444, [&] {
        if (index < 0 || index > static_cast<long>(list.size())) vn::Raise(9);
        list.insert(list.begin() + index, std::move(value));
    });
}

} // namespace VN5
