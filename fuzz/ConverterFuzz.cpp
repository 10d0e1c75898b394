// The raw data converter over all its format codes: the first byte picks the code
// (and whether the job is folded after), the rest is the raw file. A conversion
// either succeeds or fails with a message; nothing is written outside its files.
#include "FuzzSupport.h"
#include "rawconv/ConversionMessages.h"
#include "rawconv/RawFormatCodes.h"
#include "rawconv/RunConverter.h"

namespace {

int Quiet(const char*, const char*, void*) {
    return 1;
}
int Cancel(const char* const*, int, int, int* doNotAsk, void*) {
    *doNotAsk = 0;
    return -1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const bool quiet = [] {
        rawconv::RegisteredCallbacks() = {Quiet, Cancel, nullptr};
        return true;
    }();
    (void)quiet;
    const auto codes = rawconv::AllRawFormatCodes();
    const rawconv::RawFormatCode& code = codes[data[0] % codes.size()];
    const bool postProcess = (data[0] / codes.size()) % 2 == 1;
    const std::string input =
        fuzz::WriteScratch("raw.in", std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    const std::string output = (fuzz::Scratch() / "raw.job").string();
    (void)rawconv::RunConverter(input, output, code.code, postProcess);
    return 0;
}
