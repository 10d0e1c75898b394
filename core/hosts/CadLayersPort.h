#pragma once
// The CAD control's layers.
#include <string>

class CadLayersPort {
public:
    virtual ~CadLayersPort() = default;
    // Makes sure the layer exists (a new name containing "-OFF" starts switched
    // off) and returns the name.
    virtual std::string SafeLayer(const std::string& name) = 0;
    // "COL" colour index, "VIS" on when the value is "T", "GETVIS" reads "T" or
    // "F" into the value; False when the layer does not exist.
    virtual bool setLayer(const std::string& keyword, const std::string& layer, std::string& value) = 0;
    virtual void EraseLayer(const std::string& name) = 0;  // the entities; the layer stays
    virtual void DeleteLayer(const std::string& name) = 0; // the entities and the layer
    // Hides a label entity on its "-HIDE" layer, or shows it again; filter
    // "ALL", "VDTEXT" or "VDINSERT". False when the handle names no entity
    // of the filter's type: nothing was toggled.
    virtual bool visibleLayerToggle(const std::string& handle, const std::string& filter) = 0;
    virtual void LayerControl(bool show) = 0;
    virtual void UpdateLayerDropDown() = 0;
};
