#include "SurveyPointWriteBack.h"

#include "core/QivAngles.h"
#include "core/QivText.h"
#include "core/VbNumber.h"
#include "platform/grid/Grid.h"

#include <algorithm>

namespace vn::compute {

namespace {

using vn::grid::CellSetting;
using vn::grid::Grid;

// Rows that carry a station's accepted position: outline children (set-up
// observations) and station information rows.
bool CarriesStation(const Grid& raw, int row) {
    return raw.Outline().Level(row) > 0 || raw.TextMatrix(row, 0) == "STNINFO";
}

std::string CellData(const Grid& raw, int row, int col) {
    return raw.Cell(CellSetting::Data, row, col).Text();
}

void SetCellData(Grid& raw, int row, int col, const vn::grid::GridValue& data) {
    raw.SetCell(CellSetting::Data, row, col, row, col, data);
}

// The orientation cell of a control row turned by theta, as whole-second text
// (past a full circle it starts again from 0).
void TurnOrientation(Grid& raw, int row, int haPlus, double theta) {
    double turned = Qivutils::DMSToRad(raw.TextMatrix(row, haPlus)) + theta;
    if (turned >= Qivutils::kTwoPi) turned -= Qivutils::kTwoPi;
    raw.SetTextMatrix(row, haPlus, Qivutils::RadToDMS(turned));
    SetCellData(raw, row, haPlus, turned);
}

} // namespace

void WriteMovedSurveyPoint(Grid& raw, int rawRow, double e, double n, double z, double theta) {
    const int xyz = raw.Columns().Index("373839");
    if (rawRow <= 0 || rawRow >= raw.Rows() || xyz < 0) return;
    const std::string text =
        vb::FormatFixed(e, 3) + "," + vb::FormatFixed(n, 3) + "," + vb::FormatFixed(z, 3);
    raw.SetTextMatrix(rawRow, xyz, text);
    if (!CarriesStation(raw, rawRow)) return;

    // The accepted position: its first three fields, the rest (ellipse, status) kept.
    std::string data = CellData(raw, rawRow, xyz);
    while (std::count(data.begin(), data.end(), ',') < 2) data += ',';
    data = Qivutils::SetCommaField(0, data, e);
    data = Qivutils::SetCommaField(1, data, n);
    data = Qivutils::SetCommaField(2, data, z);

    const int id = raw.Columns().Index("5"), haPlus = raw.Columns().Index("HA+");
    const std::string pointId = id < 0 ? "" : raw.TextMatrix(rawRow, id);
    for (int r = 1; r < raw.Rows(); ++r) {
        if (r != rawRow && (id < 0 || raw.TextMatrix(r, id) != pointId || !CarriesStation(raw, r))) continue;
        raw.SetTextMatrix(r, xyz, text);
        SetCellData(raw, r, xyz, data);
        if (haPlus >= 0 && raw.TextMatrix(r, 0) == "CONTROL") TurnOrientation(raw, r, haPlus, theta);
    }
}

} // namespace vn::compute
