#pragma once
// The CAD control's functions on the selection "Click" and its property
// changes: numbered operations on every selected entity, one named property of
// an entity or of the selection, moving the selection, the clipboard block and
// the drawing order. It takes the drawing, the screen, the entities and input
// ports, the styles, and the two entity steps that stay on the control.
#include "ControlScreen.h"
#include "ControlStyles.h"
#include "core/hosts/CadEntitiesPort.h"
#include "core/hosts/CadInputPort.h"

#include "platform/cadengine/Document.h"
#include "platform/cadengine/Entities.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace cad {

// What the functions ask of the control's entity members.
struct FunctionSteps {
    // Applies a text position code to the text of a handle.
    std::function<bool(std::string& code, const std::string& handle)> reCalcTextOrigin;
    // Makes a block of the selection (see CADcontrol::CREATEsymboldef).
    std::function<bool(const std::string& name, bool deleteOriginals, bool withOrigin)> createSymbolDef;
};

// What the survey side provides: a material's colour (code 4), a text
// formula's value for the point behind a handle ("TXT", "$Z" refresh), a size
// formula ("SIZE"; -1 for none), a string's vertices from its survey points
// ("MOVE" on a polyline), and the triangle contours to erase (code 1).
struct SurveyFormulas {
    std::function<int(int material)> materialColour;
    std::function<std::string(const std::string& handle, const std::string& formula)> textFormula;
    std::function<double(const std::string& handle, const std::string& formula)> sizeOfFormula;
    std::function<std::vector<cadengine::Point3>(const std::string& handle)> stringVertices;
    std::function<void(const std::string& triangle)> eraseTriangleContours;
};

class ControlFunctions {
public:
    // screen is the control's pointer, set once the widget or a test gives it.
    ControlFunctions(cadengine::Document& drawing, ControlScreen* const& screen, CadEntitiesPort& entities,
                     CadInputPort& input, ControlStyles& styles, FunctionSteps steps)
        : drawing_(drawing), screen_(screen), entities_(entities), input_(input), styles_(styles),
          steps_(std::move(steps)) {}

    // A numbered operation on every entity of "Click" (see CadSelectionPort).
    void doSelectionFunction(std::int32_t function, const std::string& arg);
    // One property of the entity of a handle, or of every entity of "Click" ("SELSET").
    void ChangeProperty(const std::string& handle, const std::string& change, const std::string& value,
                        bool additionDependancy);
    void ChangeSelectionProperties(cadengine::SelectionSet& set, const std::string& what,
                                   const std::string& value);
    void MoveSelection(double dx, double dy);
    // Makes a block of the selection under a name from the time of day.
    void Copy(bool cut);
    // Inserts the last copied block at a point the user gives.
    void Paste(const std::string& layer, bool explode);
    void ToBack(bool back);
    const std::string& ClipboardBlockName() const { return clipboardBlock_; }
    SurveyFormulas survey;

private:
    void Regen() { entities_.Regen(); }
    void ApplyFunction(std::int32_t function, const std::string& arg, cadengine::Entity& e);
    // Function 17: the line style (plain or pattern) laid on every selected polyline.
    void applyLineStyle(const cadengine::SelectionSet& set, const std::string& name);
    void ChangeOne(cadengine::Entity& e, const std::string& handle, const std::string& change,
                   const std::string& value, bool follow);
    void RefreshDollarZ(cadengine::TextEntity& text);

    cadengine::Document& drawing_;
    ControlScreen* const& screen_;
    CadEntitiesPort& entities_;
    CadInputPort& input_;
    ControlStyles& styles_;
    FunctionSteps steps_;
    std::string clipboardBlock_;
};

} // namespace cad
