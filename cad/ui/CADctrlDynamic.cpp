// Rubber-band shapes and pixel conversions: the shape armed before a pick
// (symbol, image, text, external reference and title-block outlines, trail
// lines and arcs), drawn as temporary lines on every mouse move without a
// button, scaled with Shift and turned with Ctrl. Nothing of it enters the
// drawing while it moves.
#include "CADctrlWidget.h"
#include "core/Messages.h"
#include "core/QivFiles.h"
#include "core/VbNumber.h"
#include "platform/cadengine/DrawingFiles.h"

#include <cmath>
#include <cstdio>

namespace cad {

using cadengine::Point3;

namespace {

constexpr int kFrameColour = 1;
constexpr int kLightOutline = 255, kDarkOutline = 249, kLibraryBackground = 255;
constexpr double kPaperMillimetres = 1000.0; // viewport paper mm to drawing metres at 1:1

// Fields count from 0. The loop steps past one comma per field, so for "120,80" and field 1 start
// becomes 4 and "80" is read, while field 2 finds no further comma and gives 0.0. The last field
// works because npos minus start is still a length beyond the end, which substr cuts to the text.
double CommaNumber(const std::string& text, int field) {
    size_t start = 0;
    for (int i = 0; i < field && start != std::string::npos; ++i) {
        start = text.find(',', start);
        if (start != std::string::npos) ++start;
    }
    if (start == std::string::npos) return 0.0;
    return vb::Val(text.substr(start, text.find(',', start) - start));
}

} // namespace

// ---- arming the shape ----

bool CADctrlWidget::SetupDynamic(std::int16_t kind, const std::string& text) {
    // Cleared for every kind, even when arming then fails. The kind itself is set only once a case
    // has succeeded, so a false return leaves the former kind in force.
    shape_.yFactor = 0.0;
    switch (kind) {
    case kDynamicTitleFrame: {
        // The viewports come from the scratch drawing, not the open one, and the strict comparison
        // keeps the first of two equal sizes.
        const cadengine::ViewportEntity* largest = nullptr;
        for (const auto& e : control_.Scratch().ActiveLayout().entities)
            if (auto* vp = cadengine::As<cadengine::ViewportEntity>(e.get()))
                if (!largest || vp->SizeValue() > largest->SizeValue()) largest = vp;
        if (!largest) {
            VN5::ShowMessage("No View Ports");
            return false;
        }
        // The rectangle is centred on 0,0: a viewport 400 mm wide gives w = 0.4 and runs from -0.2
        // to 0.2.
        const double w = largest->width / kPaperMillimetres, h = largest->height / kPaperMillimetres;
        shape_.ClearOutline();
        shape_.AddRectangle(-w / 2, -h / 2, w / 2, h / 2);
        break;
    }
    case kDynamicBlock: {
        shape_.scale = 1.0, shape_.rotation = 0.0;
        const cadengine::Block* block = control_.Drawing().FindBlock(Qivutils::GetFileTitle(text));
        if (!block) return false;
        // A type the outline does not know is reported, yet the block is still armed.
        for (const std::string& type : OutlineOfBlock(control_.Drawing(), *block, shape_))
            VN5::ShowMessage("Unknown Type " + type);
        break;
    }
    case kDynamicImage:
        // A missing, zero or negative size becomes 1, so the frame keeps an area: "0,600" gives 1
        // by 600.
        ImageFrame(shape_, std::max(1, int(CommaNumber(text, 0))), std::max(1, int(CommaNumber(text, 1))));
        break;
    case kDynamicTextBox: {
        // The text's handle must be in shape_.entity before this call; only the size of its bounds
        // is used, not its place.
        const cadengine::Entity* e = control_.Drawing().FindByHandle(shape_.entity);
        if (!e) return false;
        const cadengine::Box box = e->Bounds(&control_.Drawing());
        TextBox(shape_, box.hi.x - box.lo.x, box.hi.y - box.lo.y);
        break;
    }
    case kDynamicExtents: {
        try {
            cadengine::OpenDrawing(control_.Scratch(), text);
        } catch (const std::exception& error) {
            VN5::ShowMessage(error.what());
            return false;
        }
        // Reset after the load, so a drawing that cannot be opened leaves scale and rotation as
        // they were.
        shape_.scale = 1.0, shape_.rotation = 0.0;
        const cadengine::Box box = control_.Scratch().Extents();
        shape_.ClearOutline();
        shape_.AddRectangle(box.lo.x, box.lo.y, box.hi.x, box.hi.y);
        break;
    }
    // Returns before lastPosition is reset, so the previous position carries over.
    case kDynamicTextOnly:
        shape_.kind = kind;
        return true;
    default:
        break;
    }
    shape_.kind = kind;
    // Marks the shape as not yet placed, which lets a pick made without a mouse move set the
    // position itself.
    shape_.lastPosition = kUnsetPosition;
    return true;
}

// Mode 1 starts a line from the given "x,y" to the moving anchor, mode 0 drops whatever shape is
// armed, and other modes change nothing.
void CADctrlWidget::SetTrailMode(std::int16_t mode, const std::string& point) {
    if (mode == 0) {
        shape_.kind = kDynamicNone;
    } else if (mode == 1) {
        shape_.stored1 = {CommaNumber(point, 0), CommaNumber(point, 1), 0};
        shape_.kind = kDynamicTrail;
    }
}

// ---- drawing on a mouse move ----

void CADctrlWidget::DrawShapeAt(Point3 cursor, int shift) {
    // Measured against the pixel of the previous move. MouseMove stores the new pixel only after
    // this call; stored earlier, the difference would vanish.
    const int pixelDy = int(m2pix(cursor).y - lastCursorPixel_.y);
    const double zoom = MoveShape(shape_, cursorAnchor_, shift, cursor, pixelDy);
    if (zoom != 0.0) view_->ZoomScale(zoom);
    // Equality after the mask means Shift without Ctrl, so turning the frame reports no scale.
    if (shape_.kind == kDynamicTitleFrame && (shift & 3) == cadengine::kShiftKey)
        control_.Feedback("Position Block @ 1:" + std::to_string(long(shape_.scale)));
    cadengine::TransientGraphics& shown = view_->Transient();
    // The lists are rebuilt on each move; without clearing, every earlier position would stay on
    // the screen.
    shown.lines.clear();
    shown.arcs.clear();
    if (shift & 3) shown.lines.push_back({cursorAnchor_, cursor}); // the lever
    const Point3 a = cursorAnchor_;
    switch (shape_.kind) {
    case kDynamicTitleFrame:
        drawDynamicShape(a.x, a.y, true);
        break;
    case kDynamicBlock:
    case kDynamicTextBox:
    case kDynamicExtents:
        drawDynamicShape(a.x, a.y, false);
        break;
    case kDynamicImage: {
        // The image frame is drawn upright and at the cursor itself, not at the anchor. The
        // rotation is only set aside for the call and put back, so the angle turned so far is
        // kept.
        const double rotation = shape_.rotation;
        shape_.rotation = 0.0;
        drawDynamicShape(cursor.x, cursor.y, false);
        shape_.rotation = rotation;
        break;
    }
    case kDynamicFixedLine:
        shown.lines.push_back({shape_.stored1, shape_.stored2});
        break;
    case kDynamicTrail:
        shown.lines.push_back({shape_.stored1, a});
        break;
    case kDynamicArc: {
        cadengine::TransientGraphics::TempArc arc;
        if (GetArcParams(shape_.stored1, shape_.stored2, a, arc.centre, arc.radius, arc.startAngle,
                         arc.endAngle))
            shown.arcs.push_back(arc);
        break;
    }
    case kDynamicText:
    case kDynamicTextOnly:
        if (auto* text =
                cadengine::As<cadengine::TextEntity>(control_.Drawing().FindByHandle(shape_.entity))) {
            // A copy is placed and outlined, so the text in the drawing stays untouched.
            cadengine::TextEntity moved = *text;
            moved.insertion = {a.x, a.y, 0};
            // The two angles run in opposite senses: a shape rotation of 0 gives a text rotation
            // of pi/2, and pi/2 gives 0.
            moved.rotation = cadengine::kPi / 2 - shape_.rotation;
            // Scaled from the base height, not from the last drawn height, so repeated moves do
            // not compound the scale.
            moved.height = shape_.baseHeight * shape_.scale;
            const auto box = moved.OutlinePoints();
            // The modulo joins the last corner back to the first.
            for (size_t i = 0; i < box.size(); ++i)
                shown.lines.push_back({box[i], box[(i + 1) % box.size()]});
        }
        break;
    default:
        break;
    }
    view_->ShowTransient();
}

void CADctrlWidget::drawDynamicShape(double x, double y, bool cross) {
    cadengine::TransientGraphics& shown = view_->Transient();
    const bool frame = shape_.kind == kDynamicTitleFrame || shape_.kind == kDynamicImage;
    shown.colour =
        frame ? kFrameColour
              : (control_.Drawing().ActiveLayout().backgroundColour == kLibraryBackground ? kDarkOutline
                                                                                          : kLightOutline);
    for (size_t s = 0; s < shape_.ShapeCount(); ++s) {
        const std::vector<Point3> placed = shape_.Placed(s, x, y, true);
        for (size_t i = 1; i < placed.size(); ++i) shown.lines.push_back({placed[i - 1], placed[i]});
    }
    // The cross reaches a full view height and width to each side of the view centre, twice what
    // is visible, so its lines run past the screen edges.
    if (!cross) return;
    const Point3 c = view_->ViewCentre();
    const double h = view_->ViewSize(), w = view_->Transform().ViewWidth();
    shown.lines.push_back({{x, c.y - h, 0}, {x, c.y + h, 0}});
    shown.lines.push_back({{c.x - w, y, 0}, {c.x + w, y, 0}});
}

// Writes at most the given number of outlines into the drawing as polylines on the layout's own
// outline layer. Only the handle of the last one is returned, and an empty string when there was
// none to write.
std::string CADctrlWidget::appendDynamicShape(double x, double y, int shapes) {
    std::string handle;
    const std::string layer = "$TBOUTLINE-" + control_.Drawing().ActiveLayout().name;
    const double yFactor = shape_.yFactor;
    // Zeroed while the outlines are placed and restored afterwards, so the shape on the cursor
    // keeps its factor.
    shape_.yFactor = 0.0;
    for (size_t s = 0; s < shape_.ShapeCount() && int(s) < shapes; ++s) {
        std::vector<std::vector<double>> points;
        for (Point3 p : shape_.Placed(s, x, y, false)) points.push_back({p.x, p.y, 0.0});
        bool closed = false;
        handle = control_.CREATEpoly(points, layer, 0, "", closed, "");
    }
    shape_.yFactor = yFactor;
    return handle;
}

// ---- pixel conversions ----

long CADctrlWidget::m2pixel(double length) const {
    // Under the default rounding mode halves go to the even pixel: 2.5 gives 2 and 3.5 gives 4.
    return long(std::nearbyint(length / view_->PixelSize()));
}

bool CADctrlWidget::isPtOnScreen(const std::string& xy) const {
    const double x = CommaNumber(xy, 0), y = CommaNumber(xy, 1);
    const Point3 c = view_->ViewCentre();
    // Half sizes around the centre, edges included: with centre x 100 and width 40, both 80 and
    // 120 are on screen.
    const double w = view_->Transform().ViewWidth() / 2, h = view_->ViewSize() / 2;
    return c.x - w <= x && x <= c.x + w && c.y - h <= y && y <= c.y + h;
}

} // namespace cad
