#pragma once
// How drawing entities get their look from named styles: plain line styles
// from the feature library's line-style table, hatches of closed polylines,
// text styles from the library's text-style table (a size in millimetres at
// the printing scale and an optional fixed colour), the hatch patterns of the
// settings and the invisible line type. Plain functions over a document, so
// the control, the drawing generation and the tests share them.
#include "platform/cadengine/Document.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace cad {

// A table of the feature library as rows of cells, header row first.
using StyleRows = std::vector<std::vector<std::string>>;

// The rows of any table with Rows(), Cols() and TextMatrix(row, column).
template <class Table> StyleRows StyleRowsOf(const Table& table) {
    StyleRows rows(static_cast<size_t>(table.Rows()));
    for (int r = 0; r < table.Rows(); ++r)
        for (int c = 0; c < table.Cols(); ++c) rows[static_cast<size_t>(r)].push_back(table.TextMatrix(r, c));
    return rows;
}

struct LineStyleRecord {
    std::string name = "VNSolid";
    std::int16_t lineType = 0;
    std::int16_t weight = 0;
    double scale = 1.0;
};

// The first row (from row 0) whose name matches in any letter case, or -1;
// the record is the solid default when none does.
int FindVNlinestyleinx(const StyleRows& lineStyles, const std::string& name, LineStyleRecord& record);

// Gives the figure the plain style of that name: line type, weight and scale.
// An empty name is the solid line; "DIRECT<n>" sets line type n and goes on to
// look the whole name up. False when the table has no such style (a pattern
// style, or a "DIRECT" number outside the table, whose line type stays set).
bool ApplyVNlinestyle(const StyleRows& lineStyles, const std::string& name, cadengine::Entity& figure);

// "Hollow,Solid,Fill2,...,Fill7" and the document's hatch patterns in order.
std::string GetHatchList(const cadengine::Document& doc);

// The fill of a polyline from a hatch name ("", "Hollow", "Solid", "Fill2" to
// "Fill7" in any letter case, or a pattern name, scale 0.1 unless it begins
// "my"); the hatch angle follows the first segment. An open polyline gets no fill.
void UpdateHatch(cadengine::PolylineEntity& polyline, const std::string& name);

// A settings reader: the value of a key in a section ("" when missing).
using SettingReader = std::function<std::string(const std::string& section, const std::string& key)>;

// Defines the document's hatch patterns from the settings: names in section
// "HatchPatterns" (keys 1, 2, ...), lines in section "Hatch<name>" (keys 1,
// 2, ...: five numbers, then the dashes up to the first empty field).
void UpdateHatchs(cadengine::Document& doc, const SettingReader& setting);

// Redefines line type 120 as the invisible system line style (two gaps).
void UpdateLineStyles(cadengine::Document& doc);

// Text height of a size in paper millimetres at the printing scale 1:scale.
double PrintedHeight(double sizeMillimetres, double printScale);

// Defines the document's text styles from the text-style table ("Name",
// "Font", "Size(mm)", "Colour"); the first style gets the tag "2,-1"; the
// dimension style takes the "DIM" style (or the first) and its height.
// Returns the names in table order (the text-style box's entries).
std::vector<std::string> DefineTextStyles(cadengine::Document& doc, const StyleRows& textStyles,
                                          double printScale);

// Gives a text the style (the document's first for an empty name): its name,
// its height from the tag's size, its colour when the style fixes one. False
// when the document has no such style.
bool ApplyVNtextstyle(const cadengine::Document& doc, const std::string& name, cadengine::TextEntity& text,
                      double printScale);

// True when the style exists and fixes a colour (its tag's colour is not -1).
bool isTextStyleFixedColor(const cadengine::Document& doc, const std::string& name);

// The names of the document's text styles, each followed by ",".
std::string GetTextStyleList(const cadengine::Document& doc);

// Palette conversions: the RGB value of an index as 0xBBGGRR, and the nearest
// index of an RGB value.
std::int32_t GetRGB(std::int16_t index);
std::int16_t GetFromRGB(std::int32_t rgb);

} // namespace cad
