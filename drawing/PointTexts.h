#pragma once
// Labels at the points of a string: one text per text row ("T") of the
// visualisation table, a fixed text or a text formula, placed by a position
// code, turned to the grid, the sheet or the string, on the feature's text
// layer ("<feature>-Text"), recorded in the depends table.
//
// Text formula: each pair of "$" encloses a token "K[,d]": keyword K, d
// decimals (the library's default when empty). Keywords (case counts): Z, ZI,
// ZD, ZP, E, N, C, Code, Rem, P; any other names an attribute "K:" of the
// point. After the tokens every "math(...)" is computed (clsMathParse).
// A token that names nothing, or is malformed, keeps its text and the program
// log gets a line: the label shows what did not resolve.
//
// Columns of a text row: 1 colour, 2 text style, 3 position code, 4
// orientation (0 grid, 1 sheet, 2 segment, 3 feature, 4 feature and sheet),
// 5 text or formula, 7 text-over.
#include <string>
#include <unordered_map>

#include "GenerationContext.h"
#include "SymbolGeneration.h"

namespace drawing {

class PointTexts {
public:
    PointTexts(GenerationContext& context, SymbolGeneration& symbols) : ctx_(context), symbols_(symbols) {}

    // The paper heights (mm) of the library's text styles, by upper-case name.
    void SetTextStyleSizes(std::unordered_map<std::string, double> sizes) { styleSizes_ = std::move(sizes); }

    // The handle of the text written, "" when none.
    std::string ProcessIndividualPointText(int n, int row, const std::string& feature, const VisTable& vis,
                                           const Point& p, double incomingBearing, int r);
    std::string ProcessTextFormula(int row, const std::string& text, std::string& label);
    // The formula evaluated for the survey point behind any entity of the drawing.
    std::string ProcessTextFormulaByHandle(const std::string& handle, const std::string& text,
                                           std::string& label);

private:
    Point coordinatesOf(int row) const;
    std::string keywordValue(std::string_view keyword, int row, const Point& xyz, bool& decimals,
                             bool& known) const;
    bool resolveToken(std::string_view token, int row, const Point& xyz, std::string& value) const;
    double textHeight(double nominal, const std::string& style) const;

    GenerationContext& ctx_;
    SymbolGeneration& symbols_;
    std::unordered_map<std::string, double> styleSizes_;
};

// The text without one pair of enclosing apostrophes.
std::string dequote(const std::string& text);

} // namespace drawing
