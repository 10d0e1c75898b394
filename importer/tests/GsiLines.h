#pragma once
// GSI lines for the tests: a word is its index, four information characters (the
// unit digit last) and its value, the value's data padded with zeros to the width.
#include <string>

namespace importer::test {

// "+" or "-" and the data, zeros in front up to the width.
inline std::string GsiValue(const std::string& data, int width, char sign = '+') {
    return sign + std::string(data.size() < static_cast<std::size_t>(width) ? width - data.size() : 0, '0') +
           data;
}
inline std::string Gsi16(const std::string& index, const std::string& info, const std::string& data,
                         char sign = '+') {
    return index + info + GsiValue(data, 16, sign) + " ";
}
inline std::string Gsi8(const std::string& index, const std::string& info, const std::string& data,
                        char sign = '+') {
    return index + info + GsiValue(data, 8, sign) + " ";
}

} // namespace importer::test
