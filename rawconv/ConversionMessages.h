// Messages to the user, and the callbacks the host registers to show them and to pick
// a format. Only the dispatcher and the format chooser speak to the user; converters
// leave notes (RawConverter.h).
#pragma once

#include <string>

#include "QPLFileIn.h"

namespace rawconv {

struct HostCallbacks {
    QplMessageCallback message = nullptr;
    QplChooserCallback chooser = nullptr;
    void* user = nullptr;
};

// Read at the library's edge only: the exports and the two points that meet the user.
HostCallbacks& RegisteredCallbacks();

// Formats the message (printf rules, C locale) and shows it with OK and Cancel under
// the caption "Conversion Message". Returns 0 when the user chose Cancel, 1 otherwise.
int ShowConversionMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Shows a text as it stands.
int ShowConversionText(const std::string& text);
// Shows "<what> <path>" ("Output File Failed </jobs/a.job>"), followed by
// ": reason" when the reason is known.
int ShowFileFailure(const char* what, const std::string& path, const std::string& reason);

} // namespace rawconv
