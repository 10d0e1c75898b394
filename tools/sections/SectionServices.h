#pragma once
// The services the sections take from the rest of the program, and the
// records those services carry.
#include "platform/cadengine/Document.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class TesselHost;

namespace vn::sections {

// A row of the feature library's materials grid: name, cut colour, cut hatch
// pattern, fill colour, fill hatch pattern (row 0 the header).
using MaterialRow = std::array<std::string, 5>;

// A surface of another project linked to this one, its model already extracted.
struct LinkedModel {
    std::string projectPath;
    std::string modelFile;
};

// What the sections need of the rest of the program; set by the composition
// root (or a test). A null surface control loads the surface library by name.
struct SectionServices {
    // The project drawing's document (null: none) and its redraw.
    std::function<cadengine::Document*()> projectDrawing;
    std::function<void()> redrawProject;
    TesselHost* surface = nullptr; // the surface control that cuts the models
    // Triangulates the project when its model is missing (null: nothing to do).
    std::function<void()> fullTriangulation;
    // The linked projects whose surfaces are shown (null: none).
    std::function<std::vector<LinkedModel>()> linkedModels;
    // The feature library's material names, in row order (null: none).
    std::function<std::vector<std::string>()> materialNames;
    // The feature library's materials grid (null: the library's default row only).
    std::function<std::vector<MaterialRow>()> materials;
    // The save dialog of the text export: the chosen path (empty: cancelled)
    // and the chosen filter, 1 or 2 (null: no export).
    std::function<std::string(const std::string& filter, int& filterIndex)> exportFileDialog;
    // Shows a written report (null: not shown).
    std::function<void(const std::string& path)> showTextFile;
    // Hides the sections pane after the sections went into the plan (null: none).
    std::function<void()> hideSectionsPane;
    // The millisecond tick count that names the plan drawing (null: a steady clock).
    std::function<long long()> tickCount;
    // ---- navigation and the sections view ----
    // The section on show changed (the view repaints; null: nothing).
    std::function<void()> sectionShown;
    // Lets the user interface work during a fly-through (null: nothing).
    std::function<void()> doEvents;
    // Waits while yielding during a fly-through (null: no wait).
    std::function<void(double seconds)> waitSeconds;
    // Seconds of a steady clock, to time a fly-through step (null: a steady clock).
    std::function<double()> clockSeconds;
    // The view's "Fly" button takes this caption ("Fly" or "Stop"; null: none).
    std::function<void(const std::string& caption)> flyCaption;
    // Hides the settings window (null: none).
    std::function<void()> hideSettingsWindow;
};

} // namespace vn::sections
