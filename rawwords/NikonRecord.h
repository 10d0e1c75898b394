#pragma once
// A Nikon raw observation record (SS a shot, F1 a backsight) in the layout the
// instruments write: kind, point id, target height, slope distance, horizontal
// angle, vertical angle, the time ("hh:mm:ss") and, for a shot, its code. Some
// files write an empty field after the point id, as their MP and ST records
// have one: the record then holds one field more than its layout, each value
// one field further on. The fields tell it: a number where the time stands and
// the time one field further. Where no time tells it, the record cannot be
// read by its fields and is named, never read shifted.
#include <string>
#include <string_view>

#include "FieldNumber.h"

namespace rawwords {

enum class NikonObservationLayout { Published, OneMoreAfterId, Doubtful };

namespace nikonrecord_detail {

// "08:01:00", "8:01", "08:01:00.5".
inline bool IsTime(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon > 2) return false;
    for (char c : text)
        if (!(c == ':' || c == '.' || (c >= '0' && c <= '9'))) return false;
    return true;
}

} // namespace nikonrecord_detail

// cell(n): the record's n-th comma field from 0 (0 its kind), "" past its end.
template <class CellOf> NikonObservationLayout NikonObservationFields(const CellOf& cell) {
    using nikonrecord_detail::IsTime;
    const std::string afterId(cell(2)), timeCell(cell(6)), further(cell(7));
    if (!afterId.empty() || !ParseFieldNumber(timeCell)) return NikonObservationLayout::Published;
    return IsTime(further) ? NikonObservationLayout::OneMoreAfterId : NikonObservationLayout::Doubtful;
}

inline constexpr std::string_view kNikonDoubtfulRecord =
    "the record holds an empty field after its point and a number where its time stands, with no time "
    "after it to tell its values by (one field more than its layout?); the line is left out";

} // namespace rawwords
