#pragma once
// Derived geometry of survey strings: parallel strings (a point coded with the
// generation method "Parallel" asks for a copy of its string at a horizontal
// and vertical offset under another field code, from "PCODE:", "HOR:" and
// "VER:" in its attribute line), step lines inside a "Steps" symbol, and the
// per-vertex offset lists of a line row whose offset is a formula.
//
// A generated string is real survey data (raw rows and a string of the
// feature tree), so that it is drawn, triangulated and exported like a
// surveyed one; its points carry "$GENERATED <source handle>$" in their
// attribute line, by which every run deletes and remakes them.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "SurveyRows.h"
#include "core/hosts/OffsetFormulas.h"

class CADctrl;
class CadEntitiesPort;

namespace drawing {

class DependsTable;
class PointTexts;
class StringPoints;
class DrawingWalk;

inline constexpr int kMethodParallel = 1;

class ParallelStrings : public OffsetFormulaSource {
public:
    ParallelStrings(SurveyRows& rows, DrawingWalk& walk, CADctrl& cad, DependsTable& depends);

    // The parallel strings of every request (all) or of the requests on
    // selected feature-grid rows.
    void AppendParStrs(bool all);
    // "parstr": a parallel of the current feature-grid row's string under the
    // feature and offsets the question answers ("feature,hor,ver"; "" ends),
    // made survey data and drawn. Its points are the user's own: not marked
    // generated, so no run removes them.
    using FeatureAndOffsetsQuestion = std::function<std::string(const std::string& featureList)>;
    void AddPStr(const FeatureAndOffsetsQuestion& ask);
    // Deletes the strings generated from the string of the handle (points,
    // raw rows and drawing entities).
    void RemoveGeneratedFeaturesOf(const std::string& handle);
    // Deletes every generated string.
    void RemoveAllGeneratedFeatures();

    // steps - 1 cross lines dividing the symbol's length (along the bearing
    // rot) into equal treads across its width, each tied to the row's point.
    void AppendStepLines(const Point& centre, double width, double length, double rotation, int steps,
                         int row, bool removeExisting);
    // One offset per point of the string of the master handle, each followed
    // by a comma; a formula with an "L" and no "math(" gives left (negative)
    // offsets; a point without a value takes the previous one's.
    std::string GetFullOffsetString(const std::string& master, const std::string& formula);

    // Offset formulas for the CAD control's parallels: the fixed per-vertex
    // list, the string's points with its shapes, and their curve fit.
    std::string FullOffsets(const std::string& master, const std::string& formula, bool closed) override;
    Points StringPoints(const std::string& master) override;
    Points CurveFitted(const std::string& master, Points points) override;

private:
    void generate(int pointRow, int stringRow);
    void answerRepeats(int stringRow, int requestRow);
    // The string's parallel made survey points coded with the field code; the
    // source handle marks them generated (none: not marked). False when the
    // string has fewer than two live points.
    bool makeParallel(int stringRow, double hor, double ver, const std::string& code,
                      const std::optional<std::string>& source);
    void convertToSurvey(const PointArray& pts, int count, const std::string& code,
                         const std::optional<std::string>& source);
    std::vector<std::array<std::string, 2>> liveCurveAndModel(int stringRow) const;
    void copyCurveAndModel(const std::vector<std::array<std::string, 2>>& cells, int firstRaw);
    int featureRowOfRaw(int raw) const;
    bool anySelectedRequest() const;
    bool selectUndrawnGenerated();
    void removeGenerated(const std::string& markerTail);
    void removeEmptyParents(int row);

    SurveyRows& rows_;
    DrawingWalk& walk_;
    CADctrl& cad_;
    DependsTable& depends_;
    // The feature tree as last read with no point row carrying the generated
    // mark (its change count): until it changes, there is none to look for.
    bool noneMarked() const;
    void readNoneMarked(bool none);
    const void* unmarkedTree_ = nullptr;
    std::uint64_t unmarkedAt_ = 0;
};

// steps - 1 cross lines on layer "CAD" dividing a "Steps" symbol's length
// (along the bearing rotation, about the centre) into equal treads across its
// width, each recorded as a "STEPLINE" dependant of the point row's handle;
// removeExisting first deletes the point's earlier step lines. The symbol
// generation draws them with the symbol; ParallelStrings::AppendStepLines is
// the same for callers that hold the parallel strings.
void AppendStepLines(SurveyRows& rows, CadEntitiesPort& cad, DependsTable& depends, const Point& centre,
                     double width, double length, double rotation, int steps, int row, bool removeExisting);

// The first non-empty field fills the empty fields before it; a closed
// polyline gets the first field again for its closing vertex.
std::string FixFullOffsetString(const std::string& list, bool closed);

} // namespace drawing
