#pragma once
// The choice lists of the feature library: a choice cell holds the index of its
// choice in the list as decimal text, an empty cell no choice. The feature grid
// takes the same lists as drop-down lists ("#0;--None--|#1;Curve|...").
#include <array>
#include <span>
#include <string>
#include <string_view>

namespace LibraryChoices {

using List = std::span<const std::string_view>;

inline constexpr std::array<std::string_view, 5> kCurving = {"--None--", "Curve", "Gap", "DiscCurve",
                                                             "DiscSt"};
inline constexpr std::array<std::string_view, 5> kStartEnd = {"--None--", "Start", "End", "Close",
                                                              "Square Close"};
inline constexpr std::array<std::string_view, 4> kModelling = {"NO", "DTM", "BRK", "--Reset--"};
inline constexpr std::array<std::string_view, 21> kMethods = {
    "Detail",
    "Parallel",
    "Girth & Spread",
    "Circle (1pt & radius)",
    "Circle (2pts Cen & Diamater)",
    "Circle (2pts on Diameter)",
    "Circle (3pts on Diameter)",
    "Rect (2pt and Dim)",
    "Rect (3pt)",
    "Symbol (1pt and Dim)",
    "Symbol (2pt)",
    "Symbol (3pt)",
    "Symbol (2pt and Dim)",
    "Steps (3pt and Dim)",
    "Brick Pier Insert",
    "Depends",
    "Width(s)",
    "Rect (2pt Ortho)",
    "Geismar Trolley Data",
    "4pt Closed String",
    "--None--",
};
inline constexpr std::array<std::string_view, 2> kAnnotation = {"--None--", "Off"};
inline constexpr std::array<std::string_view, 7> kCalcLevels = {
    "1st Point", "Last Point", "Average", "Lowest", "Highest", "MidPoint", "--None--"};
inline constexpr std::array<std::string_view, 3> kFeatureTypes = {"Point", "String", "Area"};
inline constexpr std::array<std::string_view, 4> kNumberingStyles = {
    "No String Numbers", "Full String number Suffix", "Combined", "Alpha String Numbers"};

// Generation methods by name (the codes of column 5 of a field code).
enum Method : int {
    MethodDetail = 0,
    MethodParallel = 1,
    MethodGirthSpread = 2,
    MethodCircleRadius = 3,
    MethodRect2ptDim = 7,
    MethodSymbol1ptDim = 9,
    MethodSymbol2pt = 10,
    MethodSymbol3pt = 11,
    MethodSymbol2ptDim = 12,
    MethodSteps = 13,
    MethodWidths = 16,
    MethodGeismar = 18,
    MethodClosedString4pt = 19,
    MethodNone = 20,
};

// The text of choice index i; empty for no choice (-1) or an index past the list.
std::string ChoiceText(List list, int index);
// "#0;first|#1;second|..." for every entry, in order.
std::string OptionList(List list);

// A choice cell's index: -1 for an empty cell, else its number rounded half to
// even (raising its error number when that is out of range for an int).
int s2l(const std::string& text);
// The cell of a choice index: "" for no choice (-1), else the number.
std::string l2s(int value);

// The drop-down lists of the feature grid's curving, modelling and generation
// method columns.
std::string GetFeatureCurveOptions();
std::string GetFeatureDTMOptions();
std::string GetFeatureMethodOptions();

} // namespace LibraryChoices
