/*
 * Asks the surface source to export a model and turns the triangles, fills, contour points, labels
 * and arrows that come back into screen drawing or drawing entities. SurfacePass sends the display
 * settings first, then exports one model, or three in turn. WithRender supplies the painter, and
 * the event members do nothing outside it. iCaptureMode decides where their output goes, and
 * iModelShown, set by GetModelToShow just before an export, tells them which model is arriving.
 * Explode runs a pass in a capture mode; for a polygon it gathers centroids and selects the
 * triangles once the pass has ended.
 */
#include "SurfaceDisplay.h"

#include "core/ProgramLog.h"
#include "core/QivAngles.h"
#include "core/QivChainage.h"
#include "core/QivFiles.h"
#include "core/VbNumber.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/Entities.h"
#include "platform/cadengine/Painter.h"

#include <cmath>
#include <sstream>

namespace cad {

using cadengine::Painter;
using cadengine::Point3;

namespace {

constexpr double kClassTolerance =
    0.0001;                           // a level this near a whole multiple of the major interval is major
constexpr long kEventsPerPoll = 2048; // events between two polls of Escape
constexpr std::int16_t kFlowSteep = 1, kFlowGentle = 4;
constexpr double kSteepGradient = 0.2;
constexpr double kFlowArrowLength = 0.5; // drawing units
// Measured from the tip's bearing, so both barbs fall behind the arrow's centre, 20 degrees either
// side of straight back.
constexpr double kArrowBarb = 160.0 * Qivutils::kPi / 180.0;
constexpr int kSelectedPenPixels = 3;
constexpr int kModelEdgePixels = 5;
constexpr long kErrCalcBandColor = 8110; // this control's number for a failed band lookup

// Fill styles of the triangles when all three models are shown.
enum FillStyle { kFillSolid = 1, kFillIso = 4, kFillProject = 6, kFillSecond = 7 };

// Counts fields from 0 and rereads the list from its start on every call. A field past the end
// gives "", which callers use as an end mark or read as zero.
std::string Field(const std::string& list, int n, char separator = ',') {
    std::stringstream in(list);
    std::string field;
    for (int i = 0; i <= n; ++i)
        if (!std::getline(in, field, separator)) return "";
    return field;
}

// A label turned past a quarter turn either way is turned round, so that it
// never reads upside down on the screen (captured labels get the same rule
// from their position code).
double ReadableAngle(double angle) {
    // remainder brings any angle into -180 to 180 degrees. For example 200 becomes -160, which is
    // past a quarter turn, so 180 is added and the label is drawn at 20.
    angle = std::remainder(angle, 2 * Qivutils::kPi);
    return std::fabs(angle) > Qivutils::kPi / 2 ? angle + Qivutils::kPi : angle;
}

std::string Xyz(Point3 p) {
    return vb::FormatFixed(p.x, 3) + "," + vb::FormatFixed(p.y, 3) + "," + vb::FormatFixed(p.z, 3);
}

// The plan point at distance s from p in the whole-circle bearing b.
Point3 Polar(Point3 p, double b, double s) {
    // Bearings run clockwise from the y axis, so sine goes with x and cosine with y: bearing 0
    // moves along +y, a quarter turn along +x. The height is carried over unchanged.
    return {p.x + s * std::sin(b), p.y + s * std::cos(b), p.z};
}

// A fill style drawn with our painter: solid, or one of three hatchings (lines
// from each corner to the middle of the opposite side, across, or none).
void FillPolygon(Painter& render, const std::vector<Point3>& outline, int style) {
    if (style == kFillSolid || style == kFillIso) {
        render.Polygon(outline, cadengine::kPolygonFilledOutline);
        return;
    }
    render.Polygon(outline, cadengine::kPolygonOutline);
    // A closed triangle has four points, the first repeated. Shorter outlines stop here because
    // the loop below reads corners 0 to 2.
    if (style != kFillSecond || outline.size() < 4) return;
    for (int i = 0; i < 3; ++i) {
        const Point3 a = outline[i], b = outline[(i + 1) % 3], c = outline[(i + 2) % 3];
        render.Line(a, {(b.x + c.x) / 2, (b.y + c.y) / 2, (b.z + c.z) / 2});
    }
}

} // namespace

SurfaceDisplay::SurfaceDisplay(CADctrl& cad, cadengine::Document& drawing)
    : settings(&vn::App().ProjectSettings.ModelSettings), user(&vn::App().UserSettings), cad_(cad),
      drawing_(drawing) {}

// ---- the pass ----

void SurfaceDisplay::SurfacePass(Painter& render, bool paperLayout) {
    if (!source || !(settings->bTRI || settings->bCont)) return;
    // A paper layout has no single view box to clip to here, so it asks for one fixed, very wide
    // window.
    std::string window = "0,0,0,1000000,10000000,0";
    if (!paperLayout) {
        const cadengine::Box box = render.View().VisibleBox();
        window = Xyz({box.lo.x, box.lo.y, 0}) + "," + Xyz({box.hi.x, box.hi.y, 0});
    }
    // The source's events arrive while the export call is running, so the exports must run inside
    // WithRender, where render_ is set.
    WithRender(render, [&] {
        // Sent again for every pass because the contour interval depends on the capture mode as
        // well as on the settings.
        SetTriangleDisplaySettings();
        // -1 means that the main model, the second surface and the iso surface are shown together.
        // They are exported in that order, so later ones are drawn over earlier ones, and a stop
        // during one skips the rest.
        if (settings->iSurface == -1) {
            for (std::int16_t mode : {0, 2, 3})
                if (!aborted_) Export(mode, window);
        } else {
            Export(-1, window);
        }
    });
}

bool SurfaceDisplay::NoTrianglePicked() {
    if (!source || !(settings->bTRI || settings->bCont)) return true; // no pass draws anything
    // GetModelToShow overwrites iModelShown, so a mere query has to put it back.
    const std::int16_t shown = iModelShown;
    std::vector<std::string> models;
    for (std::int16_t mode :
         settings->iSurface == -1 ? std::vector<std::int16_t>{0, 2, 3} : std::vector<std::int16_t>{-1})
        models.push_back(GetModelToShow(mode));
    iModelShown = shown;
    // A count of -1 (cannot tell) also differs from 0, so the answer is then false and the caller
    // must assume that something is picked.
    for (const std::string& model : models)
        if (Qivutils::FileHasData(model) && source->PickedTriangles(model) != 0) return false;
    return true;
}

cadengine::Box SurfaceDisplay::ShownExtents() {
    cadengine::Box shown;
    if (!source || !(settings->bTRI || settings->bCont)) return shown;
    // Kept and restored because looking up the model names changes iModelShown.
    const std::int16_t kept = iModelShown;
    for (std::int16_t mode :
         settings->iSurface == -1 ? std::vector<std::int16_t>{0, 2, 3} : std::vector<std::int16_t>{-1})
        if (const std::string model = GetModelToShow(mode); Qivutils::FileHasData(model))
            shown.Add(source->ModelExtents(model));
    iModelShown = kept;
    return shown;
}

void SurfaceDisplay::FollowShownFlags() {
    // Packs the two switches into one number: triangles alone give 1, contours alone 2, both 3.
    // One comparison then catches a change in either.
    const int flags = (settings->bTRI ? 1 : 0) | (settings->bCont ? 2 : 0);
    if (flags == shownFlags_) return;
    // The first call only records the state, since -1 never equals a packed value and would
    // otherwise look like a change.
    const bool first = shownFlags_ == -1; // the tools were ticked at start-up
    shownFlags_ = flags;
    if (!first && shownChanged) shownChanged();
}

// Opens a pass: the abort flag and poll counter start afresh, so an earlier stop does not silence
// this drawing. The painter is borrowed for the length of the call only.
void SurfaceDisplay::WithRender(Painter& render, const std::function<void()>& call) {
    render_ = &render;
    aborted_ = false;
    eventsSincePoll_ = 0;
    // Both band fills and contour method 2 look colours up with CalcBandColor, which throws on an
    // empty table, so the table is rebuilt before any event can arrive.
    if (settings->bBanding || settings->iContMethod == 2) SetupContourBands();
    try {
        call();
    } catch (...) {
        // The same clean-up as on the normal path. Without it render_ would point at a painter
        // that may be gone, and half a contour would join the next pass's first line.
        render_ = nullptr;
        ContourNodeList.clear();
        throw;
    }
    render_ = nullptr;
    ContourNodeList.clear(); // a stopped drawing leaves no half line for the next
    if (aborted_ && feedback) feedback("Draw Aborted");
}

// A model that is not there (removed, or never made) shows nothing: asked for
// it, the surface control would say so at every redraw, from inside the paint.
void SurfaceDisplay::Export(std::int16_t mode, const std::string& window) {
    // Called even if the file turns out to be empty, and always before the export: it sets
    // iModelShown, which the event members read to choose colours and layers.
    const std::string model = GetModelToShow(mode);
    if (!Qivutils::FileHasData(model)) return;
    source->ExportTriangles(model, 0, window);
}

// The gate at the head of the event members. Once aborted_ is set the source may go on sending
// events, but they are dropped here without another poll.
bool SurfaceDisplay::Going() {
    if (aborted_ || !render_) return false;
    // Asking keepGoing on every event would slow a large model, so it is asked on the 2048th
    // event, the 4096th and so on. Without a keepGoing the drawing cannot be stopped.
    if (++eventsSincePoll_ >= kEventsPerPoll) {
        eventsSincePoll_ = 0;
        if (keepGoing && !keepGoing()) aborted_ = true;
    }
    return !aborted_;
}

void SurfaceDisplay::Explode(std::int16_t what, const std::string& argument, Painter& render) {
    // A capture into entities replaces the one before (the 3D view's, say): an
    // export made in 3D holds each triangle once.
    if (what == -1 || what == kCaptureTriangles || what == kCaptureEverything)
        for (const char* layer : {kLayerDtmOn, kLayerDtmOff, kLayerContourMajor, kLayerContourMinor})
            cad_.Layers().EraseLayer(layer);
    // -1 has done its erasing by now and needs no pass. A selection gets past here without having
    // erased anything.
    if (what != kCaptureTriangles && what != kCaptureSelection && what != kCaptureEverything) return;
    // The centroid list is emptied before the pass, as SelectIfTrisInArea only appends to it.
    if (what == kCaptureSelection) {
        strCaptureArea = argument;
        strCaptureCentroids.clear();
    }
    iCaptureMode = what;
    try {
        SurfacePass(render, false);
    } catch (...) {
        // If the mode stayed set after a failure, the next ordinary redraw would create entities
        // instead of drawing on the screen.
        iCaptureMode = kCaptureNone;
        throw;
    }
    iCaptureMode = kCaptureNone;
    // Selection waits until the pass is over and the mode is back to none, so the source is not
    // asked to change its triangles in the middle of exporting them.
    if (what == kCaptureSelection && !strCaptureCentroids.empty()) selectTrisInList();
}

void SurfaceDisplay::SetTriangleDisplaySettings() {
    const vn::ModelSettings& s = *settings;
    source->DisplayFlag(1, s.bTRI);
    source->DisplayFlag(2, s.bCont);
    source->DisplayFlag(7, s.bContAnno);
    // Bands are switched off when all three models are shown, where the fill style already tells
    // the models apart.
    source->DisplayFlag(5, s.bBanding && s.iSurface != -1);
    // Contours are spaced at the minor interval; if that is zero or negative, the major interval
    // is used instead.
    source->DisplayValue(3, s.dMinContour > 0 ? s.dMinContour : s.dMajContour);
    source->DisplayValue(4, s.dSmooth);
    // The single datum's line belongs to its two-colour banding: on screen it
    // takes the contours' place, but bands never enter the drawing, so a
    // capture (the drawing's export) keeps the surface's own contours.
    if (s.bSingleDatum && s.iSurface != 3 && iCaptureMode == kCaptureNone)
        source->DisplayValue(3, s.dSingleDatum != 0 ? s.dSingleDatum : 1.0);
    source->DisplayFlag(6, s.iFlow);
    // Labels get as many decimals as the minor interval is written with: 0.25 gives 2, 5 gives 0.
    const std::string general = vb::NumberText(s.dMinContour);
    const size_t point = general.find('.');
    iLabelDecimals = static_cast<std::int16_t>(point == std::string::npos ? 0 : general.size() - point - 1);
    const cadengine::TextStyle* style = drawing_.Tables().TextStyles().Find("Contour");
    objContourStyle = style ? style->name : "";
    // Row 0 of the table is not a material, so at least two rows are needed before row 1 can be
    // read; otherwise the default colours apply.
    if (materialRows && materialRows() > 1) {
        iIsoColourAbove = static_cast<std::int16_t>(vb::ClampedInt(vb::Val(materialCell(1, 1))));
        iIsoColourBelow = static_cast<std::int16_t>(vb::ClampedInt(vb::Val(materialCell(1, 3))));
    } else {
        iIsoColourAbove = 3;
        iIsoColourBelow = 1;
    }
}

// mode is read and written: -1 is replaced by the surface chosen in the settings. The other two
// models are looked for in the main model's folder, and any other mode yields the main file.
std::string SurfaceDisplay::GetModelToShow(std::int16_t& mode) {
    if (mode == -1) mode = settings->iSurface;
    const std::string& file = settings->strModelFile;
    const size_t slash = file.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? std::string() : file.substr(0, slash);
    iModelShown = mode;
    if (mode == 2) return folder + "/SURFACE2.TRI";
    if (mode == 3) return folder + "/SURFACEISO.TRI";
    return file;
}

// ---- bands and materials ----

void SurfaceDisplay::SetupContourBands() {
    // Each row is a limit, a tab and a colour, with rows parted by "|" or a carriage return. Rows
    // 10/3 and 20/5 give limits {10, 20} and colours {3, 5}. A negative count gives empty tables.
    const int count = settings->iNumContourBands;
    dBandLimits.assign(count > 0 ? count : 0, 0.0);
    iBandColours.assign(dBandLimits.size(), 0);
    std::string ranges = settings->strRanges;
    for (char& c : ranges)
        if (c == '|') c = '\r';
    for (int i = 0; i < count; ++i) {
        const std::string line = Field(ranges, i, '\r');
        dBandLimits[i] = vb::Val(Field(line, 0, '\t'));
        iBandColours[i] = static_cast<std::int16_t>(vb::ClampedInt(vb::Val(Field(line, 1, '\t'))));
    }
}

std::int16_t SurfaceDisplay::CalcBandColor(double z) const {
    if (iBandColours.empty())
        throw vn::VnError(kErrCalcBandColor, "The contour band table is empty", "CalcBandColor");
    // Limits must ascend, and each is the lower edge of its band. With limits 10, 20, 30 and
    // colours 3, 5, 7, a level of 25 passes 10 and 20, stops at 30 and gets 5; exactly 20 also
    // gets 5. Levels below 10 take the first colour, levels above 30 the last.
    std::int16_t colour = iBandColours.front();
    for (size_t i = 0; i < dBandLimits.size(); ++i) {
        if (dBandLimits[i] > z) return colour;
        colour = iBandColours[i];
    }
    return colour;
}

std::int16_t SurfaceDisplay::getMaterialCol(std::int16_t m) const {
    // Material m sits in row m + 1, so the last valid m is two less than the row count. Anything
    // outside gives colour 0.
    if (!materialRows || m < 0 || m + 1 >= materialRows()) return 0;
    return static_cast<std::int16_t>(vb::ClampedInt(vb::Val(materialCell(m + 1, 5))));
}

// ---- triangles ----

void SurfaceDisplay::drawTriangle(Point3 p1, Point3 p2, Point3 p3, std::int16_t iStatus,
                                  std::int16_t iMaterial) {
    if (!Going()) return;
    const vn::ModelSettings& s = *settings;
    // iStatus is a set of bits: 1 marks a hidden triangle, 2 a selected one. A hidden triangle
    // goes no further unless the settings show hidden ones, whatever the capture mode.
    const bool hidden = (iStatus & 1) != 0;
    if (hidden && !s.bTRIhidden) return;
    std::int16_t colour = hidden ? s.lTriHiddenColor : s.lTriColor;
    double width = 0.0;
    if (iStatus & 2) {
        // Pen widths are in drawing units, so the pixel count is scaled to keep the line equally
        // thick at any zoom.
        width = kSelectedPenPixels * render_->PixelSize();
        bSelTrisDrawn = true;
    }
    // Tested before the capture modes and before a material colour is looked up, so a triangle
    // with this colour is neither captured nor selected.
    if (colour == kColourNotDrawn) return;
    switch (iCaptureMode) {
    case kCaptureTriangles:
    case kCaptureEverything: {
        // Mode 1 leaves hidden triangles out; mode 99 keeps them, on the layer for switched-off
        // triangles.
        if (hidden && iCaptureMode == kCaptureTriangles) return;
        // With all three models shown, the iso surface is not captured, and the second surface
        // gets its own colour to stand apart from the main one.
        if (s.iSurface == -1 && iModelShown == 3) return;
        if (s.iSurface == -1 && iModelShown == 2) colour = kColourSecondSurface;
        std::string xprop;
        if (s.bMaterialView && !hidden) {
            colour = getMaterialCol(iMaterial);
            // The stored material number counts from 1, so material 0 becomes "VRML-MATERIAL,1".
            // CREATETriangle takes the part after the comma.
            xprop = "VRML-MATERIAL," + std::to_string(iMaterial + 1);
        }
        CREATETriangle(-1, p1, p2, p3, hidden ? kLayerDtmOff : kLayerDtmOn, colour, xprop);
        return;
    }
    case kCaptureSelection:
        SelectIfTrisInArea(strCaptureArea, p1, p2, p3);
        return;
    case kCaptureLabels:
        return;
    default:
        DrawTransientTriangle({p1, p2, p3, p1}, colour, width, hidden, iMaterial);
    }
}

void SurfaceDisplay::DrawTransientTriangle(const std::vector<Point3>& outline, std::int16_t colour,
                                           double width, bool hidden, std::int16_t iMaterial) {
    Painter& r = *render_;
    if (settings->iSurface == -1) {
        // With three models over one another, hidden triangles are left out even if the settings
        // show them.
        if (hidden) return;
        int style = kFillProject;
        if (iModelShown == 3) style = kFillIso, colour = kColourIsoOutline;
        if (iModelShown == 2) style = kFillSecond;
        r.SetPenIndex(colour, width);
        FillPolygon(r, outline, style);
        return;
    }
    r.SetPenIndex(colour, width);
    r.Polygon(outline, cadengine::kPolygonOutline);
    // The outline keeps the triangle colour, and the material colour is used only for the fill.
    // Hidden triangles stay unfilled.
    if (settings->bMaterialView && !hidden) {
        r.SetPenIndex(getMaterialCol(iMaterial), 0.0);
        r.Polygon(outline, cadengine::kPolygonFilledOutline);
    }
}

std::string SurfaceDisplay::CREATETriangle(std::int32_t lTriNum, Point3 p1, Point3 p2, Point3 p3,
                                           const std::string& layer, std::int16_t colour,
                                           const std::string& xprop) {
    cad_.Layers().SafeLayer(layer);
    drawing_.SetActiveLayer(layer);
    auto face = drawing_.NewEntity<cadengine::Face3DEntity>();
    // The face has four corners, so a triangle repeats its first one.
    face->corners = {p1, p2, p3, p1};
    face->tag = std::to_string(lTriNum);
    face->colour = colour;
    face->layer = layer;
    if (!xprop.empty()) face->SetXData("VRML-MATERIAL", 1000, Field(xprop, 1));
    return drawing_.Add(std::move(face))->HandleString();
}

void SurfaceDisplay::SelectIfTrisInArea(const std::string& handle, Point3 p1, Point3 p2, Point3 p3) {
    // The handle is looked up again for every triangle. One that is unknown or is no polyline
    // selects nothing.
    const auto* polygon = cadengine::As<cadengine::PolylineEntity>(drawing_.FindByHandle(handle));
    if (!polygon || polygon->vertices.empty()) return;
    std::vector<Qivutils::pt3d> area;
    for (const auto& v : polygon->vertices) area.push_back({v.point.x, v.point.y, v.point.z});
    area.push_back(area.front());
    // A triangle counts as inside when its plan centroid is, even if its corners cross the
    // boundary. Corners (0,0), (3,0) and (0,3) give (1,1), stored as "1.000,1.000,".
    const Qivutils::pt3d centroid{(p1.x + p2.x + p3.x) / 3, (p1.y + p2.y + p3.y) / 3, 0};
    if (!CurveFitting::isPtInArea(centroid, area, static_cast<std::int32_t>(area.size()))) return;
    strCaptureCentroids += vb::FormatFixed(centroid.x, 3) + "," + vb::FormatFixed(centroid.y, 3) + ",";
}

void SurfaceDisplay::selectTrisInList() {
    std::int16_t mode = settings->iSurface;
    const std::string model = GetModelToShow(mode);
    // Reads the list two fields at a time. "1.000,1.000,4.000,2.000," makes two selection calls,
    // and the empty field after the last comma ends the loop.
    for (int i = 0;; i += 2) {
        const std::string pair = Field(strCaptureCentroids, i) + "," + Field(strCaptureCentroids, i + 1);
        if (pair.size() < 3 || Field(strCaptureCentroids, i).empty()) break;
        source->SelectTriangle(model, 1, pair);
    }
}

void SurfaceDisplay::EraseSingleTriangleContours(const std::string& n) {
    // Matches are collected first and deleted afterwards, because deleting inside the loop would
    // change the entity list being walked.
    std::vector<cadengine::Entity*> doomed;
    for (const auto& e : drawing_.Model().entities)
        if (e && e->Kind() == cadengine::EntityKind::Polyline && e->layer.rfind("CONTOURS", 0) == 0 &&
            e->tag == n)
            doomed.push_back(e.get());
    for (cadengine::Entity* e : doomed) drawing_.Delete(e);
}

// ---- bands ----

void SurfaceDisplay::drawContourFill(std::int16_t iNodes, Point3 p1, Point3 p2, Point3 p3, Point3 p4) {
    if (!Going()) return;
    // The first corner's height stands for the whole piece, which is therefore filled in a single
    // colour.
    const double level = p1.z;
    std::int16_t colour;
    if (iModelShown == 3)
        colour = level <= 0 ? iIsoColourBelow : iIsoColourAbove;
    else if (settings->bSingleDatum)
        colour = level <= settings->dSingleDatum ? iIsoColourBelow : iIsoColourAbove;
    else
        colour = CalcBandColor(level);
    std::vector<Point3> outline{p1, p2, p3};
    // p4 is meaningful only for a four-sided piece; for a triangle it is ignored.
    if (iNodes > 3) outline.push_back(p4);
    outline.push_back(p1);
    render_->SetPenIndex(colour, 0.0);
    render_->Polygon(outline, cadengine::kPolygonFilledOutline);
}

// ---- contours ----

bool SurfaceDisplay::IsMajor(double level) const {
    // Without a major interval every level is minor, and the division below is avoided.
    if (settings->dMajContour == 0) return false;
    const double r = level / settings->dMajContour;
    // The ratio can land just under a whole number: 0.3 / 0.1 comes out as 2.9999999999999996, so
    // the fraction is tested against 1 as well as 0. The tolerance applies to the ratio, so with
    // an interval of 5 it allows 0.0005 in level.
    const double f = std::fabs(r - std::trunc(r));
    return f < kClassTolerance || std::fabs(1 - f) < kClassTolerance;
}

std::int16_t SurfaceDisplay::ContourColour(double level, bool& major) const {
    // Only method 1 can set this to true, so lines coloured by band or by default are captured on
    // the minor layer.
    major = false;
    switch (settings->iContMethod) {
    case 1:
        major = IsMajor(level);
        return major ? settings->lMajColor : settings->lMinColor;
    case 2:
        return CalcBandColor(level);
    default:
        return 0;
    }
}

void SurfaceDisplay::addContourPt(double x, double y, double z, std::int16_t bDrawNow) {
    if (!Going()) return;
    ContourNodeList.push_back({x, y, z});
    // Points pile up until one arrives with -1, which ends the line. A line of a single point is
    // dropped, and the list is emptied either way.
    if (bDrawNow != -1) return;
    if (ContourNodeList.size() > 1) FinishContour();
    ContourNodeList.clear();
}

void SurfaceDisplay::FinishContour() {
    bool major = false;
    // All points of a contour share one level, so the first decides the colour and class.
    const std::int16_t colour = ContourColour(ContourNodeList.front().z, major);
    if (iCaptureMode == kCaptureNone) {
        render_->SetPenIndex(colour, 0.0);
        render_->Polyline(ContourNodeList, false);
    } else if (iCaptureMode == kCaptureTriangles || iCaptureMode == kCaptureEverything) {
        // Selecting triangles inside a polygon (mode 2) leaves the drawing as it was.
        std::vector<std::vector<double>> points;
        points.reserve(ContourNodeList.size());
        for (const Point3& p : ContourNodeList) points.push_back({p.x, p.y, p.z});
        bool closed = false;
        cad_.CREATEpoly(points, major ? kLayerContourMajor : kLayerContourMinor, colour, "", closed, "");
    }
}

double SurfaceDisplay::LabelHeight() const {
    const int pixels = user->iConstructionTextSize > 0 ? user->iConstructionTextSize : 8;
    // Pixels times drawing units per pixel keeps labels the same size on screen at any zoom.
    // Outside a pass the scale is 1.
    return pixels * (render_ ? render_->PixelSize() : 1.0);
}

std::int16_t SurfaceDisplay::LabelColour(bool major, std::string& style) const {
    std::int16_t colour = major ? settings->lMajColor : settings->lMinColor;
    const cadengine::TextStyle* found =
        drawing_.Tables().TextStyles().Find(major ? "MajContour" : "MinContour");
    if (!found) found = drawing_.Tables().TextStyles().Find("Contour");
    // Neither contour style exists, so the table's second style is borrowed, with colour 1
    // replacing the contour's own.
    if (!found && drawing_.Tables().TextStyles().Count() > 1) {
        style = drawing_.Tables().TextStyles().Item(1).name;
        colour = 1;
    }
    if (found) {
        style = found->name;
        const std::string field = Field(found->tag, 1);
        const double tagColour = field.empty() ? 0.0 : vb::Val(field);
        // The second field of the style's tag overrides the contour colour; -1 there keeps the
        // contour colour, and an empty field counts as 0.
        if (tagColour != -1) colour = static_cast<std::int16_t>(tagColour);
    }
    if (colour == -1) colour = kColourWhite;
    const int background = drawing_.ActiveLayout().backgroundColour;
    // A label in the background's own colour would vanish, so the two colours 255 and 249 are
    // swapped when they meet their match.
    if (colour == kColourWhite && background == kColourWhite)
        colour = kColourNotDrawn;
    else if (colour == kColourNotDrawn && background == kColourNotDrawn)
        colour = kColourWhite;
    return colour;
}

void SurfaceDisplay::DrawContourText(Point3 p, double& b) {
    if (!Going()) return;
    // Turns a bearing into an angle counted anticlockwise from the x axis and hands it back
    // through b. A line running along +x has bearing 90 degrees and gets angle 0.
    b = Qivutils::kPi / 2 - b;
    const std::string text = vb::FormatFixed(p.z, iLabelDecimals);
    const bool major = IsMajor(p.z);
    std::string style;
    const std::int16_t colour = LabelColour(major, style);
    if (iCaptureMode == kCaptureNone) {
        render_->SetPenIndex(colour, 0.0);
        cadengine::TextStyleSpec spec;
        if (const cadengine::TextStyle* s = drawing_.Tables().TextStyles().Find(style)) spec.font = s->font;
        render_->Text(text, p, LabelHeight(), ReadableAngle(b), cadengine::kJustifyCentre,
                      cadengine::kJustifyMiddle, spec);
        return;
    }
    // Capturing triangles alone, or selecting by polygon, makes no label entities.
    if (iCaptureMode != kCaptureEverything && iCaptureMode != kCaptureLabels) return;
    double height = 1.0;
    std::string position = "-E";
    cad_.CREATEtext({p.x, p.y, p.z}, text, height, b, position, "CONTOUR",
                    iCaptureMode == kCaptureEverything ? kLayerContourAnno : kLayerContourLabel, 0, "", false,
                    "");
}

// ---- model edges and flow arrows ----

void SurfaceDisplay::drawModelLine(Point3 p1, Point3 p2, std::int16_t iFlag) {
    if (!Going()) return;
    // With all three models shown, only the iso surface's edges are drawn.
    if (settings->iSurface == -1 && iModelShown != 3) return;
    if (iFlag == 0) return;
    render_->SetPenIndex(kColourSecondSurface, kModelEdgePixels * render_->PixelSize());
    render_->Line({p1.x, p1.y, 0}, {p2.x, p2.y, 0});
}

void SurfaceDisplay::drawArrow(Point3 p, double dBrg, double dSize) {
    if (!Going()) return;
    // The sign of the gradient is ignored; dSize picks the colour and has no effect on the arrow's
    // length.
    render_->SetPenIndex(std::fabs(dSize) > kSteepGradient ? kFlowSteep : kFlowGentle, 0.0);
    // Half a turn is taken off, so the arrow points opposite to the bearing received.
    drawRenderArrow(*render_, p, dBrg - Qivutils::kPi, kFlowArrowLength);
}

void SurfaceDisplay::drawRenderArrow(Painter& render, Point3 p, double r, double s) {
    // All three corners lie at distance s from p. With r = 0 and s = 1 the tip is at (0, 1) and
    // the barbs are near (0.34, -0.94) and (-0.34, -0.94) from p.
    const Point3 tip = Polar(p, r, s), b1 = Polar(p, r - kArrowBarb, s), b2 = Polar(p, r + kArrowBarb, s);
    render.Line(tip, b1);
    render.Line(b1, b2);
    render.Line(b2, tip);
}

} // namespace cad
