#pragma once
// The plane similarity transformation with a height shift that the coordinate
// transformation window computes from point pairs: rotation, scale and three
// shifts about the mean of the used old points, each of which can be held at
// its start value. An iterative least-squares fit on the normal equations.
#include <functional>
#include <string>
#include <vector>

namespace vn::compute {

struct Xyz {
    double e = 0.0;
    double n = 0.0;
    double z = 0.0;
};

// The seven parameters kept in the pair table's header cells, columns 1 to 7.
struct CoordTransParams {
    double X0 = 0.0;
    double Y0 = 0.0;
    double Theta = 0.0; // radians, clockwise
    double s = 1.0;
    double cE = 0.0; // the reduction point: mean of the used old points
    double cN = 0.0;
    double Z0 = 0.0;

    Xyz Transform(const Xyz& p) const;
};

struct PointPair {
    Xyz oldPoint;
    Xyz newPoint;
};

struct HelmertFixes {
    bool rotation = false;
    bool scale = false;
    bool shifts = false;
};

// Start values: the typed scale and rotation (a free one starts from the
// closed-form fit instead); the typed shifts, or (when none
// were typed) the mean difference of the pairs.
struct HelmertStart {
    double s = 1.0;
    double theta = 0.0;
    bool shiftsTyped = false;
    double X0 = 0.0, Y0 = 0.0, Z0 = 0.0;
};

struct HelmertResult {
    bool solved = false;
    std::string refusal; // why nothing was solved; empty when solved
    CoordTransParams params;
    double cZ = 0.0; // mean height of the used old points
    int iterations = 0;
    bool signFlipped = false;
};

// Asked from the fourth iteration on when the corrections grow: true goes on.
using DivergenceQuestion = std::function<bool(int iteration)>;

// The fit. Refused (never NaN) when the normal matrix cannot be solved, when the
// old points coincide while rotation or scale are free, or when the new points
// coincide while the scale is free. An empty pair list is refused as well; the
// window does nothing in that case.
HelmertResult HelmertBrel(const std::vector<PointPair>& pairs, const HelmertFixes& fixes,
                          const HelmertStart& start, const DivergenceQuestion& askContinue = {});

} // namespace vn::compute
