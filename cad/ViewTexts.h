#pragma once
// The texts over the top of the drawing view, beside the mode help at the
// left: the surface model shown (at the right) and the drawing's scale or the
// view's width (centred), as the user setting "Display Scale" chooses.
#include <string>

namespace cad {

// What the centre text shows (the user setting's values).
enum ShowScale : int { kShowNoScale = 0, kShowScale = 1, kShowWidth = 2 };

// "Model:" and the surface shown ("Combined", "DTM", "2nd" or "ISO" for -1, 0,
// 2 or 3; nothing after the colon for another value), while triangles or
// contours are on and the model file holds data; "" otherwise.
std::string ModelText(bool trianglesOrContours, bool modelHasData, int surface);

// Scale: "1:" and the view's width in drawing units over the view's width on
// the screen in metres, to the nearest whole number. Width: "<- ", the view's
// width in drawing units (whole above 1, one decimal otherwise) and "m ->".
// Any other setting, or a view with no width on the screen: "".
std::string ScaleText(int showScale, double viewWidthUnits, double screenWidthMetres);

} // namespace cad
