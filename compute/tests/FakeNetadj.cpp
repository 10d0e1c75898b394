// A stand-in adjustment library for the read-back tests: vb_pktudj copies the
// file named by VN_FAKE_LISTING over the listing and answers 0.
#include <cstdint>
#include <cstdlib>
#include <fstream>

extern "C" {

__attribute__((visibility("default"))) void
vb_pktudj_set_callbacks(void (*)(const char*, void*), void (*)(const char*, const char*, void*), void*) {}

__attribute__((visibility("default"))) int16_t vb_pktudj(int32_t, const char*, const char* listingPath, char*,
                                                         const char*, int16_t, int32_t, int32_t, int16_t,
                                                         int16_t, int16_t, int16_t) {
    const char* source = std::getenv("VN_FAKE_LISTING");
    std::ofstream out(listingPath, std::ios::binary | std::ios::trunc);
    if (source) out << std::ifstream(source, std::ios::binary).rdbuf();
    return 0;
}
}
