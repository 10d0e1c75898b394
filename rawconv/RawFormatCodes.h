// The raw format codes: which converter, in which mode, serves each code from -9 to 66.
#pragma once

#include <span>
#include <string_view>

namespace rawconv {

struct RawFormatCode {
    int code;
    std::string_view converter; // the name a converter registers under
    int mode;                   // handed to the converter in its context
};

// The code's row, or nullptr for a code without a converter (0 and every code outside
// -9 to 66).
const RawFormatCode* FindRawFormatCode(int code);
std::span<const RawFormatCode> AllRawFormatCodes();

} // namespace rawconv
