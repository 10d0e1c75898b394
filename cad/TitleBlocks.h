#pragma once
// Small rules of title-block placement: the print scale a drawing scale rounds
// up to, and the insertion point of one sheet of an array of frames.
#include "platform/cadengine/Geometry.h"

#include <string>

namespace cad {

// The first scale of the comma list not below the scale; the list ends at the
// first empty or zero field; the first scale when none qualifies.
double Rescale(double scale, const std::string& printScales = "50,100,200,250,500,1000");

struct FrameShape {
    double width = 0.0, height = 0.0; // of the frame outline (first to third point)
    double scale = 1.0;
    double rotation = 0.0; // radians
};

// Sheet n (from 0) of an array "<columns>x<rows>" of frames overlapping by a
// percentage, placed from p: (-1, -1) when n lies beyond the last row or the
// array text names no columns.
cadengine::Point3 ModifyInsertion(cadengine::Point3 p, int n, const std::string& array, double overlap,
                                  const FrameShape& frame);

} // namespace cad
