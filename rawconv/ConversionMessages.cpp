// Messages to the user through the host's callback, or standard error.
#include "ConversionMessages.h"

#include <cstdarg>
#include <cstdio>

#include "CNumbers.h"

namespace rawconv {

namespace {
constexpr const char* kCaption = "Conversion Message";
}

HostCallbacks& RegisteredCallbacks() {
    static HostCallbacks callbacks;
    return callbacks;
}

int ShowConversionText(const std::string& text) {
    // Works on a copy, so a callback that registers others does not alter this call.
    const HostCallbacks callbacks = RegisteredCallbacks();
    // Any non-zero reply becomes 1, the same result as the standard error path gives.
    if (callbacks.message) return callbacks.message(text.c_str(), kCaption, callbacks.user) == 0 ? 0 : 1;
    std::fprintf(stderr, "%s: %s\n", kCaption, text.c_str());
    return 1;
}

int ShowConversionMessage(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatCV(format, args);
    va_end(args);
    // The finished text is passed on as plain data, so a percent sign in it is not formatted
    // twice.
    return ShowConversionText(text);
}

int ShowFileFailure(const char* what, const std::string& path, const std::string& reason) {
    return ShowConversionText(std::string(what) + " <" + path + ">" + (reason.empty() ? "" : ": " + reason));
}

} // namespace rawconv
