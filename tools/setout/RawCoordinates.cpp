#include "RawCoordinates.h"

#include <sstream>

namespace vn::setout {

std::string RawCoordinateText(const vn::grid::Grid& raw, int row) {
    auto cell = [&](const char* key) {
        const int col = raw.Columns().Index(key);
        return col < 0 ? std::string() : raw.TextMatrix(row, col);
    };
    std::string text = cell("373839");
    if (!text.empty()) return text;
    const std::string e = cell("38"), n = cell("37"), z = cell("39");
    return e.empty() && n.empty() ? std::string() : e + "," + n + "," + z;
}

std::array<std::string, 3> CoordinateFields(const std::string& text) {
    std::array<std::string, 3> fields;
    std::stringstream in(text);
    for (std::string& field : fields)
        if (!std::getline(in, field, ',')) break;
    return fields;
}

} // namespace vn::setout
