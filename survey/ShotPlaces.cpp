/*
 * Copies the raw grid's coordinate texts and later compares them row number by row number, so rows
 * must keep their numbers between the two calls.
 */
#include "ShotPlaces.h"

#include "FieldOrder.h"

ShotPlaces::ShotPlaces(const OrlithGrid& raw, bool keep) : kept_(keep && FieldOrder.RawXYZ > 0) {
    if (!kept_) return;
    places_.reserve(static_cast<std::size_t>(raw.Rows()));
    // Row 0 is kept too, so that a place's index is its raw row.
    for (int row = 0; row < raw.Rows(); ++row)
        places_.emplace_back(raw.VSFlexgrid().TextView(row, FieldOrder.RawXYZ));
}

std::vector<int> ShotPlaces::Changed(const OrlithGrid& raw) const {
    std::vector<int> rows;
    if (!kept_ || FieldOrder.RawXYZ <= 0) return rows;
    for (int row = 1; row < raw.Rows(); ++row) {
        const std::string_view now = raw.VSFlexgrid().TextView(row, FieldOrder.RawXYZ);
        if (static_cast<std::size_t>(row) >= places_.size() || places_[static_cast<std::size_t>(row)] != now)
            rows.push_back(row);
    }
    return rows;
}
