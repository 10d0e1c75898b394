// The batter intercept report: its "generated pt" lines read as points, any
// other line passed over.
#include "FuzzSupport.h"
#include "QuietSetup.h"
#include "tools/surface/frmBatters.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietProgram();
    const auto bytes = fuzz::Bytes(data, size);
    const auto points = vn::surface::ReadInterceptPoints(fuzz::WriteScratch("batter.rpt", bytes));
    fuzz::Check(points.size() <= size / 12 + 1, "more intercept points than report lines");
    return 0;
}
