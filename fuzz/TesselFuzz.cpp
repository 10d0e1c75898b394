// Point dumps through the surface control: any bytes are indexed and
// triangulated, or refused with a code; never a crash or a hang.
#include "FuzzSupport.h"
#include "tessel/Tessel.h"
#include "tessel/TesselVariant.h"

#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static TESSELLib::_DTessel* control = CreateTesselCtrl();
    const std::string dump =
        fuzz::WriteScratch("model.SRT", std::string_view(reinterpret_cast<const char*>(data), size));
    TESSELLib::Variant mode(std::string("1"));
    (void)control->BatchTriangulate(dump, mode);
    for (const auto& entry : std::filesystem::directory_iterator(fuzz::Scratch()))
        if (entry.path().stem() == "model") std::filesystem::remove(entry.path());
    return 0;
}
