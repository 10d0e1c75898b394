#pragma once
// The feature tree drawn: for every feature its visualisation table from the
// feature library, for every string a point entity per live point (layer
// "POINTS"), the symbols and texts of the table's rows at each point, and one
// polyline per line row along the string's point array (layer: the feature).
// Every generated entity but the point entity is recorded in the depends
// table; the handles of the point entities and of each string's first
// polyline go into the feature grid's Handle cells.
//
// One walk draws everything (CreateDrawing(true): the depends tables are
// emptied first), the strings touched by the selected feature rows
// (CreateDrawing(false): new rows follow the rows kept), or one visualisation
// row of a feature (AddNewLayerOfDependants). Progress is reported, and the
// view refreshed, at most once every 5 seconds.
#include <chrono>
#include <functional>
#include <set>
#include <string>

#include "GenerationContext.h"
#include "PointTexts.h"
#include "StringPoints.h"
#include "SymbolGeneration.h"

class CADctrl;
class frmLib;

namespace drawing {

inline constexpr const char* kPointsLayer = "POINTS";
inline constexpr const char* kBreaklinesLayer = "$DTM-Breaklines";

class DrawingWalk {
public:
    using Feedback = std::function<void(const std::string& line)>;
    DrawingWalk(frmGrids& grids, frmLib& library, CADctrl& cad, DependsTable& depends);

    void SetFeedback(Feedback feedback) { feedback_ = std::move(feedback); }
    // A line in the command feedback (the walk's own feedback when set).
    void Report(const std::string& line);
    GenerationState& State() { return state_; }
    StringPoints& Strings() { return strings_; }
    SymbolGeneration& Symbols() { return symbols_; }
    PointTexts& Texts() { return texts_; }
    SurveyRows& Rows() { return rows_; }

    void CreateDrawing(bool all);
    // Reads the library's decimals and text sizes again, as a run does at its start.
    void ReadRunSettings() { prepareRun(); }
    // Draws one string with the table of its feature; count: the point array's count.
    void ProcessIndividualString(int stringRow, PointArray& pts, int& count, bool all);
    bool ProcessIndividualPoint(int row, Point& p, bool all);
    std::string ProcessIndividualLine(int n, int stringRow, const std::string& feature, PointArray& pts,
                                      int& lineCounter);
    void AddPolyDepandancy(int stringRow, const std::string& handle, const std::string& feature, int n);
    // Draws visualisation row n of the feature for all its strings.
    void AddNewLayerOfDependants(const std::string& kind, const std::string& feature, int n);
    // The surface-model colouring of the points and of the strings' legs.
    void ColorPoints(bool colour);
    void ColorLines(bool colour);
    // Moves a line row's polyline to its parallel by the offset text (a number
    // or an offset formula), relative to the string's master polyline: the CAD
    // control's offsetPoly, set at start-up. Unset, the line stays on the string.
    std::function<void(const std::string& handle, const std::string& offset, const std::string& master)>
        offsetPoly;

private:
    void prepareRun();
    void loadFeature(int groupRow);
    void checkLibraryRows() const;
    void drawFeature(int groupRow, bool all);
    bool anyPointSelected(int stringRow) const;
    int nextFeature(int groupRow, bool all) const;
    int firstFeature(bool all) const;
    void drawPointRows(int n, int row, Point& p, double bearing, int r, bool& hasLines,
                       std::vector<std::string>& texts);
    void drawLines(int stringRow, PointArray& pts, int& count);
    void progress(const std::string& text, int done, int of, bool all);

    frmGrids& grids_;
    frmLib& library_;
    CADctrl& cad_;
    DependsTable& depends_;
    SurveyRows rows_;
    GenerationState state_;
    GenerationContext context_;
    StringPoints strings_;
    SymbolGeneration symbols_;
    PointTexts texts_;
    VisTable vis_;
    std::string feature_; // the feature being drawn
    PointArray pts_;      // one array for every string of a walk
    Feedback feedback_;
    std::chrono::steady_clock::time_point lastReport_;
};

} // namespace drawing
