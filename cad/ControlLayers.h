#pragma once
// The CAD control's layers: making, switching, renaming, emptying and deleting
// layers, the main window's layer box and the hiding of label entities. It
// takes the drawing and the entities port (for the regen after a change).
#include "core/hosts/CadEntitiesPort.h"
#include "core/hosts/CadLayersPort.h"

#include "platform/cadengine/Document.h"
#include "platform/cadengine/Entities.h"

#include <functional>
#include <string>
#include <vector>

namespace cad {

class ControlLayers final : public CadLayersPort {
public:
    ControlLayers(cadengine::Document& drawing, CadEntitiesPort& entities)
        : drawing_(drawing), entities_(entities) {}

    // The layer of that name, made when missing (switched off when its name
    // says so, and added to the layer box when listed there).
    std::string SafeLayer(const std::string& name) override;
    bool setLayer(const std::string& keyword, const std::string& layer, std::string& value) override;
    void EraseLayer(const std::string& name) override;  // the entities; the layer stays
    void DeleteLayer(const std::string& name) override; // the entities and the layer
    bool visibleLayerToggle(const std::string& handle, const std::string& filter) override;
    void LayerControl(bool show) override;
    void UpdateLayerDropDown() override;
    void SafeActiveLayer(const std::string& name);
    void SafeRenameLayer(const std::string& oldName, const std::string& newName);
    // Fills the layer box anew; its current entry goes back to the user layer
    // when asked (or when it has none).
    void SetLayerBox(std::vector<std::string> names, bool resetCurrent);
    // The main window's layer box: its entries and current entry.
    const std::vector<std::string>& LayerBox() const { return layerBox_; }
    const std::string& LayerBoxCurrent() const { return layerBoxCurrent_; }
    std::function<void(const std::vector<std::string>& names, const std::string& current)> layerBoxChanged;
    // The other dependants of an entity's master (the depends table), for the
    // hiding of labels; none when not registered.
    std::function<std::vector<std::string>(const std::string& handle)> siblingsOf;
    // Shows (or only loads) the layer window.
    std::function<void(bool show)> layerWindow;

private:
    void HideLabel(cadengine::Entity& e, int hiddenColour);
    void ShowLabel(cadengine::Entity& e);
    void MoveToLayer(cadengine::Entity& e, const std::string& layer);
    std::vector<cadengine::Entity*> Siblings(const cadengine::Entity& e);
    void SelectLayerAndErase(const std::string& setName, const std::string& layer);

    cadengine::Document& drawing_;
    CadEntitiesPort& entities_;
    std::vector<std::string> layerBox_;
    std::string layerBoxCurrent_;
};

} // namespace cad
