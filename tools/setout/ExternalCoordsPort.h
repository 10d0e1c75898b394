#pragma once
// What the room setting-out wizard asks of the external-coordinates pane: the
// site-controller program's state and start, the instrument's last position
// (raw and through the room transformation) and the transformation itself.
// SiteControllerLink is this folder's stand-in; the pane of the survey
// computations implements the same members when it is built.
#include <array>

namespace vn::setout {

class ExternalCoordsPort {
public:
    virtual ~ExternalCoordsPort() = default;
    virtual bool IsSCS900Running() = 0;
    // Starts the program unless it runs already or is not installed.
    virtual void btnStartSCS900_Click() = 0;
    // Easting, northing, level.
    virtual std::array<double, 3> GetReceivedPosition() = 0;
    // The received position through the transformation while it is switched on.
    virtual std::array<double, 3> GetTransformedPosition() = 0;
    // Builds the three matrices (centroid shift, similarity, shift back) and
    // switches the transformation on; avgZ is not used.
    virtual void SetTransformationMatrices(double avgX, double avgY, double avgZ, double dX, double dY,
                                           double dZ, double s, double theta) = 0;
    // The three matrices back to the identity and the transformation off.
    virtual void ResetTransformation() = 0;
};

} // namespace vn::setout
