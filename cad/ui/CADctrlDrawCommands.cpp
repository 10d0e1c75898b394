// The interactive drawing commands: polylines, arcs, circles, dimensions,
// paper-space viewports, texts, text blocks, symbols, images and external
// references drawn by hand, text editing, and erase and unerase of the
// selection. Each dialogue is built from picks and rubber-band shapes; a
// cancelled pick ends it without an entity and without an error.
#include "CADctrlWidget.h"
#include "cad/TextBlock.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/QivFiles.h"
#include "core/QivGeometry.h"
#include "core/QivPoints.h"
#include "core/QivText.h"
#include "core/VbNumber.h"
#include "core/ui/InputBox.h"
#include "platform/cadengine/Utilities.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace cad {

using cadengine::Entity;
using cadengine::Point3;

namespace {

using cadengine::NamesEqual;

// EditText and USERerase look the selection set up under this name; when no such set exists both
// return without touching the drawing.
constexpr const char* kClick = "Click";
// Converts between the shape's rotation and a text's: text = kHalfPi - shape, and the same formula
// turns it back. A shape at kHalfPi therefore gives a text rotation of 0.
constexpr double kHalfPi = cadengine::kPi / 2;
constexpr const char* kCadLayer = "CAD";
constexpr int kImageColour = 255;

// The log call gets a string of its own, so the caller's line stays as it was.
void QA(const std::string& line) {
    std::string text = line;
    vn::GetProgramLog().WriteLog(text);
}

std::vector<double> Vpt(Point3 p) {
    return {p.x, p.y, p.z};
}
// v must hold at least two values. A missing z reads as 0, so {5, 7} becomes (5, 7, 0).
Point3 InputPointOf(const std::vector<double>& v) {
    return {v[0], v[1], v.size() > 2 ? v[2] : 0.0};
}

// Rounds to three decimals, 1.23456 giving 1.235. snprintf cuts text that would not fit the buffer
// instead of writing past it.
std::string Xyz(Point3 p) {
    char text[120];
    std::snprintf(text, sizeof text, "%.3f,%.3f,%.3f", p.x, p.y, p.z);
    return text;
}

} // namespace

// A line style of the library (the style box's), else a line type of the
// drawing of that name.
void CADctrlWidget::ApplyStyle(Entity& e, std::int16_t colour, const std::string& style) {
    // The colour is set before the style is looked at, so it applies even when the style is empty
    // or matches nothing.
    e.colour = colour;
    // An empty style leaves the line type alone. The drawing's own line types are tried only when
    // the library call returns false.
    if (style.empty() || control_.Styles().ApplyVNlinestyle(style, e)) return;
    // There is no early exit, so of several types with an equal name the last one wins; without a
    // match the entity keeps its line type.
    for (const cadengine::LineType& type : control_.Drawing().Tables().LineTypes())
        if (NamesEqual(type.name, style)) e.lineType = type.number;
}

// ---- polylines ----

std::string CADctrlWidget::USERpolyline(const std::string& layer, std::int16_t colour,
                                        const std::string& style, bool closed, bool only2D) {
    if (!OKtoQuit()) return "";
    control_.Feedback("poly start");
    // Reset before the first pick, so that a value left by an earlier polyline cannot close this
    // one; it is read again once picking has ended.
    polylineForce_ = 0;
    std::string handle;
    Point3 previous;
    bool havePoint = myGetPoint(previous, kRubberNone, nullptr, true, only2D);
    if (havePoint) control_.Feedback("Coord:" + Xyz(previous));
    std::vector<std::vector<double>> vertices{Vpt(previous)};
    while (havePoint) {
        // Starting at the previous vertex gives the pick a defined point. A cancelled pick only
        // leaves the loop, so the segments drawn so far stay.
        Point3 next = previous;
        if (!myGetPoint(next, kRubberLine, &previous, true, only2D)) break;
        vertices.push_back(Vpt(next));
        // The entity is made at the second point, so a single pick leaves nothing in the drawing.
        // For picks A, B, C the polyline is created with A and B, then C is appended under the
        // same handle, while vertices gathers all three for the log line.
        if (handle.empty()) {
            control_.Layers().SafeActiveLayer(layer.empty() ? control_.Drawing().settings.activeLayer
                                                            : layer);
            bool close = closed;
            handle = control_.CREATEpoly(vertices, layer, colour, style, close, "");
            // CREATEpoly hands back a handle, not the entity, so the entity has to be found before
            // the style can be put on it.
            if (Entity* e = control_.Drawing().FindByHandle(handle)) ApplyStyle(*e, colour, style);
        } else {
            control_.appendPoly(handle, Vpt(next));
        }
        view_->Redraw(); // the polyline so far under the next rubber line
        control_.Feedback("Coord:" + Xyz(next));
        previous = next;
    }
    if (!handle.empty()) QA("PolyLine Added (" + VN5::vptArraytostr(vertices) + ")");
    control_.Feedback("poly fin");
    // The entity is found again by handle rather than by a pointer kept across the picks. A null
    // result skips both the closing and the final redraw.
    auto* pl = cadengine::As<cadengine::PolylineEntity>(control_.Drawing().FindByHandle(handle));
    // Closing waits until the last vertex is in, and applies even when the caller passed closed as
    // false.
    if (pl && polylineForce_ == 1)
        control_.Drawing().EditAs<cadengine::PolylineEntity>(
            *pl, [](cadengine::PolylineEntity& x) { x.SetClosed(true); });
    if (pl) view_->Redraw();
    CommandLine("");
    return handle;
}

// ---- arcs and circles ----

std::int16_t CADctrlWidget::USERarc(std::int16_t mode, const std::string& layer, std::int16_t colour,
                                    const std::string& style) {
    // p1 and p2 are the ends of the arc, and p3 is used only when the centre is picked. Each way
    // out returns 0, so the result does not tell a drawn arc from a cancelled one.
    std::vector<double> p1{0, 0, 0}, p2{0, 0, 0}, p3{0, 0, 0};
    if (!getPoint(p1, "Select StartPt") || !getLine(p1, p2, "Select EndPt", kRubberGivenBase, false))
        return 0;
    Point3 centre;
    double radius = 0.0, start = 0.0, end = 0.0;
    // Mode 1 takes a picked centre and derives the radius and angles from the three points. Any
    // other mode asks for a radius and works out the centre.
    if (mode == 1) {
        if (!get3rdPt(p1, p2, p3, "Select Centre", 2)) return 0;
        if (!GetArcParams(InputPointOf(p1), InputPointOf(p2), InputPointOf(p3), centre, radius, start, end))
            return 0;
    } else {
        std::string reply;
        reply = VN5::myInputBox("Enter Radius", reply, false);
        CommandLine("");
        if (reply.empty()) return 0;
        radius = vn::TypedNumber("Enter Radius", reply);
        // The centre lies at the same distance from both ends, where two circles of that radius
        // meet. Ends (0,0) and (6,0) with radius 5 allow (3,4) or (3,-4); a radius below 3 has no
        // solution.
        if (!VN5::Calc2DistInter(p1[0], p1[1], p1[2], p2[0], p2[1], p2[2], radius, radius, centre.x, centre.y,
                                 centre.z))
            return 0;
        // The typed sign goes into the intersection unchanged and is dropped only afterwards, so
        // the arc stores a positive radius.
        radius = std::abs(radius);
        GetArcAngles(centre, InputPointOf(p1), InputPointOf(p2), start, end);
    }
    // The arc is given no layer of its own below, so the wanted layer is made active before the
    // entity is created.
    control_.Layers().SafeActiveLayer(layer.empty() ? control_.Drawing().settings.activeLayer : layer);
    auto arc = control_.Drawing().NewEntity<cadengine::ArcEntity>();
    arc->centre = centre, arc->radius = radius, arc->startAngle = start, arc->endAngle = end;
    ApplyStyle(*arc, colour, style);
    control_.Drawing().Add(std::move(arc));
    view_->Redraw();
    return 0;
}

void CADctrlWidget::DrawCadCircle(std::int16_t mode, const std::string& layer, std::int16_t colour) {
    if (!OKtoQuit()) return;
    Point3 centre, q, t;
    if (!myGetPoint(centre, kRubberNone, nullptr, true, false)) return;
    // Zero means there is no circle to draw. Cancelled input and failed calculations leave or set
    // it so, and the single test after the modes catches them.
    double r = 0.0;
    if (mode == 0) {
        char text[64];
        // The last radius is offered rounded to three decimals: 2.34567 appears as 2.346, and
        // accepting it draws 2.346.
        std::snprintf(text, sizeof text, "%.3f", lastCircleRadius_);
        std::string reply = text;
        reply = VN5::myInputBox("Radius", reply, true);
        if (!reply.empty()) r = vn::TypedNumber("Radius", reply);
    } else if (mode == 1) {
        if (myGetPoint(q, kRubberDistance, &centre, true, false)) r = cadengine::PlanDistance(centre, q);
    } else if (mode == 2) {
        if (!myGetPoint(q, kRubberLine, &centre, true, false)) return;
        // The two picks are the ends of a diameter. The centre must move to the middle before the
        // radius is measured: (0,0) and (6,8) give centre (3,4) and radius 5, while the reverse
        // order would give 10.
        centre = (centre + q) * 0.5;
        r = cadengine::PlanDistance(centre, q);
    } else if (mode == 3) {
        // Three points on the circumference. Until the calculation succeeds, centre holds the
        // first of them rather than a centre.
        if (!myGetPoint(q, kRubberLine, &centre, true, false) || !myGetPoint(t, kRubberLine, &q, true, false))
            return;
        Point3 c;
        // The heights are passed as 0 so that the circle is worked out in plan. The centre then
        // gets the mean of the picked heights: 10, 11 and 12 give 11.
        if (cadengine::CircleThroughThreePoints({centre.x, centre.y, 0}, {q.x, q.y, 0}, {t.x, t.y, 0}, c,
                                                r)) {
            c.z = (centre.z + q.z + t.z) / 3;
            centre = c;
            r = cadengine::PlanDistance(centre, q);
        } else {
            // r was handed to the call as an output, so it is put back to zero to make sure
            // nothing is drawn.
            r = 0.0;
        }
    }
    if (r == 0.0) return;
    // Circles of each mode update the default offered by the radius prompt; a cancelled one does
    // not reach this line.
    lastCircleRadius_ = r;
    const cadengine::DocumentSettings& current = control_.Drawing().settings;
    // An empty layer means the active one, and a negative colour means the drawing's current
    // colour. Colour 0 is passed on as given.
    control_.CREATEcircle(Vpt(centre), r, layer.empty() ? current.activeLayer : layer,
                          colour < 0 ? std::int16_t(current.currentColour) : colour);
    view_->Redraw();
}

// ---- dimensions and viewports ----

void CADctrlWidget::USERdimension(std::int16_t type, const std::string& layer, std::int16_t colour,
                                  const std::string& style) {
    double rotation = 0.0;
    // Only a rotated dimension asks for a bearing, and an empty reply cancels the command. Other
    // types keep a rotation of 0.
    if (type == cadengine::kDimensionRotated) {
        std::string reply;
        reply = VN5::myInputBox("Enter Bearing", reply, false);
        if (reply.empty()) return;
        rotation = vn::TypedNumber("Enter Bearing", reply);
    }
    std::vector<double> apex{0, 0, 0}, p1{0, 0, 0}, p2{0, 0, 0};
    if (type == cadengine::kDimensionAngular && !getPoint(apex, "Select Apex")) return;
    if (!getLine(p1, p2, "Select Dimension Points", kRubberLine, false)) return;
    Point3 position = InputPointOf(p2); // where the dimension line runs: picked like the engine's "USER"
    // A separate copy serves as the fixed base of the rubber line, because position itself is
    // overwritten by the pick.
    const Point3 from = InputPointOf(p2);
    if (!myGetPoint(position, kRubberLine, &from, true, false)) return;
    control_.Layers().SafeActiveLayer(layer.empty() ? control_.Drawing().settings.activeLayer : layer);
    auto dim = control_.Drawing().NewEntity<cadengine::DimensionEntity>();
    dim->dimensionType = type;
    // The order of the points carries their meaning: apex first for an angular dimension, then
    // both measured points, then the line position. That makes four points for angular and three
    // for other types.
    if (type == cadengine::kDimensionAngular) dim->points.push_back(InputPointOf(apex));
    dim->points.insert(dim->points.end(), {InputPointOf(p1), InputPointOf(p2), position});
    dim->rotation = rotation;
    ApplyStyle(*dim, colour, style);
    control_.Drawing().Add(std::move(dim));
    view_->Redraw();
}

std::string CADctrlWidget::USERviewport() {
    // The message only warns; the corner picks follow in either case.
    if (control_.Drawing().ActiveLayout().name == "Model")
        VN5::ShowMessage("WARNING View Port Will Only Work in Paper Space");
    std::vector<double> a{0, 0, 0}, b{0, 0, 0};
    if (!getLine(a, b, "Select Viewport Corners", kRubberRectangle, false)) return "";
    auto vp = control_.Drawing().NewEntity<cadengine::ViewportEntity>();
    // The midpoint and absolute differences let the corners be picked in any order. (10,8) and
    // (2,2) give centre (6,5), width 8 and height 6.
    vp->centre = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, 0};
    vp->width = std::abs(b[0] - a[0]);
    vp->height = std::abs(b[1] - a[1]);
    // The extents of the last title block: lower-left x, y, upper-right x, y.
    auto extent = [this](int field) {
        return Qivutils::GetCommaFieldVal(field, control_.PaperSpace().TitleBlockExtents);
    };
    // The view looks at the middle of the title block and is as high as the block. Extents of
    // 0,0,420,297 give centre (210,148.5) and view height 297.
    vp->viewCentre = {(extent(0) + extent(2)) / 2, (extent(1) + extent(3)) / 2, 0};
    vp->viewHeight = extent(3) - extent(1);
    vp->layer = control_.Layers().SafeLayer(kCadLayer);
    vp->on = 1;
    control_.Drawing().Add(std::move(vp));
    view_->Redraw();
    return "";
}

// ---- texts ----

std::string CADctrlWidget::PlaceTextAtShape(const std::string& text, double height, const std::string& style,
                                            const std::string& layer, std::int16_t colour) {
    // Reads position, rotation and scale from shape_, so it must run right after the pick that set
    // them and before anything rearms the shape.
    auto t = control_.Drawing().NewEntity<cadengine::TextEntity>();
    t->text = text;
    t->insertion = shape_.lastPosition;
    t->rotation = kHalfPi - shape_.rotation;
    t->horizontalJustify = cadengine::kJustifyLeft;
    t->verticalJustify = cadengine::kJustifyMiddle;
    // An unknown style name leaves the style the new entity came with.
    if (const cadengine::TextStyle* s = control_.Drawing().Tables().TextStyles().Find(style))
        t->styleName = s->name;
    t->height = height * shape_.scale;
    t->layer = control_.Layers().SafeLayer(layer.empty() ? control_.Drawing().settings.activeLayer : layer);
    t->colour = colour;
    // Logged before the entity is moved into the drawing, since t is empty after the move.
    QA("Text Added (" + text + "," + VN5::vpttostr(Vpt(t->insertion)) + ")");
    return control_.Drawing().Add(std::move(t))->HandleString();
}

// "Click Segment To Align To": the shape turns along the picked segment.
bool CADctrlWidget::AlignShapeToSegment() {
    double bearing = 0.0;
    // The whole shape is put back after the segment pick, whatever that pick did to it, so scale,
    // entity and last position survive. Only a found bearing replaces the rotation.
    const DynamicShape kept = shape_;
    const bool found = getBearing(bearing, "Click Segment To Align To", true);
    shape_ = kept;
    if (found) shape_.rotation = bearing;
    shape_.kind = kDynamicTextBox;
    return found;
}

std::int16_t CADctrlWidget::USERtext(const std::string& text, std::int16_t colour, const std::string& layer,
                                     const std::string& style) {
    std::string content = text;
    if (content.empty()) {
        std::string defaultText = "<Text Here>";
        content = VN5::myInputBox("Enter Text", defaultText, false);
        if (content.empty()) return 0;
    }
    // A throwaway text that gives SetupDynamic an entity to build the moving shape from. Its
    // insertion point does not matter, as the final text is a new entity placed by
    // PlaceTextAtShape.
    auto temp = control_.Drawing().NewEntity<cadengine::TextEntity>();
    temp->text = content;
    temp->insertion = {1, 1, 0};
    temp->height = 1.0;
    if (const cadengine::TextStyle* s = control_.Drawing().Tables().TextStyles().Find(style))
        temp->styleName = s->name;
    temp->horizontalJustify = cadengine::kJustifyCentre;
    temp->verticalJustify = cadengine::kJustifyMiddle;
    // Read before the move below, after which temp no longer points to the text.
    const double height = temp->height;
    Entity* placed = control_.Drawing().Add(std::move(temp));
    shape_.kind = kDynamicText, shape_.scale = 1.0, shape_.rotation = kHalfPi;
    shape_.lastPosition = kUnsetPosition;
    shape_.entity = placed->GetHandle();
    const bool armed = SetupDynamic(kDynamicTextBox, "");
    // Deleted before armed is tested, so a failed setup leaves no stray text behind. The handle is
    // then cleared because its entity is gone.
    control_.Drawing().Delete(placed);
    shape_.entity = 0;
    if (!armed) return 0;
    // The align key turns the shape and asks for the location again; any other exit without a
    // point ends the command. The shape is armed once, so its new rotation carries into the next
    // pick.
    for (;;) {
        std::vector<double> p{0, 0, 0};
        if (getPoint(p, "Select Text Location <Shift>-Scale <CTRL>-Rotate <A>-Align")) {
            PlaceTextAtShape(content, height, style, layer, colour);
            view_->Redraw();
            return 0;
        }
        if (exitReason_ != kExitAlign) return 0;
        AlignShapeToSegment();
    }
}

bool CADctrlWidget::EditText(bool fullEdit) {
    cadengine::SelectionSet* click = control_.Drawing().SelectionSets().Find(kClick);
    // Only the first entity of the selection is edited; a missing or empty set gives null and ends
    // in a false return.
    Entity* first = click && click->Count() ? click->Item(0) : nullptr;
    // A text block is not edited here: its text lines are joined and passed to the editTextBlock
    // handler with the insert's handle. The result is false because this call itself changes
    // nothing.
    if (auto* insert = cadengine::As<cadengine::InsertEntity>(first)) {
        const cadengine::Block* block = control_.Drawing().FindBlock(insert->blockName);
        std::string joined;
        if (block)
            for (const auto& e : block->entities)
                if (auto* t = cadengine::As<cadengine::TextEntity>(e.get())) joined += t->text + "\r\n";
        // Drops the line break after the last line: "A\r\nB\r\n" of six characters becomes
        // "A\r\nB" of four.
        if (joined.size() >= 2) joined.resize(joined.size() - 2);
        if (!joined.empty() && editTextBlock) editTextBlock(joined, insert->HandleString());
        return false;
    }
    auto* text = cadengine::As<cadengine::TextEntity>(first);
    if (!text) return false;
    cadengine::Document& doc = control_.Drawing();
    if (fullEdit) {
        std::string current = text->text;
        const std::string answer = VN5::myInputBox("Edit Text", current, false);
        if (answer.empty()) return false;
        // The new wording is stored before the shape is built, so the placement preview is set up
        // from the edited text.
        doc.EditAs<cadengine::TextEntity>(*text, [&](cadengine::TextEntity& t) { t.text = answer; });
    }
    bool changed = false, again = true;
    while (again) {
        again = false;
        const double a = text->rotation;
        // The shape is built from the text lying level, and the angle is restored at once, even
        // when the setup fails. The shape then carries the angle as kHalfPi - a, which the
        // write-back turns into a again.
        text->rotation = 0.0;
        shape_.entity = text->GetHandle();
        shape_.kind = kDynamicText, shape_.scale = 1.0, shape_.lastPosition = kUnsetPosition;
        const bool armed = SetupDynamic(kDynamicTextBox, "");
        text->rotation = a;
        if (!armed) break;
        shape_.rotation = kHalfPi - a;
        // The height that the shape's scale multiplies when the text is placed: base 2.5 at scale
        // 2 gives 5.
        shape_.baseHeight = text->height;
        for (bool pickAgain = true; pickAgain;) {
            pickAgain = false;
            std::vector<double> p{0, 0, 0};
            const bool taken = getPoint(p, "Select Text Location <Shift>-Scale <CTRL>-Rotate <BKS>-Delete "
                                           "<A>-Align <SP>-Preview");
            const DynamicShape s = shape_;
            // Space writes the shape into the text like a pick does, but centred, and the outer
            // loop then arms again. Scale restarts at 1 there, so a scale already written into the
            // height is not applied twice.
            if (taken || exitReason_ == kExitSpace) {
                doc.EditAs<cadengine::TextEntity>(*text, [&](cadengine::TextEntity& t) {
                    t.insertion = s.lastPosition;
                    t.rotation = kHalfPi - s.rotation;
                    t.height = (taken ? s.baseHeight : t.height) * s.scale;
                    t.horizontalJustify = taken ? cadengine::kJustifyLeft : cadengine::kJustifyCentre;
                    t.verticalJustify = cadengine::kJustifyMiddle;
                });
                changed = changed || taken;
                again = !taken; // the preview starts again from the text as it now stands
                view_->Redraw();
            } else if (exitReason_ == kExitBackspace) {
                // Both loop flags are false at this point, so the loops end and text is not used
                // again after the deletion.
                doc.Delete(text);
                changed = true;
            } else if (exitReason_ == kExitAlign) {
                // The call stands first so that it runs; the location is asked for again whether
                // or not a segment was found.
                pickAgain = AlignShapeToSegment() || true;
            }
        }
    }
    shape_.entity = 0;
    view_->Redraw();
    return changed;
}

std::int16_t CADctrlWidget::USERtextblock(const std::string& text, std::string& old,
                                          const std::string& layer) {
    control_.Layers().SafeActiveLayer(layer.empty() ? control_.Drawing().settings.activeLayer : layer);
    if (!control_.Drawing().Tables().TextStyles().Find(kFixedTextStyle))
        VN5::ShowMessage("Warning! No 'Fixed' Font Setup");
    std::string name = MakeTextBlock(control_.Drawing(), TextBlockName(), TextBlockLines(text)).name;
    std::optional<Point3> leaderTo;
    // old has two uses: with exactly two commas, as in "12.5,40,0", it is the point a leader runs
    // to, otherwise the handle of the block to replace. Clearing it keeps the point from being
    // looked up as a handle.
    if (std::count(old.begin(), old.end(), ',') == 2) {
        leaderTo = PointFromCommaText(old);
        old.clear();
    }
    // The old block is deleted only after the new one is placed, so a cancelled placement keeps
    // it.
    if (!USERSymbol(name, kCadLayer, 0, false, false)) return 0;
    if (!old.empty())
        if (Entity* e = control_.Drawing().FindByHandle(old)) control_.Drawing().Delete(e);
    // A target at 0,0 in plan counts as no leader, whatever its height. The leader starts at the
    // shape's last position, where the block was just placed.
    if (leaderTo && (leaderTo->x != 0.0 || leaderTo->y != 0.0)) {
        bool closed = false;
        control_.CREATEpoly({Vpt(shape_.lastPosition), Vpt(*leaderTo)}, "", 0, "", closed, "");
    }
    return 0;
}

// ---- symbols, images and external references ----

bool CADctrlWidget::USERSymbol(std::string& name, const std::string& layer, std::int16_t colour, bool explode,
                               bool reCentre) {
    cadengine::InsertEntity* modified = nullptr;
    // This special name edits the selected insert in place instead of adding one. name is a
    // reference, so the caller gets the real block name back.
    if (name == "$$DUPLICATE$$") {
        modified = cadengine::As<cadengine::InsertEntity>(
            control_.Drawing().FindByHandle(control_.Selection().GetSelectionInfo("HANDLE")));
        if (!modified) return false;
        name = modified->blockName;
    }
    // A colon or slash marks a full path; a bare name such as TREE becomes TREE.VDF in the symbols
    // folder.
    const bool isPath = name.find(':') != std::string::npos || name.find('/') != std::string::npos;
    const std::string file = isPath ? name : vn::App().UserSettings.strSymbolsFolder + "/" + name + ".VDF";
    if (!control_.LoadSymbol(file, reCentre) || !SetupDynamic(kDynamicBlock, name)) return false;
    if (modified) {
        // Insert and shape rotations have opposite signs, and the write-back below negates again.
        // These values are set after SetupDynamic so that the shape starts from the insert as it
        // stands.
        shape_.rotation = -modified->rotation;
        shape_.scale = modified->xScale;
        // Keeps the ratio of y to x scale while the shape has one scale: 2 and 3 give 1.5, so a
        // new scale of 4 writes 4 and 6. Zero stands for no ratio and avoids dividing by a zero x
        // scale.
        shape_.yFactor = modified->xScale != 0.0 ? modified->yScale / modified->xScale : 0.0;
    }
    std::vector<double> p{0, 0, 0};
    if (!getPoint(p, "Position " + name)) return false;
    const DynamicShape s = shape_;
    if (modified) {
        control_.Drawing().EditAs<cadengine::InsertEntity>(*modified, [&](cadengine::InsertEntity& insert) {
            insert.rotation = -s.rotation;
            insert.xScale = insert.yScale = s.scale;
            insert.insertion = s.lastPosition;
            if (s.yFactor != 0.0) insert.yScale *= s.yFactor;
        });
        view_->Redraw();
        return true;
    }
    const std::string handle = control_.CREATEsymbol(Vpt(s.lastPosition), isPath ? file : name, s.scale,
                                                     s.rotation, 0.0, layer, colour, false);
    Entity* insert = control_.Drawing().FindByHandle(handle);
    if (!insert) return false;
    // Exploding needs the insert to be in the drawing already, so it follows creation and lookup.
    if (explode) control_.Drawing().Explode(*insert, true);
    QA("SYMBOL Added (" + Qivutils::GetFileTitle(name) + "," + VN5::vpttostr(Vpt(s.lastPosition)) + ")");
    view_->Redraw();
    return true;
}

std::string CADctrlWidget::USERImage(const std::string& file, std::int32_t w, std::int32_t h) {
    if (file.empty() || w <= 0 || h <= 0) return "";
    // The pixel size travels to the shape setup as text, for example "800,600".
    if (!SetupDynamic(kDynamicImage, std::to_string(w) + "," + std::to_string(h))) return "";
    std::vector<double> p{0, 0, 0};
    if (!getPoint(p, "Position Image <Shift>-Scale")) return "";
    auto image = control_.Drawing().NewEntity<cadengine::ImageEntity>();
    image->fileName = file;
    image->imageDefinition = Qivutils::GetFileTitle(file);
    image->insertion = shape_.lastPosition;
    image->pixelWidth = w, image->pixelHeight = h;
    // The scale is drawing units per pixel: 800 pixels at 0.05 give a width of 40.
    image->width = shape_.scale * w;
    image->layer = control_.Layers().SafeLayer(kCadLayer);
    image->colour = kImageColour;
    control_.Drawing().Add(std::move(image));
    view_->Redraw();
    return "";
}

std::string CADctrlWidget::USERResizeImage() {
    auto* image = cadengine::As<cadengine::ImageEntity>(
        control_.Drawing().FindByHandle(control_.Selection().GetSelectionInfo("HANDLE")));
    if (!image) return "";
    if (!SetupDynamic(kDynamicImage,
                      std::to_string(image->pixelWidth) + "," + std::to_string(image->pixelHeight)))
        return "";
    // The reverse of the width calculation in USERImage: width 40 over 800 pixels starts the shape
    // at 0.05, the image's present size. It follows SetupDynamic so that the setup cannot replace
    // it.
    shape_.scale = image->width / image->pixelWidth;
    std::vector<double> p{0, 0, 0};
    if (!getPoint(p, "Position Image <Shift>-Scale")) return "";
    const DynamicShape s = shape_;
    // Only position and width are written; the pixel size stays, as the scale is measured against
    // it.
    control_.Drawing().EditAs<cadengine::ImageEntity>(*image, [&](cadengine::ImageEntity& x) {
        x.insertion = s.lastPosition;
        x.width = s.scale * x.pixelWidth;
    });
    view_->Redraw();
    return "";
}

void CADctrlWidget::USERxref(const std::string& file) {
    if (!SetupDynamic(kDynamicExtents, file)) return;
    std::vector<double> p{0, 0, 0};
    if (!getPoint(p, "Position Xref")) return;
    // Taken before the reference is created, so the values written to the insert are those of the
    // pick.
    const DynamicShape s = shape_;
    control_.Layers().SafeActiveLayer(kCadLayer);
    control_.CREATExref(file, s.lastPosition.x, s.lastPosition.y, s.lastPosition.z, kCadLayer);
    // The result of CREATExref is not used; the last entity of the active layout is taken as the
    // new insert. Nothing may be added between the two steps, or that entity would be changed
    // instead.
    const cadengine::EntityList& model = control_.Drawing().ActiveLayout().entities;
    if (auto* insert =
            cadengine::As<cadengine::InsertEntity>(model.Count() ? model.Item(model.Count() - 1) : nullptr))
        control_.Drawing().EditAs<cadengine::InsertEntity>(*insert, [&](cadengine::InsertEntity& x) {
            x.insertion = s.lastPosition;
            x.xScale = x.yScale = x.zScale = s.scale;
            // The sign is reversed as in USERSymbol, since the insert turns the other way from the
            // shape.
            x.rotation = -s.rotation;
            x.layer = kCadLayer;
        });
    view_->Redraw();
}

// ---- erase and unerase ----

void CADctrlWidget::USERerase(bool cadMode) {
    cadengine::SelectionSet* click = control_.Drawing().SelectionSets().Find(kClick);
    if (!click) return;
    // CAD mode, or having no survey handler, deletes the entities directly. Otherwise the handler
    // gets only their handles and decides what is erased.
    if (cadMode || !eraseSurveyEntities) {
        control_.Functions().ChangeSelectionProperties(*click, "DEL", "");
    } else {
        std::vector<std::string> handles;
        // The handles are gathered as strings first, so the handler does not depend on the
        // selection set or its entity pointers while it works.
        for (size_t i = 0; i < click->Count(); ++i)
            if (const Entity* e = click->Item(i)) handles.push_back(e->HandleString());
        eraseSurveyEntities(handles);
    }
    // Runs after both branches, because each still needs the selected entities.
    control_.Selection().ClearSelection(true);
}

void CADctrlWidget::USERunerase() {
    // Restoring is left wholly to the handler; without one the command does nothing.
    if (uneraseSurveyRows) uneraseSurveyRows();
}

} // namespace cad
