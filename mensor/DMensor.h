#pragma once
// The dispatch interface of the resection control, as the host program calls
// it after loading the Mensor library by name. The host creates the control
// through the exported factory and destroys it through the library too.
#include <cstdint>

class DMensor {
public:
    virtual ~DMensor() = default;

    // Forgets the rays (the resection observations stay until overwritten).
    virtual void resectReset() = 0;
    // Intersects the rays added since the last reset; 1 with the point in x, y, else 0.
    virtual std::int32_t resectCalcIntersectionPt(double& x, double& y, double a) = 0;
    // Adds a ray from the known point x, y with bearing a plus offset b; 0 when
    // the table already holds its 100 rays and the ray is refused.
    virtual std::int32_t resectAddObs(double x, double y, double a, double b) = 0;
    // Stores resection observation i (0 to 98); 0 when i is outside that range.
    virtual std::int32_t varnelAddObs(std::int32_t i, double x, double y, double Z, double Ha, double Va,
                                      double Sd, double Th) = 0;
    // Resects the station from observations 0 to cnt - 1; 1 with its position, 2 with
    // a weak one (its predicted horizontal error beyond the weak limit: a provisional
    // position), else 0.
    virtual std::int32_t varnelResect(std::int32_t cnt, double& pX, double& pY, double& pZ, double& pHerr,
                                      double& pVerr) = 0;
    // The readings' standard errors (radians), the predicted horizontal error (m)
    // beyond which a resection is weak, and the part of the mean target distance that
    // its predicted error may reach before it is refused (towards the danger circle).
    // 1 when taken; 0, and nothing changed, for values that are not positive numbers.
    virtual std::int32_t varnelSetPrecision(double direction, double zenith, double weakError,
                                            double largestRelativeError) = 0;
};

// The library's exports, looked up by these names.
#define MENSOR_CREATE_NAME "MensorCreateControl"
#define MENSOR_DESTROY_NAME "MensorDestroyControl"
extern "C" {
using MensorCreateFn = DMensor* (*)();
using MensorDestroyFn = void (*)(DMensor*);
}
