#pragma once
// The wizard's link to the site-controller program: the external coordinate
// source of the survey computations (compute/frmExternalCoords.h says how the
// program's touch points are reached on Linux). The link uses the program's one
// pane when it is given, its own otherwise (tests, headless runs).
#include "ExternalCoordsPort.h"
#include "compute/frmExternalCoords.h"

namespace vn::setout {

class SiteControllerLink : public ExternalCoordsPort {
public:
    SiteControllerLink() : pane_(own_) {}
    explicit SiteControllerLink(compute::frmExternalCoords& pane) : pane_(pane) {}

    bool IsSCS900Running() override { return pane_.IsSCS900Running(); }
    void btnStartSCS900_Click() override { pane_.btnStartSCS900_Click(); }
    std::array<double, 3> GetReceivedPosition() override { return pane_.GetReceivedPosition(); }
    std::array<double, 3> GetTransformedPosition() override { return pane_.GetTransformedPosition(); }
    void SetTransformationMatrices(double avgX, double avgY, double avgZ, double dX, double dY, double dZ,
                                   double s, double theta) override {
        pane_.SetTransformationMatrices(avgX, avgY, avgZ, dX, dY, dZ, s, theta);
    }
    void ResetTransformation() override { pane_.ResetTransformation(); }

    compute::frmExternalCoords& Pane() { return pane_; }

private:
    compute::frmExternalCoords own_;
    compute::frmExternalCoords& pane_;
};

} // namespace vn::setout
