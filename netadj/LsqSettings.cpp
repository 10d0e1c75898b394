#include "LsqSettings.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "LsqText.h"
#include "NetadjConstants.h"
#include "core/VbNumber.h"

namespace Netadj {

namespace {

double Square(double v) {
    return v * v;
}

std::string UpperAscii(std::string_view text) {
    std::string s(text);
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

int GridCodeOf(std::string_view value) {
    std::string upper = UpperAscii(value);
    if (upper.find("UTM") != std::string::npos) return 3;
    for (const char* zone : {"34", "45"}) {
        size_t at = upper.find(zone);
        if (at == std::string::npos) continue;
        std::string_view rest = std::string_view(upper).substr(at + 2);
        size_t s = rest.find('S'), j = rest.find('J');
        if (s != std::string::npos && (j == std::string::npos || s < j)) return 1;
        if (j != std::string::npos) return 2;
        return -1;
    }
    return -1;
}

int EllipsoidOf(std::string_view value) {
    std::string upper = UpperAscii(value);
    for (const char* name : {"WGS84", "EUREF89", "GRS80"}) {
        if (upper.find(name) != std::string::npos) return 1;
    }
    if (upper.find("ED50") != std::string::npos) return 0;
    return 2;
}

struct SettingKey {
    std::string_view key;
    SettingScope scope;
    std::function<void(Settings&, std::string_view)> apply;
    // The values the key accepts (any when empty), read by the leading-number rule.
    std::function<bool(double)> accepts = {};
};

// A semi-major axis: a positive length.
bool PositiveLength(double v) {
    return std::isfinite(v) && v > 0;
}
// An inverse flattening: 0 (a sphere) or above 1 (a positive semi-minor axis).
bool InverseFlattening(double v) {
    return std::isfinite(v) && (v == 0 || v > 1);
}
bool Latitude(double v) {
    return std::isfinite(v) && std::fabs(v) <= 90;
}
// Decimals of the listing: held to what a double can show, through the core's
// conversion (a plain cast of 1e30 is undefined).
int Decimals(std::string_view v) {
    return std::clamp(vb::ClampedInt(LeadingNumber(v)), 0, 15);
}

// Value setters: n the leading number of the value text.
using Apply = std::function<void(Settings&, std::string_view)>;

Apply Millimetres(double AprioriErrors::*field) {
    return [field](Settings& s, std::string_view v) { s.apriori.*field = Square(LeadingNumber(v) / 1000.0); };
}

Apply Seconds(double AprioriErrors::*field) {
    return [field](Settings& s, std::string_view v) {
        s.apriori.*field = Square(LeadingNumber(v) * kSecondsToRadians);
    };
}

const std::vector<SettingKey>& SettingKeys() {
    static const std::vector<SettingKey> keys = {
        {"Refraction Coefficient:", SettingScope::Levels,
         [](Settings& s, std::string_view v) { s.refraction = LeadingNumber(v); }},
        {"Coordinate System:", SettingScope::Both,
         [](Settings& s, std::string_view v) {
             s.gridCode = GridCodeOf(v);
             if (s.gridCode == 3) s.ellipsoid = 1;
             s.saveArmed = true;
         }},
        {"Decimals E,N:", SettingScope::Plan,
         [](Settings& s, std::string_view v) { s.decimalsPlan = Decimals(v); }},
        {"Level System:", SettingScope::Levels, [](Settings&, std::string_view) {}},
        {"Decimals, Z:", SettingScope::Levels,
         [](Settings& s, std::string_view v) { s.decimalsLevel = Decimals(v); }},
        {"Ellipsoid:", SettingScope::Plan,
         [](Settings& s, std::string_view v) { s.ellipsoid = EllipsoidOf(v); }},
        {"Ellipsoid A:", SettingScope::Plan,
         [](Settings& s, std::string_view v) { s.ellipsoidA = LeadingNumber(v); }, PositiveLength},
        {"Ellipsoid 1/FL:", SettingScope::Plan,
         [](Settings& s, std::string_view v) { s.ellipsoidInverseFlattening = LeadingNumber(v); },
         InverseFlattening},
        {"Geoid Seperation:", SettingScope::Plan,
         [](Settings& s, std::string_view v) { s.geoidSeparation = LeadingNumber(v); }},
        {"Central Meridian:", SettingScope::Plan,
         [](Settings& s, std::string_view v) { s.centralLatitude = LeadingNumber(v); }, Latitude},
        {"Local Scale Factor:", SettingScope::Plan,
         [](Settings& s, std::string_view v) {
             s.localScale = LeadingNumber(v);
             s.gridCode = 3;
         }},
        {"TMProjection East0:", SettingScope::Plan,
         [](Settings& s, std::string_view v) {
             s.falseEasting = LeadingNumber(v);
             s.gridCode = 3;
         }},
        {"SE Refraction Coefficient:", SettingScope::Levels,
         [](Settings& s, std::string_view v) { s.apriori.refraction = Square(LeadingNumber(v)); }},
        {"SE Instrument Centring (mm):", SettingScope::Plan, Millimetres(&AprioriErrors::instrumentCentring)},
        {"SE Target Centring (mm):", SettingScope::Plan, Millimetres(&AprioriErrors::targetCentring)},
        {"SE Horizontal Angle (secs):", SettingScope::Plan, Seconds(&AprioriErrors::horizontalAngle)},
        {"SE Vertical Angle (secs):", SettingScope::Levels, Seconds(&AprioriErrors::verticalAngle)},
        {"SE Instrument Height (mm):", SettingScope::Levels, Millimetres(&AprioriErrors::instrumentHeight)},
        {"SE Target Height (mm):", SettingScope::Levels, Millimetres(&AprioriErrors::targetHeight)},
        {"SE Slope Distance (mm):", SettingScope::Plan, Millimetres(&AprioriErrors::slopeDistance)},
        {"SE Slope Distance (ppm):", SettingScope::Plan,
         [](Settings& s, std::string_view v) {
             s.apriori.slopeDistancePpm = Square(LeadingNumber(v) * 1e-6);
         }},
        {"Registrering_xy_m:", SettingScope::Plan,
         [](Settings& s, std::string_view v) { s.apriori.registeredPlan = Square(LeadingNumber(v)); }},
        {"Registrering_z_m:", SettingScope::Levels,
         [](Settings& s, std::string_view v) { s.apriori.registeredLevel = Square(LeadingNumber(v)); }},
        {"Spirit Levelling SE (mm):", SettingScope::Levels, Millimetres(&AprioriErrors::spiritLevelling)},
        {"Oprindelse:", SettingScope::Both,
         [](Settings& s, std::string_view) {
             if (s.saveArmed) {
                 s.saved = s.apriori;
                 s.saveArmed = false;
             } else {
                 s.apriori = s.saved;
             }
         }},
        {"Konfidensgr\xe6nse:", SettingScope::Both,
         [](Settings& s, std::string_view v) { s.confidenceLimit = LeadingNumber(v); }},
    };
    return keys;
}

constexpr std::string_view kAcceptedKeys[] = {
    "Testnet:", "Bruger", "Dato", "Grovfejl", "Kodetabel", "Instrument", "Referance_kote:", "Jordradius:"};

const SettingKey* FindKey(std::string_view text) {
    for (const SettingKey& key : SettingKeys()) {
        if (text.substr(0, key.key.size()) == key.key) return &key;
    }
    return nullptr;
}

std::string_view ValueAfterColon(std::string_view text, size_t keyLength) {
    std::string_view value = text.substr(keyLength);
    size_t first = value.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view() : value.substr(first);
}

} // namespace

Settings& LibrarySettings() {
    static Settings settings;
    return settings;
}

void ResetLibrarySettings() {
    LibrarySettings() = Settings{};
}

void ResetPassSettings(Settings& settings) {
    settings.apriori.instrumentHeight = 1.0;
    settings.apriori.registeredPlan = 1.0;
    settings.apriori.registeredLevel = 1.0;
    settings.apriori.spiritLevelling = 1.0;
    settings.confidenceLimit = 3.0;
}

SettingScope SettingScopeOf(std::string_view text) {
    if (const SettingKey* key = FindKey(text)) return key->scope;
    for (std::string_view accepted : kAcceptedKeys) {
        if (text.substr(0, accepted.size()) == accepted) return SettingScope::Both;
    }
    return SettingScope::Unknown;
}

SettingScope ApplySetting(Settings& settings, std::string_view text) {
    if (const SettingKey* key = FindKey(text)) {
        const std::string_view value = ValueAfterColon(text, key->key.size());
        if (key->accepts && !key->accepts(LeadingNumber(value))) return SettingScope::Invalid;
        key->apply(settings, value);
        return key->scope;
    }
    return SettingScopeOf(text);
}

double MeanEarthRadius(const Settings& settings) {
    double a = kInternationalA, f = kInternationalFlattening;
    if (settings.ellipsoid == 1) {
        a = kGrs80A;
        f = kGrs80Flattening;
    } else if (settings.ellipsoid == 2) {
        a = settings.ellipsoidA;
        f = settings.ellipsoidInverseFlattening != 0 ? 1.0 / settings.ellipsoidInverseFlattening : 0;
    }
    double e2 = 2 * f - f * f;
    double s = std::sin(settings.centralLatitude * kPi / 180.0);
    double w = 1.0 - e2 * s * s;
    double m = a * (1 - e2) / std::pow(w, 1.5);
    double n = a / std::sqrt(w);
    return std::sqrt(m * n);
}

} // namespace Netadj
