// A section report (".RPT", the triangulation's cut through a model): its lines
// made into section points along a long section and across a cross section. A
// level that is not a number is refused naming the line, never a crash.
#include "FuzzSupport.h"
#include "QuietSetup.h"
#include "core/VnError.h"
#include "tools/sections/SectionPointFile.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietProgram();
    std::vector<std::string> lines;
    if (!vn::sections::ReadLines(fuzz::WriteScratch("model.rpt", fuzz::Bytes(data, size)), lines)) return 0;
    for (const char* xyxy : {"1000,2000,1100,2050", "1000,2000,1000,2000", "0,0,10,0,10,10"}) {
        try {
            (void)vn::sections::SectionPointLines(lines, xyxy, "1050,2025", 100);
        } catch (const std::exception&) {
        }
        vn::Err().Clear();
    }
    return 0;
}
