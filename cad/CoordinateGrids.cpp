/*
 * Makes coordinate grids in two forms: line and text entities added to the drawing and cut to an
 * outline, and a picture of lines and labels for a view window that is returned without touching a
 * document. Both take their intervals from the settings or, failing that, from a table by width,
 * and both start on multiples of the interval through WholeStep. The plot grid is a switch: a call
 * that finds a grid on the layers named after the outline's layer erases it and stops, so changed
 * settings take a second call to draw.
 */
#include "CoordinateGrids.h"

#include "core/Messages.h"
#include "core/VbNumber.h"
#include "core/WorkLimit.h"
#include "platform/cadengine/Predicates.h"

#include <algorithm>
#include <cmath>

namespace cad {

namespace {

using cadengine::Point3;

constexpr double kQuarterTurn = 1.570796326794895; // labels along eastings read upwards
// The most lines and strokes a plot grid draws into the drawing.
constexpr double kMaxGridEntities = 100000;
// The screen grid is drawn only while its lines lie at least this far apart.
constexpr double kMinGridPixels = 2;

// Widths above which each interval applies, widest first; the last interval
// is for anything narrower.
struct IntervalRow {
    double above, plot, screen;
};
constexpr IntervalRow kIntervals[] = {
    {500000, 100000, 1000000},
    {50000, 100000, 100000},
    {25000, 10000, 10000},
    {10000, 5000, 5000},
    {5000, 2000, 2000},
    {2500, 1000, 1000},
    {1000, 500, 500},
    {500, 200, 200},
    {250, 100, 100},
    {100, 50, 50},
    {50, 20, 20},
    {25, 10, 10},
    {10, 5, 5},
    {5, 2, 2},
};

// The first match wins, so the table must stay in falling order. The test is strict: a width of
// 3000 gets 1000, but exactly 2500 falls to the next row and gets 500. A width of 5 or less finds
// no row, and the callers then use an interval of 1.
const IntervalRow* RowFor(double width) {
    for (const IntervalRow& row : kIntervals)
        if (width > row.above) return &row;
    return nullptr;
}

// The east setting decides whether the interval is fixed at all: 50 with no north value gives 50
// by 50, while a north value alone is ignored and both directions become automatic.
GridIntervals Intervals(const vn::GridSettings& s, double automatic) {
    if (s.sGridSizeE > 0)
        return {s.sGridSizeE, s.sGridSizeN > 0 ? double(s.sGridSizeN) : double(s.sGridSizeE)};
    return {automatic, automatic};
}

// The whole-number division of the values rounded to whole numbers; an interval
// with a fraction (0.5) counts its steps without rounding, so the grid stays on
// the view.
double WholeStep(double value, double interval) {
    const long step = std::lround(interval);
    // An interval below a half rounds to a step of 0, which the division further down could not
    // take, so it is handled here with the fractional ones.
    if (step == 0 || std::fabs(interval - double(step)) > 1e-9) return std::floor(value / interval);
    // Both operands are whole, so the quotient drops its fraction towards zero: 1234.4 at 100
    // gives 12, and -150 gives -1, where the floor above would give -2.
    return double(std::lround(value) / step);
}

// A grid line from a to b meets the outline: its first two crossings in order
// along the line (false when there are fewer than two).
bool CutToOutline(const cadengine::PolylineEntity& outline, Point3 a, Point3 b, Point3& s, Point3& e) {
    // Pairs of the position along a to b and the point there, gathered from each outline segment
    // in turn and so not yet in line order.
    std::vector<std::pair<double, Point3>> hits;
    const size_t n = outline.SegmentCount();
    for (size_t i = 0; i < n; ++i) {
        const cadengine::LineHit hit = cadengine::IntersectLines(a, b, outline.SegmentStart(i).point,
                                                                 outline.SegmentEnd(i).point, false, false);
        for (int k = 0; k < hit.count; ++k) hits.emplace_back(hit.t[k], hit.points[k]);
    }
    // Sorting must come first, because unique only drops neighbours. A line through a corner can
    // meet both adjoining segments at the same place; counted twice, that would pass for an entry
    // and an exit and give a line of no length.
    std::sort(hits.begin(), hits.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    hits.erase(std::unique(hits.begin(), hits.end(),
                           [](const auto& x, const auto& y) { return std::fabs(x.first - y.first) < 1e-12; }),
               hits.end());
    if (hits.size() < 2) return false;
    s = hits[0].second, e = hits[1].second;
    // The grid lies flat at height zero, whatever heights the outline carries.
    s.z = e.z = 0.0;
    return true;
}

// Adds the grid entities of one sheet.
class PlotGridBuilder {
public:
    PlotGridBuilder(cadengine::Document& doc, const cadengine::PolylineEntity& outline,
                    const vn::GridSettings& settings, double printScale, PlotGridResult& result)
        : doc_(doc), outline_(outline), settings_(settings), result_(result),
          lineLayer_(GridLineLayer(outline.layer)), textLayer_(GridTextLayer(outline.layer)),
          style_(doc.Tables().TextStyles().Item(0).name) {
        // Sizes in the settings are millimetres on the plotted sheet. At a print scale of 500 one
        // millimetre is 0.5 drawing units, so a text size of 3 becomes a height of 1.5.
        const double perMm = printScale / 1000.0;
        t_ = settings.sTextSize * perMm, fE_ = settings.sTickSizeE * perMm, fN_ = settings.sTickSizeN * perMm;
        result_.textHeight = t_;
    }

    // Draws the lines of constant easting, and for crosses only their north-south strokes;
    // Northings adds the other arms, so a full set of crosses needs both calls. The interval must
    // be above zero or the loop would not advance.
    void Eastings(const cadengine::Box& box, GridIntervals d) {
        // One step more than the quotient, since that drops its fraction. A box from 1030 to 1270
        // at 100 tries 1000 to 1300; 1000 and 1300 miss the outline and CutToOutline skips them,
        // leaving 1100 and 1200.
        const double last = (WholeStep(box.hi.x, d.east) + 1) * d.east;
        for (double x = WholeStep(box.lo.x, d.east) * d.east; x <= last; x += d.east) {
            Point3 s, e;
            if (!CutToOutline(outline_, {x, box.lo.y, 0}, {x, box.hi.y, 0}, s, e)) continue;
            // The labels, edge ticks and Strokes below all rely on s being the southern end.
            if (s.y > e.y) std::swap(s, e);
            if (settings_.bDoText) {
                // Both labels start one text height inside the outline and run inwards, the lower
                // one left-justified and the upper one right-justified.
                Label(GridLabelText(x, 'E'), {s.x, s.y + t_, 0}, kQuarterTurn, cadengine::kJustifyLeft);
                Label(GridLabelText(x, 'E'), {e.x, e.y - t_, 0}, kQuarterTurn, cadengine::kJustifyRight);
            }
            if (settings_.iGridFlag != 1) {
                Line(s, e);
                continue;
            }
            // A full tick length inwards from the outline at each end, so the grid line can be
            // read off at the edge even where no cross lies near.
            Line(s, {s.x, s.y + fN_, 0}), Line(e, {e.x, e.y - fN_, 0});
            Strokes(
                s, e, d.north, fN_, box.lo.y,
                [](double along, Point3 p) {
                    return Point3{p.x, along, 0};
                },
                [](Point3 p) { return p.y; });
        }
    }

    // The same pass as Eastings with the axes exchanged: the ends are ordered west to east, and
    // the strokes step by the east interval.
    void Northings(const cadengine::Box& box, GridIntervals d) {
        const double last = (WholeStep(box.hi.y, d.north) + 1) * d.north;
        for (double y = WholeStep(box.lo.y, d.north) * d.north; y <= last; y += d.north) {
            Point3 s, e;
            if (!CutToOutline(outline_, {box.lo.x, y, 0}, {box.hi.x, y, 0}, s, e)) continue;
            if (s.x > e.x) std::swap(s, e);
            if (settings_.bDoText) {
                Label(GridLabelText(y, 'N'), {s.x + t_, s.y, 0}, 0.0, cadengine::kJustifyLeft);
                Label(GridLabelText(y, 'N'), {e.x - t_, e.y, 0}, 0.0, cadengine::kJustifyRight);
            }
            if (settings_.iGridFlag != 1) {
                Line(s, e);
                continue;
            }
            Line(s, {s.x + fE_, s.y, 0}), Line(e, {e.x - fE_, e.y, 0});
            Strokes(
                s, e, d.east, fE_, box.lo.x,
                [](double along, Point3 p) {
                    return Point3{along, p.y, 0};
                },
                [](Point3 p) { return p.x; });
        }
    }

private:
    // Strokes of a length centred on each grid crossing between s and e, cut at both.
    template <class At, class Coordinate>
    void Strokes(Point3 s, Point3 e, double interval, double length, double low, At at, Coordinate along) {
        const double from = along(s), to = along(e);
        // Counting starts from the box's low edge and not from s, so the strokes fall on the same
        // multiples as the lines of the other direction and the two arms meet. With an interval of
        // 100 and a length of 10, the crossing at 1100 gets a stroke from 1095 to 1105.
        for (double c = WholeStep(low, interval) * interval; c + length / 2 <= to + 1e-9; c += interval) {
            if (c + length / 2 < from) continue;
            Line(at(std::max(c - length / 2, from), s), at(std::min(c + length / 2, to), s));
        }
    }
    void Line(Point3 a, Point3 b) {
        auto line = std::make_unique<cadengine::LineEntity>();
        line->start = a, line->end = b;
        line->layer = lineLayer_, line->colour = settings_.iColour;
        doc_.Add(std::move(line), &doc_.Model().entities);
        // Edge ticks and the strokes of crosses count here as well as full lines.
        ++result_.lines;
    }
    void Label(const std::string& text, Point3 at, double rotation, int horizontal) {
        auto label = std::make_unique<cadengine::TextEntity>();
        label->text = text, label->insertion = at, label->height = t_, label->rotation = rotation;
        // Hanging the text from its top puts it beside the grid line instead of across it: below a
        // northing, to the right of an easting.
        label->horizontalJustify = horizontal, label->verticalJustify = cadengine::kJustifyTop;
        label->styleName = style_;
        label->layer = textLayer_, label->colour = settings_.iColour;
        doc_.Add(std::move(label), &doc_.Model().entities);
        ++result_.labels;
    }

    cadengine::Document& doc_;
    const cadengine::PolylineEntity& outline_;
    const vn::GridSettings& settings_;
    PlotGridResult& result_;
    std::string lineLayer_, textLayer_, style_;
    double t_ = 0.0, fE_ = 0.0, fN_ = 0.0;
};

void EraseLayers(cadengine::Document& doc, const std::string& a, const std::string& b) {
    // Gathered first and deleted afterwards, so that the walk does not depend on what Delete does
    // to the list. Everything in the model on the two layers goes, whoever put it there.
    std::vector<cadengine::Entity*> doomed;
    for (const auto& e : doc.Model().entities)
        if (vb::EqualsNoCase(e->layer, a) || vb::EqualsNoCase(e->layer, b)) doomed.push_back(e.get());
    for (cadengine::Entity* e : doomed) doc.Delete(e);
}

} // namespace

double AutoPlotGridInterval(double width) {
    const IntervalRow* row = RowFor(width);
    return row ? row->plot : 1.0;
}

// Differs from the plot interval only for widths above 500000, where it is 1000000 instead of
// 100000.
double AutoScreenGridInterval(double width) {
    const IntervalRow* row = RowFor(width);
    return row ? row->screen : 1.0;
}

GridIntervals PlotGridIntervals(const vn::GridSettings& settings, double width) {
    return Intervals(settings, AutoPlotGridInterval(width));
}

GridIntervals ScreenGridIntervals(const vn::GridSettings& settings, double width) {
    return Intervals(settings, AutoScreenGridInterval(width));
}

// The layer name is the grid's only tie to its outline. Outlines on one layer therefore share a
// grid: plotting for the second removes what was drawn for the first.
std::string GridLineLayer(const std::string& outlineLayer) {
    return outlineLayer + "_GRIDLINE";
}
std::string GridTextLayer(const std::string& outlineLayer) {
    return outlineLayer + "_GRIDTEXT";
}

bool HasPlotGrid(const cadengine::Document& doc, const std::string& outlineLayer) {
    const std::string lines = GridLineLayer(outlineLayer), texts = GridTextLayer(outlineLayer);
    // A single line or label left on either layer is enough to count as a grid.
    for (const auto& e : doc.Model().entities)
        if (vb::EqualsNoCase(e->layer, lines) || vb::EqualsNoCase(e->layer, texts)) return true;
    return false;
}

// Needs the width of the outline's box, as PlotGrid measures it, to name the interval that will be
// drawn. The figures are rounded to whole numbers, so an interval of 0.5 reads as 1.
std::string PlotGridCaption(const vn::GridSettings& settings, double outlineWidth) {
    const GridIntervals d = PlotGridIntervals(settings, outlineWidth);
    return std::to_string(std::llround(d.east)) + "x" + std::to_string(std::llround(d.north)) +
           (settings.iGridFlag == 1 ? " Crosses" : " Full") + " Plot Grid";
}

std::string GridLabelText(double value, char axis) {
    return vb::NumberText(value) + " " + axis;
}

PlotGridResult PlotGrid(cadengine::Document& doc, cadengine::PolylineEntity& outline,
                        const vn::GridSettings& settings, double printScale) {
    PlotGridResult result;
    result.outline = true;
    const std::string layer = outline.layer;
    // Made before the check for an existing grid, so both layers are there after a removal too.
    doc.EnsureLayer(GridTextLayer(layer));
    doc.EnsureLayer(GridLineLayer(layer));
    if (HasPlotGrid(doc, layer)) {
        EraseLayers(doc, GridLineLayer(layer), GridTextLayer(layer));
        result.removed = true;
        return result;
    }
    const cadengine::Box box = outline.Bounds(&doc);
    result.intervals = PlotGridIntervals(settings, box.hi.x - box.lo.x);
    // Written as negations so that a NaN is turned away as well as zero; the builder's loops add
    // these steps and would never end on either a zero or a negative one.
    if (!(result.intervals.east > 0.0) || !(result.intervals.north > 0.0)) return result;
    // Counted before anything is drawn: a grid of a metre over an outline of
    // a thousand kilometres is refused, not drawn line by line.
    const double columns = (box.hi.x - box.lo.x) / result.intervals.east + 2,
                 rows = (box.hi.y - box.lo.y) / result.intervals.north + 2;
    // The two extra columns and rows allow for the lines at the ends, and a cross costs two
    // strokes. An outline of 1000 by 1000 with crosses at 10 counts 102 * 102 * 2 = 20808 and
    // passes; at 1 it counts 2008008 and exceeds the limit.
    if (const std::string over = vn::OverLimit(
            "grid plot: a plot grid of " + PlotGridCaption(settings, box.hi.x - box.lo.x) +
                " over the outline (" + vb::FormatFixed(box.hi.x - box.lo.x, 3) + " by " +
                vb::FormatFixed(box.hi.y - box.lo.y, 3) + ")",
            settings.iGridFlag == 1 ? columns * rows * 2 : columns + rows, kMaxGridEntities, "lines");
        !over.empty())
        vn::RefuseInput(over + "; no grid was drawn");
    PlotGridBuilder builder(doc, outline, settings, printScale, result);
    builder.Eastings(box, result.intervals);
    builder.Northings(box, result.intervals);
    return result;
}

ScreenGridPicture ScreenGrid(const cadengine::Box& window, double pixelSize,
                             const vn::GridSettings& settings) {
    ScreenGridPicture picture;
    // With both switches off the picture goes back empty, its intervals not filled in.
    if (!settings.bDoGrid && !settings.bDoText) return picture;
    const GridIntervals d = ScreenGridIntervals(settings, window.hi.x - window.lo.x);
    picture.intervals = d;
    // Lines closer than a few pixels show as a grey wash: a fixed interval
    // on a view zoomed far out draws no grid rather than millions of lines.
    if (!(d.east >= kMinGridPixels * pixelSize) || !(d.north >= kMinGridPixels * pixelSize)) return picture;
    // Here the sizes in the settings count as pixels, not millimetres, so labels and crosses keep
    // their size on the screen at any zoom: 12 at a pixel size of 0.5 is 6 units.
    const double h = pixelSize * settings.sTextSize;
    picture.labelHeight = h;
    // The first multiple may lie just outside the window: from 1030 to 1270 at 100 the lines run
    // from 1000 to 1200.
    const double e0 = WholeStep(window.lo.x, d.east) * d.east, e1 = WholeStep(window.hi.x, d.east) * d.east;
    const double n0 = WholeStep(window.lo.y, d.north) * d.north,
                 n1 = WholeStep(window.hi.y, d.north) * d.north;
    const double armE = pixelSize * settings.sTickSizeE, armN = pixelSize * settings.sTickSizeN;
    const auto line = [&](Point3 a, Point3 b) { picture.lines.emplace_back(a, b); };
    for (double x = e0; x <= e1 && d.east > 0.0; x += d.east) {
        if (settings.bDoGrid && settings.iGridFlag == 0) line({x, window.lo.y, 0}, {x, window.hi.y, 0});
        // Both arms of each cross are made here, so the northing loop below adds only full lines
        // and labels.
        if (settings.bDoGrid && settings.iGridFlag == 1)
            for (double y = n0; y <= n1 && d.north > 0.0; y += d.north)
                line({x - armE, y, 0}, {x + armE, y, 0}), line({x, y - armN, 0}, {x, y + armN, 0});
        if (settings.bDoText) {
            picture.labels.push_back({GridLabelText(x, 'E'), {x, window.lo.y + h, 0}, kQuarterTurn, 0});
            picture.labels.push_back({GridLabelText(x, 'E'), {x, window.hi.y - h, 0}, kQuarterTurn, 2});
        }
    }
    for (double y = n0; y <= n1 && d.north > 0.0; y += d.north) {
        if (settings.bDoGrid && settings.iGridFlag == 0) line({window.lo.x, y, 0}, {window.hi.x, y, 0});
        if (settings.bDoText) {
            picture.labels.push_back({GridLabelText(y, 'N'), {window.lo.x + h, y, 0}, 0.0, 0});
            picture.labels.push_back({GridLabelText(y, 'N'), {window.hi.x - h, y, 0}, 0.0, 2});
        }
    }
    return picture;
}

} // namespace cad
