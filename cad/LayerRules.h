#pragma once
// The layer vocabulary of the drawing: names that carry meaning ("-OFF" starts
// switched off, "-HIDE" holds hidden labels, "$" marks generated layers, a "-"
// keeps a layer out of the main window's layer box) and the layer box's list.
#include <string>
#include <string_view>
#include <vector>

namespace cadengine {
class Document;
}

namespace cad {

inline constexpr const char* kUserLayer = "CAD";      // the default layer of the user's own drawing
inline constexpr const char* kPointsLayer = "POINTS"; // survey point markers
inline constexpr const char* kHideSuffix = "-HIDE";

bool ContainsNoCase(std::string_view text, std::string_view part);
// A new layer of this name is made switched off ("-OFF" in any letter case).
bool StartsSwitchedOff(std::string_view name);
bool IsReservedLayer(std::string_view name); // begins with "$"
// Listed in the layer box after "CAD": not "0", not "CAD", no "-" in the name.
bool ListedInLayerBox(std::string_view name);
bool IsHideLayer(std::string_view name);          // holds "-HIDE" in any letter case
std::string HiddenLayerOf(std::string_view name); // name + "-HIDE"
std::string ShownLayerOf(std::string_view name);  // every "-HIDE" removed
// The layer box: "CAD" first, then the listed layers in the document's order.
std::vector<std::string> LayerBoxNames(const cadengine::Document& doc);

} // namespace cad
