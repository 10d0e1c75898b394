// Adjustment data files: any bytes give a run that ends, with a listing or a
// failure, never a crash or a hang.
#include "FuzzSupport.h"
#include "netadj/Netadj.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        vb_pktudj_set_callbacks([](const char*, void*) {}, [](const char*, const char*, void*) {}, nullptr);
        return true;
    }();
    (void)quiet;
    const std::string path =
        fuzz::WriteScratch("network.txt", std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string listing = (fuzz::Scratch() / "network.lst").string();
    char coordinates[512];
    std::snprintf(coordinates, sizeof coordinates, "%s", (fuzz::Scratch() / "network.koo").c_str());
    for (int16_t mode : {1, 2})
        (void)vb_pktudj(0, path.c_str(), listing.c_str(), coordinates, fuzz::Scratch().c_str(), mode, 0, 0, 0,
                        0, 0, 0);
    return 0;
}
