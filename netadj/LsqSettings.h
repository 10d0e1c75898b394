// The library-wide settings of an adjustment run, set by the "&_" lines of the data
// file. They persist from run to run in the process, except the values that every
// observation pass resets.
#pragma once

#include <string_view>

namespace Netadj {

// The a-priori standard errors, stored as variances (metres, radians).
struct AprioriErrors {
    double instrumentCentring = 0; // m^2
    double targetCentring = 0;     // m^2
    double horizontalAngle = 0;    // rad^2
    double verticalAngle = 0;      // rad^2
    double instrumentHeight = 0;   // m^2
    double targetHeight = 0;       // m^2
    double slopeDistance = 0;      // m^2
    double slopeDistancePpm = 0;   // (1e-6)^2
    double refraction = 0;         // k^2
    double registeredPlan = 1.0;   // m^2
    double registeredLevel = 1.0;  // m^2
    double spiritLevelling = 1.0;  // m^2
};

struct Settings {
    double refraction = 0;
    int gridCode = 0;
    int decimalsPlan = 0;
    int decimalsLevel = 0;
    int ellipsoid = 0;
    double ellipsoidA = 0;
    double ellipsoidInverseFlattening = 0;
    double geoidSeparation = 0;
    double centralLatitude = 56.0;
    double localScale = 1.0;
    double falseEasting = 500000.0;
    double confidenceLimit = 3.0;
    AprioriErrors apriori;
    // "Oprindelse:" save and restore of the a-priori set.
    bool saveArmed = false;
    AprioriErrors saved{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
};

// What a setting line's key belongs to.
// Invalid: a known key whose value would make the geometry impossible (a semi-axis or
// latitude that is not a finite number in range); the setting is not applied.
enum class SettingScope { Both = 0, Levels = 1, Plan = 2, Unknown = -1, Invalid = -2 };

// The process-wide settings (the library is not reentrant).
Settings& LibrarySettings();

// Restores the first-load defaults (for tests that need a clean process state).
void ResetLibrarySettings();

// The values every observation pass resets.
void ResetPassSettings(Settings& settings);

// Applies one setting line, given as the text after "&_"; an Invalid one is refused.
SettingScope ApplySetting(Settings& settings, std::string_view keyAndValue);

// Only classifies a setting line's key, without applying it.
SettingScope SettingScopeOf(std::string_view keyAndValue);

// Mean earth radius sqrt(M N) of the selected ellipsoid at the set latitude.
double MeanEarthRadius(const Settings& settings);

} // namespace Netadj
