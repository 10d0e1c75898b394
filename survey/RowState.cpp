/*
 * Reads erased marks, surface-model state, station kinds and coordinates straight from grid cells
 * and text, keeping no state of its own, so each answer reflects the cell at the moment of the
 * call.
 */
#include "RowState.h"

#include "FieldOrder.h"
#include "core/VbNumber.h"
#include "core/hosts/TesselHost.h"
#include "frmGridsRawRows.h"

namespace survey {

bool IsErased(const OrlithGrid& grid, int row) {
    return grid.Cell(vn::grid::CellSetting::FontItalic, row, 0).AsBoolean();
}

ModelState ModelStateOf(const OrlithGrid& feat, int row) {
    const std::string_view mark = feat.VSFlexgrid().TextView(row, FieldOrder.FeatModel);
    // Erasure clears only the first flag: an erased point holding "2" gives {false, true}.
    return {(mark == "1" || mark == "2") && !IsErased(feat, row), mark == "2"};
}

std::string ModelSettingValue(const ModelState& state, int setting) {
    const bool on = setting == TesselHost::kPointBreakline ? state.breakline : state.inModel;
    return on ? "1" : "0";
}

bool NamesAStation(std::string_view kind) {
    return kind == kKindSetup || kind == kKindControl || kind == kKindStationInfo;
}

bool IsSetupOrBacksight(std::string_view kind) {
    return kind == kKindSetup || kind == kKindControl;
}

std::optional<double> CoordinateField(std::string_view field) {
    const std::optional<double> value = vb::ParseNumber(vb::Trim(field));
    return value && !vn::IsSurveyNoLevel(*value) ? value : std::nullopt;
}

RawPlace PlaceInText(std::string_view xyz) {
    RawPlace place;
    std::optional<double>* fields[] = {&place.east, &place.north, &place.level};
    for (std::optional<double>* field : fields) {
        // A null view marks the text as used up: "10,20" fills east and north, then leaves level
        // absent, whereas "10,,5" reads an empty north and still reaches level 5.
        if (xyz.data() == nullptr) break;
        const std::size_t comma = xyz.find(',');
        *field = CoordinateField(xyz.substr(0, comma));
        xyz = comma == std::string_view::npos ? std::string_view() : xyz.substr(comma + 1);
    }
    return place;
}

} // namespace survey
