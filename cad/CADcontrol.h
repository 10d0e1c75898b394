#pragma once
// The CAD control's logic without a screen: the project drawing and the hidden
// scratch document, the drawing side of undo, layers and the layer box, line
// and text styles, and the members that make, read and delete entities by
// handle. It implements that part of the interface the rest of the program
// calls (core/hosts/CADctrl.h); what needs the screen (views, picks, menus,
// painting) stays abstract here and the widget (cad/ui/CADctrlWidget.h)
// implements it over the view. Tests drive this class with no Qt linked.
#include "Styles.h"
#include "TextPosition.h"
#include "UndoGroups.h"
#include "cad/hosts/ControlKeywordsHost.h"
#include "core/hosts/CADctrl.h"

#include "Document.h"
#include "Entities.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cad {

// A CADDocument over an engine document.
class EngineDocument final : public CADDocument {
public:
    void SetSupportPath(const std::string& folders) override { supportPath = folders; }
    cadengine::Document* Engine() override { return &document; }
    bool HasLayer(const std::string& name) override { return document.Layers().Find(name) != nullptr; }
    cadengine::Document document;
    std::string supportPath;
};

class CADcontrol : public CADctrl, public ControlKeywordsHost {
public:
    cadengine::Document& Drawing() final { return main_.document; }
    cadengine::Document& Scratch() { return scratch_.document; }
    CADDocument* GetVD() final { return &main_; }
    CADDocument* GetVDTemp() final { return &scratch_; }
    // The size of one screen pixel in drawing units (negative text heights
    // are given in pixels).
    virtual double PixelSize() const = 0;

    // ---- undo ----
    void StartUndoGroup(std::int32_t& id) final { undo_.StartUndoGroup(id); }
    void ResetUndo() final { undo_.ResetUndo(); }
    bool CannotUndo() final { return undo_.CannotUndo(); }
    bool UndoGroupOpen() final { return undo_.UndoGroupOpen(); }
    void UndoGroupBegin() final { undo_.ReopenEngineGroup(); }
    std::int32_t LastUndoID() final { return undo_.LastUndoID(); }
    UndoGroups& UndoStack() { return undo_; }

    // ---- layers (CADcontrolLayers.cpp) ----
    std::string SafeLayer(const std::string& name) final;
    bool setLayer(const std::string& keyword, const std::string& layer, std::string& value) final;
    void EraseLayer(const std::string& name) final;
    void DeleteLayer(const std::string& name) final;
    void visibleLayerToggle(const std::string& handle, const std::string& filter) final;
    void LayerControl(bool show) final;
    void UpdateLayerDropDown() final;
    void SafeActiveLayer(const std::string& name);
    void SafeRenameLayer(const std::string& oldName, const std::string& newName);
    // The main window's layer box: its entries and current entry.
    const std::vector<std::string>& LayerBox() const { return layerBox_; }
    const std::string& LayerBoxCurrent() const { return layerBoxCurrent_; }
    std::function<void(const std::vector<std::string>& names, const std::string& current)> layerBoxChanged;
    // The other dependants of an entity's master (the depends table), for the
    // hiding of labels; none when not registered.
    std::function<std::vector<std::string>(const std::string& handle)> siblingsOf;
    // Shows (or only loads) the layer window.
    std::function<void(bool show)> layerWindow;

protected:
    void SetLayerBox(std::vector<std::string> names, bool resetCurrent);

    EngineDocument main_;
    EngineDocument scratch_;
    UndoGroups undo_{main_.document};

private:
    void HideLabel(cadengine::Entity& e, int hiddenColour);
    void ShowLabel(cadengine::Entity& e);
    void MoveToLayer(cadengine::Entity& e, const std::string& layer);
    std::vector<cadengine::Entity*> Siblings(const cadengine::Entity& e);
    void SelectLayerAndErase(const std::string& setName, const std::string& layer);

    std::vector<std::string> layerBox_;
    std::string layerBoxCurrent_;
};

} // namespace cad
