/*
 * Builds the whole comma record file in memory from a setting-out grid and writes it once at the
 * end. Three header lines come first; then each row with a string id adds a point line, preceded
 * by a string line when the id differs from the last one written. Because only that last id is
 * remembered, row order matters: a string whose rows are not adjacent gets a new string line each
 * time it returns.
 */
#include "RecordWriter.h"

#include "core/QivFiles.h"
#include "core/VbNumber.h"
#include "importer/GridCells.h"
#include "importer/ImporterNumber.h"
#include "importer/writers/ExportText.h"

#include <algorithm>
#include <cstdio>

namespace importer {

namespace {

constexpr int kRecordDecimals = 5;
constexpr const char* kFixedSignedFields = ",,+000.000,+000.0000,+000.0000,";

std::string Coordinate(const vn::grid::Grid& grid, int row, int col) {
    return FormatRecordNumber(ImporterVal(CellAt(grid, row, col)));
}

class RecordFile {
public:
    RecordFile(const std::string& target, const std::string& date) {
        out_.AddTextLine("00,00,,," + date + ",,,");
        out_.AddTextLine("00,02,1.000,1.000,360,1,0,1,1,1,0,0");
        out_.AddTextLine("01,01,00000.00," + Qivutils::GetFileTitle(target) + "," + date + ",Varnel");
    }

    void Row(const vn::grid::Grid& grid, int row) {
        std::string string = CellText(grid, row, 5);
        if (string.empty()) return;
        // The mark must be looked for before it is erased: "KB#12" gives flag 1, string "KB12" and
        // prefix "KB1".
        const char* flag = string.find('#') != std::string::npos ? "1" : "0";
        std::erase(string, '#');
        const std::string prefix = string.substr(0, 3);
        if (string != previous_) out_.AddTextLine("02,10," + string + ",182," + prefix + ",1");
        out_.AddTextLine("02,20," + CellText(grid, row, 1) + ",182," + prefix + "," +
                         Coordinate(grid, row, 2) + "," + Coordinate(grid, row, 3) + "," +
                         Coordinate(grid, row, 4) + kFixedSignedFields + flag);
        previous_ = std::move(string);
    }

    const std::string& Text() const { return out_.Text(); }

private:
    ExportLines out_;
    std::string previous_;
};

} // namespace

std::string FormatRecordNumber(double value) {
    std::string text = vb::FormatFixed(value, kRecordDecimals);
    while (!text.empty() && text.back() == '0') text.pop_back();
    // Steps over a minus sign, so "-0.5" becomes "-.5". A zero is dropped only when it is the
    // whole integer part; "10.5" keeps its digits.
    const std::size_t digits = !text.empty() && text.front() == '-' ? 1 : 0;
    if (text.size() > digits + 1 && text.compare(digits, 2, "0.") == 0) text.erase(digits, 1);
    return text;
}

std::string RecordDate(std::chrono::year_month_day date) {
    char text[8];
    // Padding keeps each part two digits wide, so the year 2009 gives "09".
    std::snprintf(text, sizeof text, "%02d%02u%02u", static_cast<int>(date.year()) % 100,
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

void ConvertFileRecords(const vn::grid::Grid& grdIN, const std::string& target,
                        std::chrono::year_month_day today) {
    RecordFile file(target, RecordDate(today));
    // Row 0 is the header. A grid without data rows still yields the three opening lines.
    for (int r = 1; r < grdIN.Rows(); ++r) file.Row(grdIN, r);
    WriteExportFile(target, file.Text());
}

} // namespace importer
