#pragma once
// The import window's command text: `GRIDFILE="<path>"` (the raw grid file the
// shell has just saved), `INIFILE="<path>"` (accepted and dropped),
// `TRIMLINK=` (marks a file fetched from a field controller) and every other
// text between double quotes, a file to import, in the order they stand.
// Keywords match in any case; paths keep their case, since file names on this
// system differ by case.
#include <string>
#include <vector>

namespace vn::exchange {

struct ImportCommandText {
    std::string text;

    // Removes the first `KEY="value"` item (any case) and returns its value;
    // "" when there is none. Every occurrence of the same item text goes.
    std::string TakeItem(const std::string& key);
    // Removes every `TRIMLINK=` marker; true when there was one.
    bool TakeTrimLinkMarker();
    bool HasTrimLinkMarker() const;
    // The files: every text between double quotes.
    std::vector<std::string> Files() const;
    // The text without blanks at either end.
    std::string Trimmed() const;
};

// The command the shell gives the window: `gridfile="<grid>"`, then a blank and
// the file in double quotes when one is named.
std::string ShellImportCommand(const std::string& gridFile, const std::string& file);

} // namespace vn::exchange
