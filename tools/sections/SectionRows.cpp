// The table under a section: one band per row of grdRows, its values written
// upwards at the dropdowns' label positions, with an optional title box and a
// sample of the source's line. Drawn before the drop lines exaggerate the
// profiles, so levels are read as they are.
#include "frmSections.h"

#include "SectionErrors.h"
#include "SectionGeometry.h"
#include "SectionPointFile.h"
#include "core/VbNumber.h"
#include "core/VnError.h"

#include <cmath>
#include <numbers>

namespace vn::sections {

namespace {

// Layer circles match a dropdown this close.
constexpr double kLayerDropDownTolerance = 0.001;

// Reads the leading number as Val does and rounds halves to the even neighbour, so "2.5" gives 2
// and "3.5" gives 4; text without a number gives 0, which AddRow takes as no source.
int WholeNumber(std::string_view text) {
    return static_cast<int>(vb::RoundHalfEven(vb::Val(text)));
}

// The dropdowns with lo <= x <= hi, found in sorted order.
std::vector<const DropDown*> InRange(const std::vector<DropDown>& list, double lo, double hi) {
    // The pointers refer into list, so list must outlive the result and stay unchanged while it is
    // used.
    std::vector<const DropDown*> out;
    for (const DropDown& d : list) {
        // Stopping here relies on ascending x; in an unsorted list, later dropdowns inside the
        // range would be lost.
        if (d.x > hi) break;
        if (d.x >= lo) out.push_back(&d);
    }
    return out;
}

// Scans all points, so they need not be sorted, but there must be at least one: front() of an
// empty profile is undefined.
std::pair<double, double> XRange(const ProfilePoints& points) {
    double lo = points.front().x, hi = lo;
    for (const cadengine::Point3& p : points) lo = std::min(lo, p.x), hi = std::max(hi, p.x);
    return {lo, hi};
}

// For places already known to lie within the profile's range, where a missing level is an error
// that ends the row instead of a gap to skip.
double LevelOrRaise(const ProfilePoints& profile, double x) {
    double y = 0;
    if (!ProfileLevelAt(profile, x, y)) Raise(5, "No level of the profile at " + vb::NumberText(x));
    return y;
}

} // namespace

// A quarter turn makes the text run upwards from y, the band's lower edge. Without a colour the
// new entity keeps its own.
void frmSections::AddValue(const std::string& text, double labelX, double y, std::optional<int> colour) {
    auto t = VDPreview.NewEntity<cadengine::TextEntity>();
    t->text = text;
    t->insertion = {labelX, y, 0};
    t->height = settings.dTextHeight;
    t->rotation = std::numbers::pi / 2;
    if (colour) t->colour = *colour;
    AddToBlock(std::move(t));
}

void frmSections::AddRow(int row) {
    Guarded("AddRow", kErrAddRow, [&] {
        SectionSettings& s = settings;
        const std::string kind = grdRows.TextMatrix(row, 0);
        const std::string parameter = grdRows.TextMatrix(row, 1);
        const double h = vb::Val(grdRows.TextView(row, 2));
        const int n = WholeNumber(grdRows.TextView(row, 3));
        // Bands stack downwards from the level SetupSection leaves in dRowY. With datum 0, kink
        // row height 1 and rows 15 and 10 high, the lower edges fall at -16 and -26.
        s.dRowY -= h;
        const double y = s.dRowY;
        const std::vector<DropDown>& drops = grdDropDowns;
        auto fixed = [n](double v) { return vb::FormatFixed(v, n); };
        // Row 0 is the header, so it and rows past the end give an empty name.
        auto sourceName = [&](int src) {
            return src >= 1 && src < grdXSSource.Rows() ? grdXSSource.TextMatrix(src, 3) : std::string();
        };
        auto sourceColour = [&](int src) {
            const std::string_view c = grdXSSource.TextView(src, 4);
            return c.empty() ? 0 : WholeNumber(c);
        };
        // The fields are views into parameter, which has to stay alive and unchanged while they
        // are read.
        const std::vector<std::string_view> refs = CommaFields(parameter);
        const int s1 = refs.empty() ? 0 : WholeNumber(refs[0]);
        std::string title;
        int sample = 0;

        if (kind == "Chainage" || kind == "Offset") {
            // The title follows the section mode, not the row's kind: a "Chainage" row in cross
            // sections is headed "Offset".
            title = s.iSectionMode == 1 ? "Offset" : "Chainage";
            for (const DropDown& d : drops) AddValue(fixed(d.x), d.labelX, y);
        } else if (kind == "Elevation" && s1 > 0) {
            title = sourceName(s1) + " Elevation";
            sample = s1;
            for (cadengine::PolylineEntity* poly : SourceProfiles(s1)) {
                const ProfilePoints points = PointsOf(*poly);
                const auto [lo, hi] = XRange(points);
                // Each profile piece labels only the dropdowns within its own extent, so a
                // dropdown between two pieces stays blank.
                for (const DropDown* d : InRange(drops, lo, hi)) {
                    double level = 0;
                    if (ProfileLevelAt(points, d->x, level))
                        AddValue(fixed(level), d->labelX, y, sourceColour(s1));
                }
            }
        } else if ((kind == "Easting" || kind == "Northing") && s1 > 0) {
            title = sourceName(s1) + " " + kind;
            sample = s1;
            // The column is found by the key of the source's model file. When there is none, no
            // values are written but the title box is still drawn.
            const int col = grdFileStore.Find(SectionKey(grdXSSource.TextMatrix(s1, 1)));
            if (col >= 0)
                for (const ProfilePoints& piece :
                     ProfilePieces(grdFileStore.Lines(col), 2, kind == "Easting" ? 0 : 1, s.bCutStrings)) {
                    // In these pieces x is field 2 of the stored lines and the "level" is field 0
                    // for Easting or 1 for Northing, so the level lookup returns a plan
                    // coordinate.
                    const auto [lo, hi] = XRange(piece);
                    for (const DropDown* d : InRange(drops, lo, hi))
                        AddValue(fixed(LevelOrRaise(piece, d->x)), d->labelX, y);
                }
        } else if (kind == "Code" && s1 > 0) {
            const int col = grdFileStore.Find(SectionKey(grdXSSource.TextMatrix(s1, 1)));
            // Leaves before AddTitleBox, so this band gets neither title nor upper line.
            if (col < 0) return; // not cut: the band keeps its height, empty
            title = sourceName(s1) + " Code";
            sample = s1;
            for (const std::string& line : grdFileStore.Lines(col)) {
                const std::vector<std::string_view> fields = CommaFields(line);
                // The code is the fifth field; shorter lines have none. Leading signs are stripped
                // next, so "+-KB" becomes "KB".
                std::string_view code = fields.size() > 4 ? fields[4] : std::string_view();
                while (!code.empty() && (code.front() == '-' || code.front() == '+')) code.remove_prefix(1);
                if (code.empty()) continue;
                const double x = FieldNumber(fields, 2);
                // Compared exactly, without a tolerance: a code belongs to its own point and is
                // not carried to dropdowns beside it.
                for (const DropDown& d : drops)
                    if (d.x == x) AddValue(std::string(code), d.labelX, y);
            }
        } else if (kind == "Ht Diff") {
            // "1-2" splits into a = 1 and b = 2, and the value written is a's level minus b's.
            // Without a dash b is 0 and no values are written.
            const size_t dash = parameter.find('-');
            const int a = WholeNumber(parameter.substr(0, dash));
            const int b = dash == std::string::npos ? 0 : WholeNumber(parameter.substr(dash + 1));
            if (a > 0 && b > 0) {
                title = sourceName(a) + " - " + sourceName(b);
                sample = a;
                for (cadengine::PolylineEntity* pa : SourceProfiles(a)) {
                    const ProfilePoints pointsA = PointsOf(*pa);
                    for (cadengine::PolylineEntity* pb : SourceProfiles(b)) {
                        const ProfilePoints pointsB = PointsOf(*pb);
                        const auto [loA, hiA] = XRange(pointsA);
                        const auto [loB, hiB] = XRange(pointsB);
                        // Only the overlap of both profiles has a difference: 0 to 40 against 25
                        // to 60 leaves 25 to 40. Profiles that do not overlap give lo above hi,
                        // for which InRange returns nothing.
                        for (const DropDown* d : InRange(drops, std::max(loA, loB), std::min(hiA, hiB)))
                            AddValue(fixed(LevelOrRaise(pointsA, d->x) - LevelOrRaise(pointsB, d->x)),
                                     d->labelX, y, sourceColour(a));
                    }
                }
            }
        } else if (kind == "Layer") {
            title = parameter;
            for (cadengine::Entity* e : SectionBlockEntities()) {
                auto* circle = cadengine::As<cadengine::CircleEntity>(e);
                if (!circle || circle->tag != parameter) continue;
                // A circle with no dropdown near it is labelled at its own x; otherwise the first
                // match lends its label position, keeping the value in line with the other rows.
                double labelX = circle->centre.x;
                for (const DropDown& d : drops)
                    if (std::fabs(d.x - circle->centre.x) <= kLayerDropDownTolerance) {
                        labelX = d.labelX;
                        break;
                    }
                // The circle's centre is at drawn height, so it is turned back into a level before
                // it is written.
                AddValue(fixed(UnexaggerateZ(circle->centre.y)), labelX, y);
            }
        }
        // Also reached by kinds that matched no branch; they get a band with an empty title and no
        // sample line.
        AddTitleBox(title, sample, y, h);
    });
}

// The band's upper line; with a title box width its left edge, the title and
// the sample of the source's line.
void frmSections::AddTitleBox(const std::string& title, int sampleSource, double y, double h) {
    const SectionSettings& s = settings;
    const double w = s.dTitleBoxWidth;
    const double x0 = grdDropDowns.empty() ? s.dMinX : grdDropDowns.front().x;
    // The right edge uses the label position, not x, so the line reaches the last value written.
    // Without dropdowns the picture's own range serves.
    const double right = grdDropDowns.empty() ? s.dMaxX : grdDropDowns.back().labelX;
    auto frame = VDPreview.NewEntity<cadengine::PolylineEntity>();
    // Starts at the lower left corner, so the box's left side is drawn first. No lower line is
    // needed between bands: the next row's upper line falls at this y.
    if (w > 0) frame->vertices.push_back({{x0 - w, y, 0}, 0});
    frame->vertices.push_back({{x0 - w, y + h, 0}, 0});
    frame->vertices.push_back({{right, y + h, 0}, 0});
    AddToBlock(std::move(frame));
    if (w <= 0) return;
    auto text = VDPreview.NewEntity<cadengine::TextEntity>();
    text->text = title;
    text->insertion = {x0 - w, y, 0};
    text->height = s.dTextHeight;
    // The bounds are taken from the title once it is in the block, since the sample line starts at
    // its right end and runs at its mid height.
    const cadengine::Box box = AddToBlock(std::move(text))->Bounds(&VDPreview);
    const std::vector<cadengine::PolylineEntity*> profiles = SourceProfiles(sampleSource);
    if (sampleSource <= 0 || profiles.empty()) return;
    auto line = VDPreview.NewEntity<cadengine::LineEntity>();
    const double mid = (box.lo.y + box.hi.y) / 2;
    line->start = {box.hi.x, mid, 0};
    // Stops two text heights left of the picture: with dMinX -20 and text 0.4 high, at -20.8.
    line->end = {s.dMinX - 2 * s.dTextHeight, mid, 0};
    // The sample copies the look of the source's first profile only.
    line->colour = profiles.front()->colour;
    line->lineType = profiles.front()->lineType;
    line->lineWeight = profiles.front()->lineWeight;
    AddToBlock(std::move(line));
}

} // namespace vn::sections
