#pragma once
// The main window's handlers of the surface control's drawing events: each
// event goes, with its arguments unchanged, to the surface display member of
// the same purpose. Model edges are forwarded only while "Display Model
// Edges" is on, at level 0.
#include "SurfaceDisplay.h"
#include "tessel/Tessel.h"

#include <functional>
#include <string>

namespace cad {

class SurfaceEventSink final : public TESSELLib::_DTesselEvents {
public:
    explicit SurfaceEventSink(SurfaceDisplay& display) : display_(display) {}
    // The control's other progress texts (the program's progress handling).
    std::function<void(const std::string&)> progress;

    void DrawTri4(double x1, double y1, double z1, double x2, double y2, double z2, double x3, double y3,
                  double z3, int16_t iStatus, int16_t iMaterial) override {
        display_.drawTriangle({x1, y1, z1}, {x2, y2, z2}, {x3, y3, z3}, iStatus, iMaterial);
    }
    void DrawPoly(int16_t iNodes, double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                  double y4, double z) override {
        display_.drawContourFill(iNodes, {x1, y1, z}, {x2, y2, z}, {x3, y3, z}, {x4, y4, z});
    }
    void addContourNode(double x, double y, double z, bool bLast) override {
        display_.addContourPt(x, y, z, bLast ? -1 : 0);
    }
    void DrawContourText(double x, double y, double z, double b) override {
        display_.DrawContourText({x, y, z}, b);
    }
    void DrawLine(double x1, double y1, double x2, double y2, int16_t iFlag) override {
        if (display_.settings->iIsoEdges) display_.drawModelLine({x1, y1, 0}, {x2, y2, 0}, iFlag);
    }
    void DrawFlowArrow(double x, double y, double z, double brg, double grad) override {
        display_.drawArrow({x, y, z}, brg, grad);
    }
    void NewTri(double x1, double y1, double z1, double x2, double y2, double z2, double x3, double y3,
                double z3, int32_t lTriNum, const std::string& vMsg) override {
        display_.CREATETriangle(lTriNum, {x1, y1, z1}, {x2, y2, z2}, {x3, y3, z3},
                                vMsg.rfind('1', 0) == 0 ? kLayerDtmOn : kLayerDtmOff, 0, "");
    }
    void Progress(const std::string& text) override {
        if (progress) progress(text);
    }

private:
    SurfaceDisplay& display_;
};

} // namespace cad
