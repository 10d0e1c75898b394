#pragma once
// What the drawing's sheet and surface-display keywords (PaperSpaceCommands,
// SurfaceDisplayCommands) call on the CAD control: its drawing, the selection
// "Click", the contour labels and construction display, paper space and the
// grids. The control (cad/CADcontrol.h) implements it; tests may stand in for it.
#include "cad/CoordinateGrids.h"

#include <string>

namespace cadengine {
class Document;
class SelectionSet;
} // namespace cadengine

namespace cad {

class ContourLabels;
class ConstructionDisplay;
class ControlPaperSpace;
class ControlStyles;

class ControlKeywordsHost {
public:
    virtual ~ControlKeywordsHost() = default;

    virtual cadengine::Document& Drawing() = 0;
    virtual cadengine::SelectionSet& Click() = 0; // found or made
    virtual ContourLabels& Contours() = 0;
    virtual ConstructionDisplay& Construction() = 0;
    // A line for the main window's feedback log.
    virtual void Feedback(const std::string& line) = 0;

    // Switching layouts and placing title blocks; the styles that read the
    // feature library's style tables.
    virtual ControlPaperSpace& PaperSpace() = 0;
    virtual ControlStyles& Styles() = 0;
    virtual PlotGridResult PlotGrid() = 0;
    virtual void ToggleScreenGrid() = 0;
};

} // namespace cad
