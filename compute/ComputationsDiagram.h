#pragma once
// What the station table draws on the computations diagram (a preview drawing of
// its own): station and error-ellipse symbols as block inserts and the measured
// legs as lines, each kept by its engine handle in the tables. The window's
// preview control implements DiagramCanvas; tests use a recording one.
#include "Computation.h"

#include <string>

namespace vn::compute {

class DiagramCanvas {
public:
    virtual ~DiagramCanvas() = default;
    virtual bool HasDocument() const = 0;
    // The engine type name of an entity ("VDINSERT", "VDLINE"), "" when there is none.
    virtual std::string EntityType(const std::string& handle) const = 0;
    virtual std::string AddInsert(const std::string& block, double E, double N) = 0; // returns the handle
    virtual std::string AddLine(double E1, double N1, double E2, double N2) = 0;
    virtual void SetVisible(const std::string& handle, bool visible) = 0; // and repaints it
    virtual void PlaceInsert(const std::string& handle, double E, double N, double Z, double xScale, double yScale,
                             double rotation) = 0;
    virtual void PlaceLine(const std::string& handle, double E1, double N1, double E2, double N2) = 0;
    virtual void ZoomExtents() = 0;
};

namespace modVarnelComps {

// Redraws a station's symbols and its measured legs; row 0 does nothing.
void UpdateSTNposition(Computation& c, DiagramCanvas& diagram, int stationRow);
// Redraws every station and zooms the diagram to its extents.
void AddStnObsToPlan(Computation& c, DiagramCanvas& diagram);

} // namespace modVarnelComps
} // namespace vn::compute
