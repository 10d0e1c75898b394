#pragma once
// The CAD control's drawing files: new, open and save by extension, the DXF
// export prepared on a copy, the DXF conversion of a file, the quick polyline
// export, the entity list, the drawing split and the block files. It takes the
// drawing, the control's ports and concerns it uses, and the steps that stay
// on the control (the set-up after an open, the picture of the screen).
#include "ControlEdits.h"
#include "ControlLayers.h"
#include "core/hosts/CadEntitiesPort.h"
#include "core/hosts/CadFilesPort.h"
#include "core/hosts/CadViewsPort.h"

#include "platform/cadengine/Document.h"

#include <functional>
#include <string>

namespace cad {

// What the file members ask of the control and of the screen.
struct FileSteps {
    std::function<void()> afterOpenReInit;                // the set-up after a new or opened drawing
    std::function<void(const std::string& file)> saveJpg; // the view with its world file
    std::function<void(int mode)> setInvisibleLines;      // see ControlViews::SetInvisibleLines
    std::function<void(const std::string& line)> feedback;
    std::function<void()> breakContoursAtLabels; // see ContourLabels::breakContAnno
};

class ControlFiles final : public CadFilesPort {
public:
    ControlFiles(cadengine::Document& drawing, CadEntitiesPort& entities, CadViewsPort& views,
                 ControlLayers& layers, ControlEdits& edits, FileSteps steps)
        : drawing_(drawing), entities_(entities), views_(views), layers_(layers), edits_(edits),
          steps_(std::move(steps)) {}

    void newDWG() override;
    void openDWG(const std::string& file) override;
    void SaveDWG(const std::string& file) override;
    void ToDxf12(const std::string& file);
    void QuickExport(const std::string& projectFile); // the ".XYZ" beside the project file
    void ListEntities();                              // "LIST.TXT" of the selection
    void PrepareDrawingForDWGExport(std::string& target);
    void RelayerForExport();
    // The drawing's images handed over beside an exported drawing, when the
    // user wants them; target moves into their folder.
    void ExportImagesForDWG(std::string& target);
    // fileName becomes its file title.
    void SplitDWG(std::string& fileName, double size);
    void WritePart(const std::string& blockName, double originX, double originY,
                   const std::string& file) override;
    void UniqueissBlockNames(const std::string& block);
    // The feature library's layer overrides of a layer name ("" when none).
    std::function<std::string(const std::string& layer)> layerOverrides;
    // Optional: the text viewer; unset, the user's viewer opens the file
    // (headless: a feedback line names it).
    std::function<void(const std::string& path)> showTextFile;
    void ShowText(const std::string& path);
    // Optional: true while the project autosaves (a library drawing is then
    // saved as it stands); unset, no autosave runs.
    std::function<bool()> autoSaving;

private:
    void OpenTemplate(const std::string& templ);
    void SaveByFormat(const std::string& file);
    void SaveNative(const std::string& file);
    void ZoomExtentsIntoLayout();
    void ExportDxf(const std::string& file); // prepared on a copy; the drawing stays as it was
    void Feedback(const std::string& line) { steps_.feedback(line); }

    cadengine::Document& drawing_;
    CadEntitiesPort& entities_;
    CadViewsPort& views_;
    ControlLayers& layers_;
    ControlEdits& edits_;
    FileSteps steps_;
};

} // namespace cad
