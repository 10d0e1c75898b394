#pragma once
// A measurement message as the instrument sends it: status, angles (radians x
// 1 000 000) and slope distance (mm) as packed decimal digits, a spare byte and
// the end byte 04.
#include <string>

namespace vn::compute::test {

inline std::string AtsBytes(const std::string& hexDigits) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hexDigits.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hexDigits.substr(i, 2), nullptr, 16));
    return bytes;
}

// status: 5 digits; ha, va: 7 digits; sd: 7 digits.
inline std::string AtsMessage(const std::string& status, const std::string& ha, const std::string& va,
                              const std::string& sd) {
    return AtsBytes(status + ha + va + sd + "0004");
}

} // namespace vn::compute::test
