/*
 * Picks a print scale from a list and works out where a sheet of a frame array goes, both by plain
 * arithmetic on their arguments.
 */
#include "TitleBlocks.h"

#include "core/QivText.h"
#include "core/VbNumber.h"

#include <cmath>

namespace cad {

double Rescale(double scale, const std::string& printScales) {
    double first = 0.0;
    for (int i = 0;; ++i) {
        const std::string field = Qivutils::GetCommaField(i, printScales);
        const double value = vb::Val(field);
        if (field.empty() || value == 0.0) break;
        if (i == 0) first = value;
        // With the default list, 180 gives 200, while 1500 finds no match and falls back to 50.
        if (value >= scale) return value;
    }
    return first;
}

cadengine::Point3 ModifyInsertion(cadengine::Point3 p, int n, const std::string& array, double overlap,
                                  const FrameShape& frame) {
    const size_t x = array.find_first_of("xX");
    const int columns = int(vb::Val(array.substr(0, x)));
    const int rows = x == std::string::npos ? 0 : int(vb::Val(array.substr(x + 1)));
    if (columns <= 0) return {-1, -1, 0}; // no columns: nothing to place (and nothing to divide by)
    const double k = (100.0 - overlap) / 100.0;
    // Sheets fill a row from left to right, then the next row below: in "3x2", sheet 4 is at row
    // 1, column 1.
    const int row = n / columns, column = n - columns * row;
    if (row >= rows) return {-1, -1, 0};
    const double dx = column * frame.width * frame.scale * k, dy = -row * frame.height * frame.scale * k;
    const double c = std::cos(frame.rotation), s = std::sin(frame.rotation);
    return {p.x + dx * c + dy * s, p.y + dy * c - dx * s, p.z};
}

} // namespace cad
