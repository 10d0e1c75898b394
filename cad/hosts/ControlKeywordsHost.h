#pragma once
// What the drawing's sheet and surface-display keywords (PaperSpaceCommands,
// SurfaceDisplayCommands) call on the CAD control: its drawing, the selection
// "Click", the contour labels and construction display, paper space and the
// grids. The control's widget implements it; tests may stand in for it.
#include "CoordinateGrids.h"
#include "Styles.h"

#include <functional>
#include <string>

namespace cadengine {
class Document;
class SelectionSet;
} // namespace cadengine

namespace cad {

class ContourLabels;
class ConstructionDisplay;

class ControlKeywordsHost {
public:
    virtual ~ControlKeywordsHost() = default;

    virtual cadengine::Document& Drawing() = 0;
    virtual cadengine::SelectionSet& Click() = 0; // found or made
    virtual ContourLabels& Contours() = 0;
    virtual ConstructionDisplay& Construction() = 0;
    // A line for the main window's feedback log.
    virtual void Feedback(const std::string& line) = 0;

    virtual bool InPaperSpace() const = 0;
    virtual bool goPaper(bool& paper, std::string& layoutName) = 0;
    virtual bool AddTitleBlock() = 0;
    virtual PlotGridResult PlotGrid() = 0;
    virtual void ToggleScreenGrid() = 0;
    // The feature library's line-style and text-style tables, read by the styles.
    virtual void SetStyleTables(std::function<StyleRows()> lineStyles,
                                std::function<StyleRows()> textStyles) = 0;
};

} // namespace cad
