// The library's C entry points.
#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "AdjustmentRun.h"
#include "Netadj.h"
#include "NetadjTexts.h"

namespace {

struct Callbacks {
    NetadjProgressCallback progress = nullptr;
    NetadjMessageCallback message = nullptr;
    void* user = nullptr;
};

Callbacks& RegisteredCallbacks() {
    static Callbacks callbacks;
    return callbacks;
}

Netadj::RunSinks SinksFromCallbacks() {
    const Callbacks callbacks = RegisteredCallbacks();
    Netadj::RunSinks sinks;
    sinks.progress = [callbacks](std::string_view text) {
        if (callbacks.progress) callbacks.progress(std::string(text).c_str(), callbacks.user);
    };
    // A turn carries no text: the caller appends nothing and may let its window paint.
    sinks.alive = [callbacks] {
        if (callbacks.progress) callbacks.progress("", callbacks.user);
    };
    sinks.message = [callbacks](std::string_view text, std::string_view title) {
        if (callbacks.message) {
            callbacks.message(std::string(text).c_str(), std::string(title).c_str(), callbacks.user);
        } else {
            std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(title.size()), title.data(),
                         static_cast<int>(text.size()), text.data());
        }
    };
    return sinks;
}

} // namespace

extern "C" void vb_pktudj_set_callbacks(NetadjProgressCallback progress, NetadjMessageCallback message,
                                        void* user) {
    RegisteredCallbacks() = {progress, message, user};
}

extern "C" int16_t vb_pktudj(int32_t /*window*/, const char* dataPath, const char* listingPath,
                             char* coordinatePath, const char* workFolder, int16_t mode, int32_t /*unused1*/,
                             int32_t /*unused2*/, int16_t analysisOnly, int16_t knownPoints,
                             int16_t freeNetwork, int16_t optimiseOrder) {
    Netadj::RunSinks sinks = SinksFromCallbacks();
    try {
        Netadj::RunRequest request;
        request.dataPath = dataPath ? dataPath : "";
        request.listingPath = listingPath ? listingPath : "";
        request.coordinatePath = coordinatePath ? coordinatePath : "";
        request.workFolder = workFolder ? workFolder : "";
        request.mode = Netadj::RunModeOf(mode);
        request.analysisOnly = analysisOnly != 0;
        request.knownPoints = knownPoints != 0;
        request.freeNetwork = freeNetwork != 0;
        request.optimiseOrder = optimiseOrder != 0;
        Netadj::AdjustmentRun run(request, sinks);
        Netadj::RunOutcome outcome = run.Run();
        if (coordinatePath && !outcome.coordinatesWritten) coordinatePath[0] = '\0';
        return static_cast<int16_t>(outcome.result);
    } catch (const std::exception& e) {
        sinks.message(e.what(), Netadj::Texts::kErrorTitle);
    }
    return 255;
}
