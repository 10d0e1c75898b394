#include "ImporterAngles.h"

#include "ImporterErrors.h"
#include "ImporterNumber.h"
#include "core/QivAngles.h"
#include "core/VnError.h"

namespace importer {

double dConvertToRads(std::string_view angle, AngleTypes type) {
    return vn::Guarded("dConvertToRads", ErrDConvertToRads, [&] {
        switch (type) {
        case DegMinSec:
            return Qivutils::DMSToRad(angle);
        case DecDeg:
            return ImporterVal(angle) * kLegacyPi / 180.0;
        default:
            return 0.0;
        }
    });
}

std::string sDisplayAngle(double radians, AngleTypes type) {
    return vn::Guarded("sDisplayAngle", ErrSDisplayAngle,
                       [&] { return type == DegMinSec ? Qivutils::RadToDMS(radians) : std::string(); });
}

} // namespace importer
