#pragma once
// The resection control: collects rays or resection observations one call at
// a time and solves with one call. Its tables last for the life of the
// instance and are overwritten, never cleared.
#include <array>

#include "DMensor.h"
#include "MensorComputations.h"

class CMensorCtrl final : public DMensor {
public:
    static constexpr int kMostRays = 100;
    static constexpr int kMostObservations = 99; // point records 1 to 99; record 0 is the station

    void resectReset() override;
    std::int32_t resectCalcIntersectionPt(double& x, double& y, double a) override;
    std::int32_t resectAddObs(double x, double y, double a, double b) override;
    std::int32_t varnelAddObs(std::int32_t i, double x, double y, double Z, double Ha, double Va, double Sd,
                              double Th) override;
    std::int32_t varnelResect(std::int32_t cnt, double& pX, double& pY, double& pZ, double& pHerr,
                              double& pVerr) override;

    std::int32_t varnelSetPrecision(double direction, double zenith, double weakError,
                                    double largestRelativeError) override;

    // The same, as one record (the host passes its settings; the record's defaults
    // when it does not).
    bool SetResectionPrecision(const mensor::ResectionPrecision& precision);

private:
    struct Ray {
        double x = 0, y = 0, a = 0, b = 0;
    };

    std::array<Ray, kMostRays> rays_{};
    std::int32_t rayCount_ = 0;
    // Room for every ray of a full ray table as well as the observations.
    std::array<mensor::PointRecord, kMostRays + 1> points_{};
    mensor::ResectionPrecision precision_;
};

extern "C" {
DMensor* MensorCreateControl();
void MensorDestroyControl(DMensor* control);
}
