// A backdrop's world file and the site calibration of the online map: read, or
// refused with an error naming the file; a calibration read converts a position
// both ways without a crash.
#include "FuzzSupport.h"
#include "QuietSetup.h"
#include "core/clsGeodesy.h"
#include "drawing/Backdrop.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietProgram();
    const auto bytes = fuzz::Bytes(data, size);
    std::string error;
    const std::string world = fuzz::WriteScratch("photo.jgw", bytes);
    if (const auto file = drawing::ReadWorldFile(world, error))
        (void)drawing::PlaceRaster(*file, 640, 480);
    else
        fuzz::Check(error.find("photo.jgw") != std::string::npos, "a refused world file is not named");
    error.clear();
    clsGeodesy calibration;
    const std::string job = fuzz::WriteScratch("calibration.job", bytes);
    if (drawing::LoadCalibration(calibration, job, error)) {
        double e = 0, n = 0, latitude = 0, longitude = 0;
        if (drawing::Wgs84ToGrid(calibration, -33.9, 151.2, e, n))
            (void)drawing::GridToWgs84(calibration, e, n, latitude, longitude);
    } else {
        fuzz::Check(!error.empty(), "a refused calibration without a reason");
    }
    return 0;
}
