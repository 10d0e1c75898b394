#pragma once
// The current drawing style typed at the command line and the layers shown by
// name: "clayer", "clinestyle" and "ccolor" set or tell the current layer,
// line style and colour (the toolbar boxes show them) and, when something is
// selected, ask "Change Layer of Selected items to <layer>" (Yes by default,
// the answer a headless run takes without an answers file) and give the
// selection that layer, style or colour; "color" and
// "toolcolor" ask for the colour number; "hiddenshow" and "annoshow" hide or
// show the layers named "-Hide" and "-Text"; "zeb" gives every entity of the
// line-style drawings the colour by layer.
#include "DrawingEditPorts.h"

#include "core/CommandKeywordTable.h"

#include <memory>
#include <optional>
#include <string>

namespace cad {

class LayerStyleEdits {
public:
    explicit LayerStyleEdits(DrawingEditPorts ports) : ports_(std::move(ports)) {}

    // A name becomes current (made when missing); "" keeps the current one.
    // With a selection the question follows, without one "" tells the current layer.
    void SetLayer(const std::string& name);
    // The same for the current line style.
    void SetLineStyle(const std::string& name);
    // The same for the current colour: an index from 0 to 256 (256 by layer);
    // any other argument changes nothing.
    void SetColour(const std::string& argument);
    // The colour asked for by number; empty or cancelled keeps it. The
    // selection keeps its colours.
    void SetCurrentColor();
    // "1" hides and "0" shows the layers named "-Hide"; "A1" and "A0" the "-Text" layers.
    void ShowHiddenText(const std::string& argument);
    // "1": every entity of every line-style drawing ("*.vdf" under the
    // line-style folder and its sub-folders) takes the colour by layer. The
    // drawings are changed in a scratch document: the project's drawing stays.
    void ResetLineStyleColours(const std::string& argument);

private:
    bool anythingSelected() const;
    // Asks whether the selected items take the value (the question followed
    // by the value) and on Yes applies the selection function with it.
    void offerToSelection(const std::string& question, int function, const std::string& value);
    // The question with a selection, else the current value told.
    void offerOrTell(const std::string& question, int function, const std::string& current,
                     const std::string& told);
    DrawingEditPorts ports_;
};

// Registers "clayer", "clinestyle", "ccolor", "color", "toolcolor",
// "hiddenshow", "annoshow" and "zeb".
void RegisterLayerStyleCommands(vn::CommandKeywordTable& table, std::shared_ptr<LayerStyleEdits> edits);

} // namespace cad
