#pragma once
// The computation settings, held by AppGlobals for the survey computations,
// which define and fill its fields (compute/CompSettingsTable.h); the defaults are
// those of a new settings table. Angles are
// radians; lengths are millimetres unless named otherwise.
#include <string>

#include "QivAngles.h"

namespace vn {

inline constexpr double kOneSecond = Qivutils::kPi / 648000;

struct CompSettings {
    double StartE = 1000; // m
    double StartN = 2000; // m
    double StartZ = 50;   // m
    double StartBrg = 0;  // rad
    bool StartChkUseHA = true;
    double RedBrg = kOneSecond;             // rad
    double RedHA = kOneSecond;              // rad
    double RedHDist = 1;                    // mm
    double RedVDist = 1;                    // mm
    double RedNewRound = 3600 * kOneSecond; // rad
    double LSF = 1;                         // scale factor
    bool CompBalanceAngles = true;
    std::string CompTravMethod = "Transit";
    double OCBrg = kOneSecond; // rad (key "O-CBrg")
    double OCHA = kOneSecond;  // rad (key "O-CHA")
    double OCHDist = 1;        // mm (key "O-CHDist")
    double OCVDist = 1;        // mm (key "O-CVDist")
    double OCLevel = 1;        // mm (key "O-CLevel")
    double SEHA = kOneSecond;  // rad
    double SEVA = kOneSecond;  // rad
    double SEconstSD = 1;      // mm
    double SEppmSD = 1;        // ppm
    double SEInstCen = 1;      // mm
    double SETgtCen = 1;       // mm
    double SEInstHt = 1;       // mm
    double SETgtHt = 1;        // mm
    double SELevel = 1;        // mm
    bool operator==(const CompSettings&) const = default;
};

} // namespace vn
