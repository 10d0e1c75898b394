#pragma once
// The coordinate record ("08") of an SDR2x file, as the importer's and the
// converter's SDR readers split it: fixed columns from 0, the point name in 4
// characters, three 10-character values (easting, northing, height) and the code
// to the end of the line. Each reader trims and writes the parts by its own rules.
#include <cstddef>
#include <string_view>

namespace rawwords {

inline constexpr std::string_view kSdrCoordinateRecord = "08";

struct SdrCoordinates {
    std::string_view point, east, north, height, code;
};

// The part of the line in [start, start + length) that exists; empty past its end.
inline std::string_view SdrColumns(std::string_view line, std::size_t start,
                                   std::size_t length = std::string_view::npos) {
    return start < line.size() ? line.substr(start, length) : std::string_view();
}

inline SdrCoordinates SplitSdrCoordinates(std::string_view line) {
    return {SdrColumns(line, 4, 4), SdrColumns(line, 8, 10), SdrColumns(line, 18, 10),
            SdrColumns(line, 28, 10), SdrColumns(line, 38)};
}

} // namespace rawwords
