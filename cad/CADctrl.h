#pragma once
// The CAD drawing control as the rest of the program calls it. The control
// itself implements this class; each caller's needs are declared here, once.
#include <string>
#include <vector>

// The engine's active drawing document.
class CADDocument {
public:
    virtual ~CADDocument() = default;
    // The folders where the engine looks for its support files.
    virtual void SetSupportPath(const std::string& folders) = 0;
    // Whether the drawing has a layer of that name. (Default: none.)
    virtual bool HasLayer(const std::string& name) {
        (void)name;
        return false;
    }
};

class CADctrl {
public:
    virtual ~CADctrl() = default;
    // The active drawing document.
    virtual CADDocument* GetVD() = 0;
    // With a scale other than -1 sets the printing scale denominator (1:scale);
    // returns the current denominator either way.
    virtual double SetPrintingScale(double scale) = 0;
    // Lets the user pick two points in the drawing, the prompt written to the
    // command feedback first; rubber mode 1 draws a line from the first point
    // while the second is picked. Each point comes back as easting, northing,
    // height. True only when both points were picked.
    virtual bool getLine(std::vector<double>& first, std::vector<double>& second, const std::string& prompt,
                         long rubberMode, bool only2D) = 0;
    // Refills the style toolbar's line-style box from the feature library's
    // line-style table and the line-style drawings.
    virtual void UpdateLineStyleDropDown() = 0;
    // Loads a symbol drawing (a ".VDF" file) as a block named after its file
    // title unless that block exists; true when the block is available.
    virtual bool LoadSymbol(const std::string& path, bool recentre) = 0;
    // True while the control has an undo group open.
    virtual bool UndoGroupOpen() = 0;
    // Begins the engine's undo group again ("BEGIN"), after a block load closed it.
    virtual void UndoGroupBegin() = 0;
    // Redraws the view without regenerating entities.
    virtual void Redraw() = 0;

    // Selection and deletion of the survey's entities. The defaults do nothing,
    // so that a control that does not draw survey entities need not override them.
    // Selects in the drawing the entities whose handles stand in the selected
    // feature-grid rows.
    virtual void MatchFeatGridSelection() {}
    // Deletes a string's entity with every entity that depends on it, without a redraw.
    virtual void DeleteFeatureCAD(const std::string& handle) { (void)handle; }
    // Deletes a point's dependants, then redraws.
    virtual void DeletePointCAD(const std::string& handle) { (void)handle; }
    // Saves and clears the construction display flags; puts them back.
    virtual void TempHideConstruction() {}
    virtual void TempRestoreConstruction() {}
    // Selects the entity of the handle into the selection set "Click" and zooms
    // to it; nothing when the handle has no entity.
    virtual void SelectFeature(const std::string& handle) { (void)handle; }
};
