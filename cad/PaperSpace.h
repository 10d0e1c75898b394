#pragma once
// Paper layouts and their title blocks, without a screen: the main viewport of
// a layout, its view set up on the sheet's place in the model, north points and
// sheet-aligned texts and symbols turned with the sheet, the sheet outlines'
// layers, and the template texts filled from their variables.
//
// A sheet's outline lies in model space on the layer "$TBOUTLINE-<layout>";
// the main viewport carries the tag "PRIMARY" and the handle of that outline in
// its extended property "POLYHANDLE".
#include "TemplateVars.h"
#include "platform/cadengine/Document.h"

#include <string>
#include <vector>

namespace cad {

inline constexpr const char* kOutlineLayerPrefix = "$TBOUTLINE";
inline constexpr const char* kOutlineHandleProperty = "POLYHANDLE";
inline constexpr const char* kAlignToSheetProperty = "ALIGNTOSHEET";

// The layout of that name (any letter case) other than "Model", or null.
cadengine::Layout* PaperLayout(cadengine::Document& doc, const std::string& name);
// The paper layouts' names in the document's order.
std::vector<std::string> PaperLayoutNames(const cadengine::Document& doc);

// The layout's largest viewport by area (ties keep the first), or null.
cadengine::ViewportEntity* GetBiggestViewportOnLayout(cadengine::Layout& layout);

// Every layer beginning "$TBOUTLINE-": line weight 0 and colour 7.
void ResetTBOutlineWeights(cadengine::Document& doc);
// The outline layers ("$TBOUTLINE...") in the document's order.
std::vector<std::string> OutlineLayers(const cadengine::Document& doc);
// Freezes in the layout's main viewport every outline layer except those
// beginning with the kept prefix (none kept when it is empty).
void FreezeOutlineLayers(cadengine::Document& doc, cadengine::Layout& layout, const std::string& keptPrefix);

// The view height that shows the whole extents in a viewport of that shape.
double BestAspect(const cadengine::Box& extents, const cadengine::ViewportEntity& viewport);

// Sets up the layout's viewports: the main one looks at the point at the scale
// (view height = paper height x scale / 1000), turned by -rotation, tagged
// "PRIMARY" with the outline's handle; the others show the model extents.
void SetViewPortWindows(cadengine::Document& doc, cadengine::Layout& layout, cadengine::Point3 point,
                        double scale, double rotation, cadengine::Handle outline,
                        const cadengine::Box& modelExtents);

// Adds the rotation to every insert of the layout whose block name contains "NORTH".
void BackRotateNorthPoint(cadengine::Document& doc, cadengine::Layout& layout, double rotation);

// Model-space texts and inserts carrying "ALIGNTOSHEET".
std::vector<cadengine::Entity*> SheetAlignedItems(cadengine::Document& doc);
// Turns the sheet-aligned items (ALIGNTOSHEET 1) that lie in the layout's
// sheet outline to the main viewport's view turn; nothing without an outline.
void RotateSheetAligned(cadengine::Document& doc, cadengine::Layout& layout,
                        const std::vector<cadengine::Entity*>& items);
bool isTextInViewPort(const cadengine::Document& doc, cadengine::Handle outline,
                      const cadengine::TextEntity& text);
bool isSymInViewPort(const cadengine::Document& doc, cadengine::Handle outline,
                     const cadengine::InsertEntity& insert);

// Fills the template texts of the layout (a text with two or more "$" keeps
// its string in its tag) and returns "True" when some variable came out empty,
// else "False", then "~name|value" for each user variable met. The context's
// layout name, layout list and scale are taken from the document.
std::string UpdateUserVars(cadengine::Document& doc, cadengine::Layout& layout, TemplateContext context);

} // namespace cad
