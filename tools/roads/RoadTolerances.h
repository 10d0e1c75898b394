#pragma once
// The distances the road editor works to, each with its unit and its reason.
namespace vn::roads {

// How far (m) an element's end may lie from the next element's start, in
// chainage, plan position or level, before the grids are refused: the grids hold
// three decimals, and bearings typed to whole seconds put a 1 km element's end
// about 2.5 mm off.
inline constexpr double kJoinTolerance = 0.005;

// One millimetre (m): the centre line starts this far after the first start
// chainage and ends this far before the last (the end starts no element); the
// FRG's END line lies this far past the last element's end; "Calc Next Start"
// reads the level this far before the element's end.
inline constexpr double kEndInset = 0.001;

// Longest panel (m) of the Gauss-Legendre integration of the grids' own plan
// geometry: five points a metre keep it within 1e-9 m of the closed forms.
inline constexpr double kPanelLength = 1.0;

// Metres between the centre line's vertices as the editor draws it, and the
// most such vertices an alignment may make: past it (an element typed a
// thousand kilometres long) the grids are refused before anything is drawn,
// built or sent, as the work would follow the length without bound.
inline constexpr double kDrawInterval = 10.0;
inline constexpr double kMostCentreLinePoints = 100000;

} // namespace vn::roads
