#pragma once
// The survey grid window's own logic, apart from its widgets: which grids a tab
// shows, the grids' display settings, the font size of the survey grids, the
// column-visibility menu, copying and the layout maths (in twips, as the
// settings store sizes). The window (survey/ui/frmGridsView) follows it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class frmGrids;
class OrlithGrid;
namespace vn::grid {
class Grid;
}

namespace GridsWindow {

inline constexpr float kDefaultGridFont = 8.25f;
inline constexpr std::int32_t kBackColour = 0xEEEEEE;
inline constexpr int kTwipsPerPixel = 15;

// Tabs of the window.
enum Tab : int { TabRaw = 0, TabFeatures = 1, TabDepends = 2, TabCount = 4 };
// The tab captions ("Raw", "Features" and two empty ones).
const char* TabCaption(int tab);

// The display settings of the grids (grid lines, selection mode, outline bar
// and the like) and the feature grid's shown columns: ID, Model, Curve, Method
// and Attribute. Error 1470.
void ApplyGridSettings(frmGrids& grids);

// [Display] GridFont; a missing or too small value (below 1) is 8.25.
float GridFontSetting();
// Sets the font size of the raw and feature grids and of the library's grids
// from the setting and sizes their columns to their contents. Error 1467.
void ResetGridFontSizes(frmGrids& grids);

// The column menu of a grid: one entry per column, the header text or "Col<n>"
// when it is empty, checked when the column is shown. Error 1495.
struct ColumnMenuEntry {
    int col;
    std::string caption;
    bool checked;
};
std::vector<ColumnMenuEntry> ColumnMenu(const vn::grid::Grid& grid);
// The menu's choice: shows a hidden column, hides a shown one.
void ToggleColumn(OrlithGrid& grid, int col);

// What a tab shows: the raw grid and its check boxes (0), the feature grid (1),
// both depends grids (2), nothing (3).
struct TabContents {
    bool raw = false, features = false, depends = false, checkBoxes = false;
};
TabContents ContentsOf(int tab);

// Copies the selection of the shown one of the raw and feature grids.
void Copy(frmGrids& grids, int tab);

// The layout in twips. Given the band's client size and the top of the table
// container, places the container, the grids and the check boxes. The
// feature-depends grid takes a 1500-twip strip under the depends grid only
// when the depends grid is taller than 1500; otherwise it keeps its last place.
struct Box {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const Box&) const = default;
};
struct GridsLayout {
    Box picTab, raw, features, depends, featDepends;
    int checkBoxTop = 0; // the raw grid's bottom edge
};
void LayOut(int bandWidth, int bandHeight, GridsLayout& layout);

// The print scale: -1 asks through ask(prompt, default) ("Enter New Print
// Scale", the current scale formatted "0" as default); an empty answer or a
// scale of 0 or less changes nothing. A new scale is written to [GENERAL]
// PRINTSCALE (project level) and handed to apply (the drawing's print scale
// and its redraw). Error 1607; false when nothing changed.
using AskText = std::function<std::string(const std::string& prompt, std::string& defaultText)>;
bool SetPrintScale(double scale, double current, const AskText& ask,
                   const std::function<void(double)>& apply);

} // namespace GridsWindow
