#pragma once
// What the main window's logic (frmAlpha) asks of the window on screen. The Qt
// main window implements it; the headless run has its own small implementation.
#include "FileDialogs.h"

#include <string>

// A file dialog as the program asks for it.
struct FileDialogRequest {
    std::string title;
    std::string filter;       // "Description|*.ext|..."
    std::string folder;       // where it starts
    std::string proposedName; // save dialogs: the name filled in
    int filterIndex = 1;      // 1-based
    bool open = true;
    vn::shell::Places places; // the places bar
};

class MainWindowView {
public:
    virtual ~MainWindowView() = default;
    virtual void SetCaption(const std::string& caption) = 0;
    // Window placement in section [frmAlpha] of the default settings file.
    virtual void SavePlacement() = 0;
    virtual void LoadPlacement() = 0;
    // The file dialog for opening or saving: a filter ("Script File *.scr|*.scr")
    // and a start folder; "" when cancelled.
    virtual std::string SelectFile(const std::string& question, const std::string& filter,
                                   const std::string& startFolder, bool open) = 0;
    // The same with the places bar, the filter index (in: the one to start
    // with; out: the one the file was chosen with) and a proposed name.
    virtual std::string ShowFileDialog(const FileDialogRequest& request, int& filterIndex) {
        const std::string chosen = SelectFile(request.title, request.filter, request.folder, request.open);
        if (const int index = vn::shell::FilterIndexOf(request.filter, chosen); index > 0)
            filterIndex = index;
        return chosen;
    }
    virtual void Beep() = 0;
    // Starts the general timer (500 ms, once).
    virtual void StartGeneralTimer() = 0;
    // Every window unloaded; the program ends.
    virtual void UnloadAllForms() = 0;
    // True while long work on the window's thread gives the window its turn:
    // a timer firing now has interrupted that work.
    virtual bool InWorkTurn() const { return false; }
};
