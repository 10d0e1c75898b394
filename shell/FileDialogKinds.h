#pragma once
// The file kinds of the program's file dialog: each kind word ("VN5", "LIB",
// "SYMBOLS") gives the dialog's filter and, for the drawing libraries, its
// folder; anything holding a "." is a literal filter. The folder argument is a
// folder path (it holds ":" or "/") or a key of settings section [FOLDERS]: the
// dialog starts in the folder stored there, and a chosen file's folder is
// written back under the key (system level).
#include <string>

namespace vn::shell {

struct FileDialogSetup {
    std::string title;   // "Select File" or "Save File"
    std::string filter;  // "Description|*.ext|..."
    std::string folder;  // where the dialog starts
    std::string key;     // the [FOLDERS] key to remember the folder under; "" for none
    int filterIndex = 1; // 1-based; remembered under "INDEX" + key
};

class FileDialogKinds {
public:
    // The dialog's set-up; a kind word not in the table keeps the filter of the previous call.
    FileDialogSetup Prepare(const std::string& kindOrFilter, bool open, const std::string& folderOrKey);
    // Remembers the chosen file's folder under the set-up's key, and the
    // filter index it was chosen with under "INDEX" + key.
    static void Remember(const FileDialogSetup& setup, const std::string& chosen, int filterIndex);
    // The filter of a kind word ("SYMBOLS": "Symbol Files|*.VDF"); "" for another word.
    static std::string FilterOf(const std::string& kind);

private:
    std::string lastFilter_;
};

} // namespace vn::shell
