// The library's C entry points.
#include <chrono>
#include <ctime>
#include <exception>
#include <thread>

#include "ConversionMessages.h"
#include "QPLFileIn.h"
#include "RawFormatDialog.h"
#include "RunConverter.h"

namespace {

std::string PathText(const char* path) {
    return path ? path : "";
}

// Runs a conversion; nothing is thrown across the library's edge.
bool Convert(const char* inputPath, const char* outputPath, int code, bool postProcess) {
    try {
        return rawconv::RunConverter(PathText(inputPath), PathText(outputPath), code, postProcess);
    } catch (const std::exception& e) {
        rawconv::ShowConversionMessage("Conversion failed: %s", e.what());
    }
    return false;
}

// The format chosen by the user, or -1; a failure to ask counts as Cancel.
int Choose() {
    try {
        return rawconv::ChooseRawFormat();
    } catch (const std::exception& e) {
        rawconv::ShowConversionMessage("Conversion failed: %s", e.what());
    }
    return -1;
}

// Waits until the time of day, in whole seconds, has advanced by two.
void WaitTwoClockSeconds() {
    const std::time_t start = std::time(nullptr);
    while (std::time(nullptr) < start + 2) std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

} // namespace

extern "C" void QPLFileInSetCallbacks(QplMessageCallback message, QplChooserCallback chooser, void* user) {
    rawconv::RegisteredCallbacks() = {message, chooser, user};
}

extern "C" int32_t VNConvertRawFile(const char* inputPath, const char* outputPath, int32_t code) {
    return Convert(inputPath, outputPath, code, false) ? 1 : 0;
}

extern "C" int32_t ConvertRawFile(const char* inputPath, const char* outputPath) {
    const int code = Choose();
    if (code == -1) return 0;
    const bool result = Convert(inputPath, outputPath, code, true);
    WaitTwoClockSeconds();
    return result ? 1 : 0;
}

extern "C" int32_t TMTestConvertRawFile(const char* inputPath, const char* outputPath) {
    const int code = Choose();
    if (code == -1) return 0;
    return Convert(inputPath, outputPath, code, true) ? 1 : 0;
}
