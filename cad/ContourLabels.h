#pragma once
// Contour labels along annotation lines, and texts that write over each other.
//
// A label line stays in the drawing on the switched-off layer
// "$DTM-CONTOURANNOLINE-OFF"; the surface control is asked for the model's
// drawing along that line only, with labels on, while the surface display
// captures labels alone (capture mode 3) onto "$DTM-CONTOUR-LABEL". Because
// the lines stay, every label can be redone after the model changed. Captured
// contours are broken under their labels with the engine's trim.
//
// A text's priority is the text-over field of its tag; of two overlapping
// texts of which at least one has a priority, the larger priority number is
// hidden (with equal priorities the smaller text), on its layer's "-HIDE" layer.
#include "SurfaceDisplay.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace cadengine {
class Document;
class Painter;
class TextEntity;
} // namespace cadengine

namespace cad {

inline constexpr const char* kLayerAnnotationLines = "$DTM-CONTOURANNOLINE-OFF";
inline constexpr const char* kLayerTextOutlines = "$TXTOUTLINES";
inline constexpr const char* kLayerTadpoles = "$DTM-TADPOLES";

class ContourLabels {
public:
    ContourLabels(CADctrl& cad, cadengine::Document& drawing, SurfaceDisplay& surface);

    // The label line from p1 to p2 (made when bCreate), labelled where contours
    // cross it. `render` is the view's render object (label height).
    void AddContourAnno(cadengine::Point3 p1, cadengine::Point3 p2, bool bCreate, cadengine::Painter& render);
    // Erases the labels along lines and makes them again along every label line.
    void RedoContourAnno(cadengine::Painter& render);
    // Captured labels take the contour text style again (print-scale change).
    void UpdateContourLabels(double labelHeight);
    // Each returns how many labels, tadpoles or texts it took (0: it changed nothing).
    int breakContAnno();
    int DeleteContourLabels();
    int DeleteTadpoles();
    // `selected`: the handles of the selection "Click" when it holds more than one.
    int HideOverWritingText(const std::vector<std::string>& selected);
    int ShowAllOverWritingText(const std::vector<std::string>& selected);

    // The priority of a text: field 3 of its tag, 0 when empty.
    static int Priority(const cadengine::TextEntity& text);
    // Whether two text outlines overlap (edges cross or one holds the other).
    static bool OutlinesOverlap(const cadengine::TextEntity& a, const cadengine::TextEntity& b);

private:
    void BreakUnder(const cadengine::TextEntity& label);
    int EraseOnLayers(std::initializer_list<const char*> layers, bool texts, bool polylines);

    CADctrl& cad_;
    cadengine::Document& drawing_;
    SurfaceDisplay& surface_;
};

} // namespace cad
