#pragma once
// Symbols at the points of a string: one block insert per symbol row ("+") of
// the visualisation table, sized by a size formula, turned to the grid, the
// sheet or the string, recorded in the depends table. Points of the
// multi-point methods (10 to 13) size and turn one symbol over the next one or
// two points; those points get no symbol of their own and become further
// masters of it. A "Steps" symbol (method 13, or 11 with "STEPS:") also gets
// its step lines, "STEPS:" - 1 treads across it. A "$spr$" size reads a tree's
// spread "SPR:" (N,E,S,W).
//
// Columns of a symbol row: 1 colour, 2 symbol name, 3 size formula, 4
// orientation (0 grid, 1 sheet, 2 segment), 7 text-over flag.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "GenerationContext.h"

namespace drawing {

// Calculated-level rules ("ZGEN:" of the Method cell).
enum LevelRule : int {
    LevelFirst = 0,
    LevelLast = 1,
    LevelAverage = 2,
    LevelLowest = 3,
    LevelHighest = 4,
    LevelMidPoint = 5,
};

// Where a multi-point symbol goes and how big it is.
struct InsertionParameters {
    double xScale = 0, yScale = 0;
    double rotation = 0; // clockwise radians
    int steps = 0;
    int levelRule = 0;
};

class SymbolGeneration {
public:
    explicit SymbolGeneration(GenerationContext& context) : ctx_(context) {}

    void ProcessIndividualSymbol(int n, int row, const std::string& feature, const VisTable& vis, Point& p,
                                 double incomingBearing, int r);
    // The number of further points the method consumes; p and the parameters
    // are changed only when it is above 0.
    int UpdateInsertionParameters(int row, Point& p, InsertionParameters& params);
    double ProcessSizeFormula(const std::string& formula, int row, bool useDefault);
    double CalcAppropiateBrg(double incomingBearing, int row, const Point& p, std::string position, int r);

private:
    int get2ptSymDetails(int row, Point& p, InsertionParameters& params);
    int get3ptSymDetails(int row, Point& p, InsertionParameters& params);
    int get2ptAndDimSymDetails(int row, Point& p, InsertionParameters& params);
    // The point row that follows a point row in its string, -1 when none.
    int nextPointRow(int row, int ahead) const;
    double attributeValue(int row, const char* key) const;
    void applySpread(int row, InsertionParameters& params, double& dx, double& dy) const;
    void insertSymbol(int row, const std::string& feature, const VisTable& vis, int n, const Point& at,
                      const InsertionParameters& params, const std::string& lineDetails,
                      const std::string& suffix);
    void markTextOver(const std::string& handle, const std::string& flag);
    // The user's symbol of the name, else the program's own (looked up once a name).
    const std::string& symbolFile(const std::string& name);
    GenerationContext& ctx_;
    std::unordered_map<std::string, std::string> symbolFiles_;
};

// The level of a multi-point symbol by its rule, over two or three points.
double GetZinsertionParameter(int points, int rule, const Point& p1, const Point& p2, const Point& p3);
// The middle one of three values.
double midval(double a, double b, double c);

} // namespace drawing
