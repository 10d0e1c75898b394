#pragma once
// Pattern line styles laid along a master polyline ("road paint"). A pattern
// is a small drawing of one repeat: x runs along the line from the start of
// the repeat, y across it (positive to the left of the direction of travel).
// Its polylines become polylines that follow the master at their offsets,
// repeat after repeat, bending exactly at the master's vertices; its texts and
// symbols are placed once per repeat. A width formula evaluated at the
// string's survey points can scale the offsets along the line, and the repeat
// can be fitted to the line's length (flag 32) or to its survey points (16:
// the first two intervals, 64: two intervals per repeat). Every entity made
// is recorded in the depends table under the master with "FLUFF" as its
// second details field, so that it is deleted and laid again with the master.
//
// Chainages are plan distances along the master; repeats start 0.001 in, and
// the last repeat ends 0.001 short of the end, so that no pattern point falls
// exactly on the master's ends. A repeat of no length lays nothing (it would
// never advance) and says so in the program log.
#include <string>
#include <vector>

#include "SurveyRows.h"
#include "core/hosts/PatternPainter.h"

class CadEntitiesPort;

namespace drawing {

class DependsTable;
class StringPoints;
class SymbolGeneration;

// The host's types, named here as the drawing generation spells them.
using PaintMaster = ::PaintMaster;
using PaintTarget = ::PaintTarget;
using ::EndElement;
using ::FitFirstTwoNodes;
using ::FitNodePairs;
using ::FitWholeRepeats;
using ::StartElement;

class RoadPaint final : public PatternPainter {
public:
    RoadPaint(frmGrids& grids, CadEntitiesPort& cad, DependsTable& depends, StringPoints& strings,
              SymbolGeneration& symbols);

    // The number of polylines made.
    int ApplyRoadPaint(const PaintMaster& master, const cadengine::PolylineEntity& pattern, double repeat,
                       const PaintTarget& target, int lineType, const std::string& widthFormula,
                       int flags) override;
    // The number of texts / symbols made.
    int ApplyRoadText(const PaintMaster& master, const cadengine::TextEntity& pattern, double repeat,
                      const PaintTarget& target) override;
    int ApplyRoadSymbol(const PaintMaster& master, const cadengine::InsertEntity& pattern, double repeat,
                        const PaintTarget& target) override;
    // The parts recorded under the master (",FLUFF," rows) deleted with their rows.
    int RemovePatternParts(const std::string& masterHandle) override;

    // The width factor at a chainage from the formula's values at the survey
    // points of the string behind the master (linear between them; 1 when no
    // point has a value).
    double CalcWidthAtChain(double chainage, const std::string& formula, const std::string& masterHandle);
    // For each survey point of the string behind the survey master, the index
    // of the master vertex standing for it.
    std::vector<int> GetSurveyNodeIndices(const std::string& surveyMaster, const PointArray& master);
    static double LengthAlongVertices(int first, int last, const PointArray& master);
    static void ScalePatternToFitNextTwoPoints(int k, const PointArray& master, const std::vector<int>& nodes,
                                               std::vector<double>& xs, double& repeat, double& scaled);

private:
    struct Samples {
        std::vector<double> chainage, value;
    };
    Samples widthSamples(const std::string& formula, const std::string& masterHandle);
    std::string masterDetails(const std::string& handle, std::string& surveyMaster) const;
    std::string makePolyline(const PointArray& points, const cadengine::PolylineEntity& pattern,
                             const PaintTarget& target, const std::string& lineStyle);

    frmGrids& grids_;
    CadEntitiesPort& cad_;
    DependsTable& depends_;
    StringPoints& strings_;
    SymbolGeneration& symbols_;
};

} // namespace drawing
