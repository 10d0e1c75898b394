#pragma once
// What the generators of one drawing walk share: the survey rows, the CAD
// control, the depends table, the feature's visualisation table and the state
// that lives from string to string.
#include <string>
#include <string_view>
#include <vector>

#include "DependsTable.h"
#include "SurveyRows.h"

class CadEntitiesPort;

namespace drawing {

// A feature's visualisation table: row n (from 1) is line number n of the
// depends details; row 0 is the heading. Column 0 is the kind: "+" symbol,
// "T" text, "/" line.
class VisTable {
public:
    VisTable() = default;
    explicit VisTable(std::vector<std::vector<std::string>> rows) : rows_(std::move(rows)) {}
    int LastLine() const { return static_cast<int>(rows_.size()) - 1; }
    const std::string& Cell(int line, int col) const {
        static const std::string kEmpty;
        if (line < 0 || line >= static_cast<int>(rows_.size())) return kEmpty;
        const auto& row = rows_[line];
        return col < static_cast<int>(row.size()) ? row[col] : kEmpty;
    }
    std::string_view Kind(int line) const { return Cell(line, 0); }

private:
    std::vector<std::vector<std::string>> rows_;
};

inline constexpr std::string_view kSymbolRow = "+";
inline constexpr std::string_view kTextRow = "T";
inline constexpr std::string_view kLineRow = "/";
// The line number that ends a string for the symbol generator.
inline constexpr int kEndOfString = -999;
// The line number that draws every row.
inline constexpr int kEveryLine = -1;

struct GenerationState {
    int iOnlyLine = kEveryLine;  // a line number while one visualisation row is drawn
    std::string strStringMaster; // the current string's master polyline
    // The pending multi-point symbol of the current string.
    int pendingCount = 0;
    std::string pendingSymbol;
    std::string pendingSuffix;
    bool asElevation = false; // "STATION" strings are not drawn
    int rowAtWork = -1;       // the feature-grid row being drawn (-1 between walks)
    // Set during a reprocess: a missing symbol or a library row that cannot be
    // drawn as written stops the run (which then puts everything back).
    bool stopOnLibraryFaults = false;
    bool Skips(int line) const { return iOnlyLine != kEveryLine && iOnlyLine != line; }
};

struct GenerationContext {
    SurveyRows& rows;
    CadEntitiesPort& cad;
    DependsTable& depends;
    GenerationState& state;
    double printScale = 1000; // the printing scale denominator
    int defaultDecimals = 3;  // the library's default decimal places
};

// The whole value of a table cell (a colour, an orientation).
int WholeValue(std::string_view text);

} // namespace drawing
