// The position feed of the outside site controller ("easting,northing,level
// [,message]" lines, appended to by that program): each line taken in turn into
// the boxes and through the transformation, never a crash.
#include "FuzzSupport.h"
#include "QuietSetup.h"
#include "compute/frmExternalCoords.h"

#include <filesystem>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietProgram();
    static const bool inScratch = (std::filesystem::current_path(fuzz::Scratch()), true); // a relative feed
    (void)inScratch;
    vn::compute::frmExternalCoords coords;
    coords.SetTransformationMatrices(1000, 2000, 50, 5, -3, 0.5, 1.0001, 0.01);
    const std::string feed = vn::compute::frmExternalCoords::FeedPath();
    std::filesystem::create_directories(std::filesystem::absolute(feed).parent_path());
    std::ofstream(feed, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    for (std::size_t line = 0; line <= size && coords.ReadFeed(); ++line) {
        coords.RefreshPosition();
        (void)coords.GetTransformedPosition();
    }
    return 0;
}
