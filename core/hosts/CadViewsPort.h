#pragma once
// The CAD control's views: zoom, extents and 3D.
#include <cstdint>
#include <string>
#include <vector>

class CadViewsPort {
public:
    virtual ~CadViewsPort() = default;
    // ---- views ----
    virtual void ZoomCentre(double x, double y, double z) = 0;
    virtual void ZoomPrevious() = 0;
    virtual void ZoomWindow(double x1, double y1, double x2, double y2) = 0;
    virtual void GETEXTENTS(double& llx, double& lly, double& urx, double& ury) = 0;
    virtual void GetExtentsZ(double& zLow, double& zHigh) = 0;
    virtual std::string GetExtentsString() = 0; // "llx,lly,urx,ury", each "0.000"
    virtual void GetScreenExtents(double& llx, double& lly, double& urx, double& ury) = 0;
    virtual void SetScreenExtents(double llx, double lly, double urx, double ury) = 0;
    // -1 extents, below -1 the display scale 1:-f, otherwise scaled by f.
    virtual void ZoomFactor(double f) = 0;
    virtual void Pan(std::int16_t direction) = 0; // 1 up, 2 down, 3 left, 4 right
    virtual void LookAt(const std::vector<double>& camera, const std::vector<double>& target) = 0;
    virtual void Go3D(std::int16_t mode) = 0;   // 0 plan, 1 into 3D, 2 shade toggle, 3 wire
    virtual void GoView(std::int16_t view) = 0; // 1 "VTOP" .. 10 "VINW"
};
