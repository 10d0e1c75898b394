#pragma once
// The current drawing style typed at the command line and the layers shown by
// name: "clayer", "clinestyle" and "ccolor" set or tell the current layer,
// line style and colour (the toolbar boxes show them); "color" and
// "toolcolor" ask for the colour number; "hiddenshow" and "annoshow" hide or
// show the layers named "-Hide" and "-Text"; "zeb" gives every entity of the
// line-style drawings the colour by layer.
#include "DrawingEditPorts.h"

#include "core/CommandKeywordTable.h"

#include <memory>
#include <string>

namespace cad {

class LayerStyleEdits {
public:
    explicit LayerStyleEdits(DrawingEditPorts ports) : ports_(std::move(ports)) {}

    // "" tells the current layer; a name becomes current (made when missing).
    void SetLayer(const std::string& name);
    // "" tells the current line style; a name becomes current.
    void SetLineStyle(const std::string& name);
    // "" tells the current colour; an index from 0 to 256 (256 by layer) becomes current.
    void SetColour(const std::string& argument);
    // The colour asked for by number; empty or cancelled keeps it.
    void SetCurrentColor();
    // "1" hides and "0" shows the layers named "-Hide"; "A1" and "A0" the "-Text" layers.
    void ShowHiddenText(const std::string& argument);
    // "1": every entity of every line-style drawing ("*.vdf" under the
    // line-style folder and its sub-folders) takes the colour by layer. The
    // drawings are changed in a scratch document: the project's drawing stays.
    void ResetLineStyleColours(const std::string& argument);

private:
    DrawingEditPorts ports_;
};

// Registers "clayer", "clinestyle", "ccolor", "color", "toolcolor",
// "hiddenshow", "annoshow" and "zeb".
void RegisterLayerStyleCommands(vn::CommandKeywordTable& table, std::shared_ptr<LayerStyleEdits> edits);

} // namespace cad
