#pragma once
// What the main window's logic (frmAlpha) asks of the window on screen. The Qt
// main window implements it; the headless run has its own small implementation.
#include <string>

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
    virtual void Beep() = 0;
    // Starts the general timer (500 ms, once).
    virtual void StartGeneralTimer() = 0;
    // Every window unloaded; the program ends.
    virtual void UnloadAllForms() = 0;
};
