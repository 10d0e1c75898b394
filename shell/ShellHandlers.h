#pragma once
// The main window's small command handlers that are logic rather than windows:
// drawing conversions for scripts ("todxf", "tocvo"), the support e-mail
// ("emailsupport"), the three views of the grids and drawing ("togglegrid",
// "gridson", "gridsoff"), the main window's size ("resize") and the provoked
// error ("err"). Sizes are in twips, as the window keeps them.
#include <functional>
#include <string>
#include <vector>

namespace vn::shell {

class frmSend;

// A bare file name (no folder separator) resolved against the project path of
// the last script: "<project path without extension>/<name>".
std::string ResolveAgainstScriptProject(const std::string& file, const std::string& scriptProjectPath);

// Converts a drawing file to a DXF file beside it and deletes the source; a
// missing or empty file does nothing. False when nothing was converted.
bool toDXF(const std::string& file, const std::string& scriptProjectPath,
           const std::function<void(const std::string&)>& feedback);

// The background converter's command line for "source,target"; the converter
// (bkgndEX.exe) is started without waiting when it is in the program folder,
// else "No CVO Convertor" is shown.
struct ConverterStart {
    std::string program;
    std::vector<std::string> arguments;
};
ConverterStart CvoCommand(const std::string& text, const std::string& scriptProjectPath,
                          const std::string& programFolder);
void toCVO(const std::string& text, const std::string& scriptProjectPath, const std::string& programFolder,
           const std::function<bool(const ConverterStart&)>& start);

// The support e-mail: the project saved to a free name beside it, the default
// and user settings files and the program log, bundled for the maker's support.
struct SupportFiles {
    std::string project;    // the current project path
    std::string defaultIni; // the default settings file
    std::string userIni;    // the user settings file
    std::string programLog; // the program log
};
void SendEmail(const SupportFiles& files, const std::function<void(const std::string& path)>& saveProject,
               frmSend& send);

// The three views of "togglegrid": drawing only, grids only (full width), both
// (grids one third of the window).
struct GridsView {
    bool gridsShown = true;
    bool drawingShown = true;
    double gridsWidthShare = 1.0 / 3.0; // of the main window's width
};
// mode -1 cycles the views; 0 hides the grids; 1 shows them.
GridsView ToggleGrids(GridsView view, int mode);

// The main window's size for "MAX" or "NORMAL" (any case) on a screen; false for any other text.
bool ContainerSize(const std::string& text, int screenWidth, int screenHeight, int& width, int& height);

// Asks "Crash"; Yes divides by zero, which the error convention reports as error 1032.
void CreateErr();

} // namespace vn::shell
