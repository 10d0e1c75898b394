// The library's C entry points.
#include <chrono>
#include <ctime>
#include <exception>
#include <thread>

#include "ConversionMessages.h"
#include "JobObservations.h"
#include "QPLFileIn.h"
#include "RawFormatCodes.h"
#include "RawFormatDialog.h"
#include "RunConverter.h"

namespace {

std::string PathText(const char* path) {
    return path ? path : "";
}

// Runs a conversion; nothing is thrown across the library's edge.
bool Convert(const char* inputPath, const char* outputPath, int code, bool postProcess,
             rawconv::ConversionProgress* progress = nullptr, bool* notesLeft = nullptr) {
    try {
        return rawconv::RunConverter(PathText(inputPath), PathText(outputPath), code, postProcess, progress,
                                     notesLeft);
    } catch (const std::exception& e) {
        rawconv::ShowConversionMessage("Conversion failed: %s", e.what());
    }
    return false;
}

// The format chosen by the user, or -1; a failure to ask counts as Cancel.
int Choose(std::string& name) {
    try {
        return rawconv::ChooseRawFormat(name);
    } catch (const std::exception& e) {
        rawconv::ShowConversionMessage("Conversion failed: %s", e.what());
    }
    return -1;
}

// The chooser's conversion: -1 cancelled, 0 failed, 1 converted. A format whose
// reader yields nothing from the file fails, and the user hears so, naming the
// file and the format, and whether the file's records were left out (named in
// the notes) or the file is not in that format.
int ConvertChosen(const char* inputPath, const char* outputPath) {
    std::string format;
    const int code = Choose(format);
    if (code == -1) return -1;
    bool notesLeft = false;
    if (!Convert(inputPath, outputPath, code, true, nullptr, &notesLeft)) return 0;
    if (rawconv::JobHoldsAnObservation(PathText(outputPath))) return 1;
    rawconv::ShowConversionMessage(
        "No observation was read from <%s> as \"%s\": %s", PathText(inputPath).c_str(), format.c_str(),
        notesLeft ? "every record of it was left out, as the notes say" : "the file is not in that format");
    return 0;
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

extern "C" int32_t VNConvertRawFileWithProgress(const char* inputPath, const char* outputPath, int32_t code,
                                                QplProgressCallback progress, void* user) {
    rawconv::ConversionProgress told(progress, user);
    return Convert(inputPath, outputPath, code, false, &told) ? 1 : 0;
}

extern "C" int32_t ConvertRawFile(const char* inputPath, const char* outputPath) {
    const int result = ConvertChosen(inputPath, outputPath);
    if (result != -1) WaitTwoClockSeconds();
    return result == 1 ? 1 : 0;
}

extern "C" int32_t TMTestConvertRawFile(const char* inputPath, const char* outputPath) {
    return ConvertChosen(inputPath, outputPath) == 1 ? 1 : 0;
}

extern "C" const char* QPLFileInFileKinds(void) {
    static const std::string text = rawwords::FormatFileKinds(rawconv::RegisteredCodeFiles());
    return text.c_str();
}

extern "C" int32_t QPLFileInLooksLike(int32_t code, const char* head, int32_t length) {
    if (!head || length < 0) return -1;
    const std::optional<bool> looks = rawconv::CodeLooksLike(code, std::string_view(head, length));
    return looks ? (*looks ? 1 : 0) : -1;
}
