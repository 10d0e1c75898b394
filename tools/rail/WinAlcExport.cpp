#include "WinAlcExport.h"

#include "RailConstants.h"
#include "core/QivFiles.h"
#include "core/VbNumber.h"
#include "frmDiamond.h"
#include "tools/roads/AlignmentQueries.h"

#include <cmath>
#include <cstdio>

namespace vn::rail {

namespace {

// Right-aligned in the width, cut to the width from the right.
std::string Field(const std::string& text, std::size_t width) {
    if (text.size() >= width) return text.substr(text.size() - width);
    return std::string(width - text.size(), ' ') + text;
}

// The largest multiple of the interval not above the value (Int rounds down).
double StationFloor(double chainage) {
    return std::floor(chainage / kStationInterval) * kStationInterval;
}

// The lift at a row: the design level at its chainage minus the level of the
// reference rail (the left rail on a left-hand curve, else the right one; a
// failed radius query keeps the previous choice). 0 without a design level.
class LiftReader {
public:
    explicit LiftReader(frmDiamond& window) : window_(window) {
        aligned_ = window.host.roads && window.host.roads->IsHzLoaded();
    }
    double LiftAt(int row, double chainage) {
        if (!aligned_) return 0;
        double x = 0, y = 0, level = 0, bearing = vn::roads::kNotWanted;
        if (!window_.host.roads->QuickGetXY(chainage, 0, x, y, level, bearing)) return 0;
        double radius = 0;
        if (window_.host.roads->CurrentRadius(chainage, radius)) leftRail_ = radius < 0;
        return level - window_.PointAt(row, leftRail_ ? ColLeft : ColRight).z;
    }

private:
    frmDiamond& window_;
    bool aligned_ = false;
    bool leftRail_ = false;
};

} // namespace

std::string ExponentText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3e", value);
    std::string s(text);
    // The C library writes at least two exponent digits; the file wants three.
    const std::size_t e = s.find('e');
    std::string digits = s.substr(e + 2);
    while (digits.size() < 3) digits = "0" + digits;
    return s.substr(0, e + 2) + digits;
}

std::string WinAlcRecord(double station, const std::string& offsetText, double lift, int record) {
    const std::string offset = offsetText.empty() ? std::string() : ExponentText(vb::Val(offsetText));
    const std::string line = Field(vb::FormatFixed(station, 3), 11) + Field(offset, 13) +
                             Field(ExponentText(lift), 12) + Field(ExponentText(record), 12) + "   0.000e+00";
    return vb::Trim(line);
}

int WriteWinAlcFile(frmDiamond& window, const std::string& path) {
    std::string file; // the whole file, put in place at the end
    window.txtStatus = std::string(kWinAlcHeader) + "\r\n" + kWinAlcBegin + "\r\n";
    const vn::grid::Grid& grid = window.grdDiamond;
    int first = 0, last = 0;
    for (int row = 1; row < grid.Rows(); ++row) {
        if (grid.TextView(row, ColChainage).empty()) continue;
        if (first == 0) first = row;
        last = row;
    }
    int records = 0;
    if (first > 0) {
        double station = StationFloor(window.NumberAt(first, ColChainage)) + kStationInterval;
        int from = first, to = last, step = 1;
        if (window.NumberAt(last, ColChainage) < station) {
            station = StationFloor(window.NumberAt(last, ColChainage)) + kStationInterval;
            from = last, to = first, step = -1;
        }
        LiftReader lifts(window);
        for (int row = from;; row += step) {
            if (!grid.TextView(row, ColChainage).empty()) {
                const double chainage = window.NumberAt(row, ColChainage);
                if (chainage > station) {
                    ++records;
                    station = std::ceil(chainage / kStationInterval) * kStationInterval - kStationInterval;
                    const double lift = lifts.LiftAt(row, chainage);
                    window.txtStatus +=
                        WinAlcRecord(station, grid.TextMatrix(row, ColOffset), lift, records) + "\r\n";
                    station += kStationInterval;
                }
            }
            if (window.txtStatus.size() > kStatusFlushSize) {
                file += window.txtStatus;
                window.txtStatus.clear();
            }
            if (row == to) break;
        }
    }
    window.txtStatus += std::string(kWinAlcEnd) + "\r\n";
    file += window.txtStatus;
    Qivutils::WriteUserFile(path, file);
    return records;
}

} // namespace vn::rail
