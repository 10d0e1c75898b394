#pragma once
// The overview pane's logic (frmOverview): the whole drawing shown in a
// picture, the mapping between picture points (twips, y down) and drawing
// points, the view rectangle of the main view, and what a click or a drag on
// the picture does to the main view. The drawing window is widened about its
// centre to the picture's shape, so the mapping keeps one scale across and
// down. A drawing with no width or no height is given the other side's size
// (or 1 drawing unit when it is a single point), so the mapping never divides
// by zero.
#include <functional>
#include <optional>

namespace cad {

struct TwipPoint {
    double x = 0.0, y = 0.0;
    friend bool operator==(const TwipPoint&, const TwipPoint&) = default;
};

struct DrawingWindow {
    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
};

// What a mouse release on the picture asks of the main view.
struct OverviewZoom {
    bool centre = false; // ZoomCentre(x1, y1, 0) when set, else ZoomWindow
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

class frmOverview {
public:
    static constexpr double kClickTolerance = 10.0;   // twips a click may move
    static constexpr unsigned kBackground = 0xEEEEEE; // light grey

    // Maps a picture of W by H twips to the drawing's extents.
    void NewPic(double widthTwips, double heightTwips, DrawingWindow extents);
    TwipPoint OverToM(double px, double py) const; // picture -> drawing (x, y)
    TwipPoint MToOver(double x, double y) const;   // drawing -> picture, whole twips

    bool OverviewReady = false;
    const DrawingWindow& OverviewExtents() const { return extents_; }
    // The view rectangle to draw for the main view's visible window; none
    // until the picture is mapped.
    std::optional<std::pair<TwipPoint, TwipPoint>> ShowWindowOnOverview(double llx, double lly, double urx,
                                                                        double ury);
    const std::optional<std::pair<TwipPoint, TwipPoint>>& ShownWindow() const { return shown_; }

    // Mouse on the picture (buttons 1 left, 2 right).
    void MouseDown(TwipPoint p) { down_ = p; }
    // The rubber rectangle while the left button is held; none when the point
    // is not inside the picture's positive quarter.
    std::optional<std::pair<TwipPoint, TwipPoint>> MouseMove(int button, TwipPoint p);
    // Right button: nothing (the caller refits the picture); other buttons
    // centre the view on a click or zoom to the dragged window.
    std::optional<OverviewZoom> MouseUp(int button, TwipPoint p);
    const std::optional<std::pair<TwipPoint, TwipPoint>>& RubberRectangle() const { return rubber_; }

private:
    DrawingWindow extents_;
    double width_ = 1.0, height_ = 1.0;
    std::optional<std::pair<TwipPoint, TwipPoint>> shown_, rubber_;
    TwipPoint down_;
};

} // namespace cad
