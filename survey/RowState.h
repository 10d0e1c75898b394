#pragma once
// What state a row of the survey grids is in, read one way by every part of
// the program: erased or not; in the surface model and on a breakline, as the
// model takes a point (an erased point is out of the model and keeps its
// breakline mark for an Unerase, as the triangulation's dump writes it); which
// raw row kinds carry a station; a raw row's coordinates; and the survey's
// one "no level" mark (core/NoLevel.h, which the layers below the survey
// read too).
#include <optional>
#include <string>
#include <string_view>

#include "OrlithGrid.h"
#include "core/NoLevel.h"

namespace survey {

// A row of either grid erased: shown in italics.
bool IsErased(const OrlithGrid& grid, int row);

// A point's state in the surface model, from its Model cell ("1" in the
// model, "2" in it on a breakline to the next point of its string).
struct ModelState {
    bool inModel = false;
    bool breakline = false;
    bool operator==(const ModelState&) const = default;
};
// The state of a point row of the feature tree; an erased point is out of the
// model, its breakline mark kept.
ModelState ModelStateOf(const OrlithGrid& feat, int row);
// The value a setting of the model's point takes from the state ("1" or
// "0"): TesselHost::kPointDTM in or out, TesselHost::kPointBreakline.
std::string ModelSettingValue(const ModelState& state, int setting);

// The raw row kinds (column 0) that carry a station's name and place: a
// set-up, a backsight ("CONTROL") and station information ("STNINFO"); the
// feature tree draws a station point for each.
bool NamesAStation(std::string_view kind);
// The kinds the station view shows, one row a station: set-ups and backsights.
bool IsSetupOrBacksight(std::string_view kind);

// A raw row's coordinates as its "X,Y,Z" text (the "373839" cell) holds
// them: each field read whole; a field that is missing, empty, not wholly a
// number or the no-level mark is absent.
struct RawPlace {
    std::optional<double> east, north, level;
};
RawPlace PlaceInText(std::string_view xyz);
// A field of that text read the same way.
std::optional<double> CoordinateField(std::string_view field);

} // namespace survey
