// The frame of a section picture: the dropdowns and their label positions, the
// drop lines, datum line and captions, the level axis, the chainage caption
// over the view, and the default styles of a new set of sections.
#include "frmSections.h"

#include "SectionErrors.h"
#include "SectionGeometry.h"
#include "SectionPointFile.h"
#include "core/Messages.h"
#include "core/QivChainage.h"
#include "core/QivFormat.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/WorkLimit.h"
#include "platform/cadengine/GeometryEdits.h"

#include <algorithm>
#include <cmath>

namespace vn::sections {

namespace {

// Dropdowns closer than this are one.
constexpr double kDropDownTolerance = 0.001;
// Radius of the circle marking a plan layer's crossing.
constexpr double kLayerPointRadius = 0.5;
// The drop line starts this far below the datum before it is moved up to the profile.
constexpr double kDropStub = 0.1;
// The most levels the level axis labels: an interval small against the
// section's height (0.000001 over 10 m) is refused, not drawn line by line.
constexpr double kMaxAxisLevels = 10000;

bool IsCrossSections(const SectionSettings& s) {
    return s.iSectionMode == 1;
}

void SortDropDowns(std::vector<DropDown>& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const DropDown& a, const DropDown& b) { return a.x < b.x; });
}

// Of two sorted dropdowns closer than the tolerance the first goes.
void MergeCloseDropDowns(std::vector<DropDown>& list) {
    for (size_t i = 0; i + 1 < list.size();) {
        if (std::fabs(list[i].x - list[i + 1].x) < kDropDownTolerance)
            list.erase(list.begin() + static_cast<long>(i));
        else
            ++i;
    }
}

// Labels closer than the spacing to the one before move right, left to right.
void SpreadLabels(std::vector<DropDown>& list, double spacing) {
    for (size_t i = 1; i < list.size(); ++i)
        list[i].labelX = std::max(list[i].labelX, list[i - 1].labelX + spacing);
}

// Decimals of the level labels: those of the interval written with three, at least one.
int AxisDecimals(double interval) {
    std::string text = Qivutils::Format3DP(interval);
    const size_t point = text.find('.');
    std::string digits = point == std::string::npos ? std::string() : text.substr(point + 1);
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    return std::max<int>(1, static_cast<int>(digits.size()));
}

} // namespace

double frmSections::ExaggerateZ(double z) const {
    return settings.dDatum + (z - settings.dDatum) * settings.dVertExag;
}

double frmSections::UnexaggerateZ(double y) const {
    return settings.dDatum + (y - settings.dDatum) / settings.dVertExag;
}

cadengine::Block* frmSections::SectionBlock() {
    return settings.objBlock.empty() ? nullptr : VDPreview.Tables().FindBlock(settings.objBlock);
}

cadengine::Entity* frmSections::AddToBlock(std::unique_ptr<cadengine::Entity> e) {
    cadengine::Block* block = SectionBlock();
    if (!block) Raise(91, "The section block \"" + settings.objBlock + "\" does not exist");
    return VDPreview.Add(std::move(e), &block->entities);
}

void frmSections::AddText(const std::string& text, double x, double y, int justify) {
    auto t = VDPreview.NewEntity<cadengine::TextEntity>();
    t->text = text;
    t->insertion = {x, y, 0};
    t->height = settings.dTextHeight;
    t->horizontalJustify = justify;
    AddToBlock(std::move(t));
}

std::vector<cadengine::PolylineEntity*> frmSections::ShownProfiles() {
    std::vector<cadengine::PolylineEntity*> out;
    for (int row = 1; row < grdXSSource.Rows(); ++row) {
        if (grdXSSource.TextView(row, 6) != "-1") continue;
        for (std::string_view handle : CommaFields(grdXSSource.TextView(row, 2)))
            if (auto* poly = cadengine::As<cadengine::PolylineEntity>(VDPreview.FindByHandle(handle)))
                out.push_back(poly);
    }
    return out;
}

void frmSections::SetLabelPositions() {
    Guarded("SetLabelPositions", kErrSetLabelPositions, [&] {
        SectionSettings& s = settings;
        grdDropDowns.clear();
        for (int row = 1; row < grdXSSource.Rows(); ++row) {
            if (grdXSSource.TextView(row, 6) != "-1") continue;
            const int col = grdFileStore.Find(SectionKey(grdXSSource.TextMatrix(row, 1)));
            if (col >= 0) AddProfileDropDowns(grdFileStore.Lines(col));
        }
        if (controls.chkAutoDatum)
            s.dDatum = s.dYAxisInterval > 0 ? std::floor(s.dMinZ / s.dYAxisInterval) * s.dYAxisInterval
                                            : std::floor(s.dMinZ);
        s.dRowY = s.dDatum - s.dKinkRowHeight;
        AddLayerPoints(s.dMinX, s.dMaxX);
        SortDropDowns(grdDropDowns);
        if (!grdDropDowns.empty()) s.dMinX = grdDropDowns.front().x, s.dMaxX = grdDropDowns.back().x;
        AddRegularDropDowns();
        if (IsCrossSections(s)) grdDropDowns.push_back({0, 0});
        SortDropDowns(grdDropDowns);
        MergeCloseDropDowns(grdDropDowns);
        if (IsCrossSections(s) && s.bSetChZero) ShiftToZero();
        if (s.dKinkRowHeight > 0) SpreadLabels(grdDropDowns, 2 * s.dTextHeight);
    });
}

// The dropdowns of one source's profile: its first and last points, the points
// that end a piece and the one after, and (as ticked) string and triangle crossings.
void frmSections::AddProfileDropDowns(const std::vector<std::string>& lines) {
    SectionSettings& s = settings;
    bool flag = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i == 0 || i + 1 == lines.size()) flag = true;
        const std::vector<std::string_view> fields = CommaFields(lines[i]);
        const std::string_view code = fields.size() > 4 ? fields[4] : std::string_view();
        if (s.bCutStrings && code.empty()) continue;
        const double x = FieldNumber(fields, 2), z = FieldNumber(fields, 3);
        s.dMinX = std::min(s.dMinX, x), s.dMaxX = std::max(s.dMaxX, x);
        s.dMinZ = std::min(s.dMinZ, z), s.dMaxZ = std::max(s.dMaxZ, z);
        bool add;
        if (flag) {
            add = true;
            flag = false;
        } else if (!code.empty() && code[0] != '-') {
            add = controls.chkLblStrings;
        } else if (!code.empty()) {
            add = true;
            flag = true; // the first point of the next piece gets one too
        } else {
            add = controls.chkLblModel;
        }
        if (add) grdDropDowns.push_back({x, x});
    }
}

// Cross sections drawn from offset 0: the picture and every dropdown move left.
void frmSections::ShiftToZero() {
    SectionSettings& s = settings;
    s.dChZeroShift = s.dMinX;
    s.dMinX = 0;
    s.dMaxX -= s.dChZeroShift;
    for (DropDown& d : grdDropDowns) d.x -= s.dChZeroShift, d.labelX -= s.dChZeroShift;
}

void frmSections::AddRegularDropDowns() {
    if (controls.txtDropDownInterval.empty()) return;
    const double iv = vb::Val(controls.txtDropDownInterval);
    if (!(iv > 0)) return;
    settings.dDropDownInterval = iv;
    const double wholeInterval = vb::RoundHalfEven(iv);
    if (wholeInterval == 0) Raise(11, "Dropdown interval " + vb::NumberText(iv) + " rounds to 0");
    const double quotient = std::trunc(vb::RoundHalfEven(settings.dMinX) / wholeInterval);
    for (double x = iv * quotient + iv; x <= settings.dMaxX; x += iv) grdDropDowns.push_back({x, x});
}

// Where polylines of the plan layers named by the "Layer" table rows cross the
// section line: a dropdown each and a circle at the crossing's level.
void frmSections::AddLayerPoints(double& minX, double& maxX) {
    std::vector<std::string> layers;
    for (int row = 1; row < grdRows.Rows(); ++row)
        if (grdRows.TextView(row, 0) == "Layer" && !grdRows.TextView(row, 1).empty())
            layers.push_back(grdRows.TextMatrix(row, 1));
    cadengine::Document* plan = ProjectDrawing();
    if (layers.empty() || !plan) return;

    PlanVertices line;
    if (IsCrossSections(settings)) {
        double x1, y1, x2, y2;
        if (!CrossSectionLine(x1, y1, x2, y2)) return;
        line = {{x1, y1, 0}, {x2, y2, 0}};
    } else {
        line = settings.vAlignment;
    }
    if (line.size() < 2) return;
    cadengine::PolylineEntity sectionLine;
    for (const auto& v : line) sectionLine.vertices.push_back({{v[0], v[1], 0}, 0});

    for (cadengine::Entity* e : plan->Candidates(sectionLine.Bounds(nullptr))) {
        auto* poly = cadengine::As<cadengine::PolylineEntity>(e);
        if (!poly || std::find(layers.begin(), layers.end(), poly->layer) == layers.end()) continue;
        const std::vector<cadengine::Point3> crossings = cadengine::IntersectEntities(*poly, sectionLine);
        if (!crossings.empty() && !VDPreview.Layers().Find(poly->layer))
            if (const cadengine::Layer* source = plan->Layers().Find(poly->layer))
                VDPreview.Layers().Ensure(source->name) = *source;
        for (const cadengine::Point3& p : crossings) {
            double ch = 0, offset = 0, bearing = 0;
            VN5::varObjFullFindChainageCalc(line, static_cast<int32_t>(line.size()), {p.x, p.y, 0}, ch,
                                            offset, bearing);
            const double x =
                IsCrossSections(settings) ? ch - settings.dMaxOffsetLeft : ch + settings.dFalseCh;
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            const double rounded = vb::Val(Qivutils::Format3DP(x));
            grdDropDowns.push_back({rounded, rounded});
            auto circle = VDPreview.NewEntity<cadengine::CircleEntity>();
            circle->centre = {x, ExaggerateZ(p.z), 0};
            circle->radius = kLayerPointRadius;
            circle->colour = poly->colour;
            circle->lineType = poly->lineType;
            circle->tag = poly->layer;
            AddToBlock(std::move(circle));
        }
    }
}

void frmSections::DrawDropLines() {
    Guarded("DrawDropLines", kErrDrawDropLines, [&] {
        SectionSettings& s = settings;
        const std::vector<cadengine::PolylineEntity*> profiles = ShownProfiles();
        for (cadengine::PolylineEntity* p : profiles) {
            for (cadengine::Vertex& v : p->vertices) v.point.y = ExaggerateZ(v.point.y);
            VDPreview.Update(*p);
        }
        VDPreview.settings.currentLineWeight = 0;
        for (const DropDown& d : grdDropDowns) {
            bool met = false;
            double top = 0;
            for (const cadengine::PolylineEntity* p : profiles) {
                const cadengine::Box box = p->Bounds(nullptr);
                double y;
                if (d.x < box.lo.x || d.x > box.hi.x || !ProfileLevelAt(PointsOf(*p), d.x, y)) continue;
                top = met ? std::max(top, y) : y;
                met = true;
            }
            if (!met) continue;
            auto drop = VDPreview.NewEntity<cadengine::PolylineEntity>();
            drop->vertices = {{{d.x, top, 0}, 0},
                              {{d.x, s.dDatum, 0}, 0},
                              {{d.labelX, s.dDatum - s.dKinkRowHeight, 0}, 0},
                              {{d.labelX, s.dRowY, 0}, 0}};
            AddToBlock(std::move(drop));
            if (IsCrossSections(s) && !s.bSetChZero && d.x == 0)
                AddText("CL", 0, top + s.dTextHeight, cadengine::kJustifyCentre);
        }
        const double w = s.dTitleBoxWidth;
        const double x0 = grdDropDowns.empty() ? s.dMinX : grdDropDowns.front().x;
        auto datumLine = VDPreview.NewEntity<cadengine::PolylineEntity>();
        datumLine->vertices = {{{x0 - w, s.dDatum - s.dKinkRowHeight, 0}, 0},
                               {{x0 - w, s.dDatum, 0}, 0},
                               {{s.dMaxX, s.dDatum, 0}, 0}};
        AddToBlock(std::move(datumLine));
        AddText("Datum " + Qivutils::Format3DP(s.dDatum) + "m", s.dMinX - w, s.dDatum);
        AddText(s.dVertExag != 1 ? vb::NumberText(s.dVertExag) + " x Vertical Exageration"
                                 : "No Vertical Exageration",
                s.dMinX - w, s.dDatum - s.dKinkRowHeight);
        auto bottom = VDPreview.NewEntity<cadengine::LineEntity>();
        bottom->start = {s.dMinX - w, s.dRowY, 0};
        bottom->end = {grdDropDowns.empty() ? s.dMaxX : grdDropDowns.back().labelX, s.dRowY, 0};
        AddToBlock(std::move(bottom));
    });
}

void frmSections::DrawYAxis() {
    try {
        Guarded("DrawYAxis", kErrDrawYAxis, [&] {
            const SectionSettings& s = settings;
            const double iv = s.dYAxisInterval;
            const int decimals = AxisDecimals(iv);
            const double top = (std::floor(s.dMaxZ / iv) + 1) * iv;
            if (const std::string over =
                    OverLimit("A Y-axis interval of " + controls.txtYAxisInterval + " from level " +
                                  Qivutils::Format3DP(s.dDatum) + " to " + Qivutils::Format3DP(top),
                              std::floor((top - s.dDatum) / iv) + 1, kMaxAxisLevels, "levels");
                !over.empty())
                RefuseInput(over + "; the level axis was not drawn", kErrDrawYAxis, "DrawYAxis");
            std::vector<double> levels;
            for (long k = 0; top - static_cast<double>(k) * iv >= s.dDatum; ++k)
                levels.push_back(top - static_cast<double>(k) * iv);
            double widest = 0;
            for (double z : levels) {
                const std::string label = vb::FormatFixed(z, decimals);
                AddText(label, s.dMinX - s.dTextHeight, ExaggerateZ(z), cadengine::kJustifyRight);
                AddText(label, s.dMaxX + s.dTextHeight, ExaggerateZ(z), cadengine::kJustifyLeft);
                cadengine::TextEntity measure;
                measure.text = label;
                measure.height = s.dTextHeight;
                widest = std::max(widest, measure.EstimatedWidth());
            }
            auto addLine = [&](double x1, double y1, double x2, double y2) {
                auto line = VDPreview.NewEntity<cadengine::LineEntity>();
                line->start = {x1, y1, 0};
                line->end = {x2, y2, 0};
                AddToBlock(std::move(line));
            };
            const double tick = widest + s.dTextHeight;
            for (double z : levels) {
                addLine(s.dMinX, ExaggerateZ(z), s.dMinX - tick, ExaggerateZ(z));
                addLine(s.dMaxX, ExaggerateZ(z), s.dMaxX + tick, ExaggerateZ(z));
            }
            addLine(s.dMinX, s.dDatum, s.dMinX, ExaggerateZ(top));
            addLine(s.dMaxX, s.dDatum, s.dMaxX, ExaggerateZ(top));
        });
    } catch (const VnError&) {
        // Logged: the section is kept without a complete axis.
    }
}

std::optional<OverlayCaption> frmSections::VDPreview_DrawAfter(const cadengine::Box& visible) const {
    return Guarded("VDPreview_DrawAfter", kErrDrawAfter, [&]() -> std::optional<OverlayCaption> {
        // No set open (closed by the pane's Close): no chainage to caption.
        if (!bActive || !IsCrossSections(settings) || visible.IsEmpty()) return std::nullopt;
        const double height = visible.hi.y - visible.lo.y;
        return OverlayCaption{"CH " + Qivutils::Format3DP(settings.dChainage + vb::Val(controls.txtFalseCh)),
                              (visible.lo.x + visible.hi.x) / 2, visible.lo.y + 0.9 * height, 0.05 * height};
    });
}

void frmSections::initStyle() {
    Guarded("initStyle", kErrInitStyle, [&] {
        const int sources = grdXSSource.Rows() - 1;
        for (int row = 1; row <= sources; ++row) {
            grdXSSource.SetTextMatrix(row, 4, std::to_string(row));
            grdXSSource.SetTextMatrix(row, 5, "0");
        }
        if (grdRows.Rows() <= 2) {
            grdRows.SetRows(1);
            grdRows.AddItem("Chainage\t1\t3\t3");
            for (int n = 1; n <= sources; ++n) grdRows.AddItem("Elevation\t" + std::to_string(n) + "\t3\t3");
            grdRows.SetRows(grdRows.Rows() + 1);
        }
        if (sources < 2) return;
        grdAreas.SetRows(3);
        if (grdAreas.Cols() < 3) grdAreas.SetCols(3);
        grdAreas.SetTextMatrix(1, 0, "1-2");
        grdAreas.SetTextMatrix(1, 1, "1");
        grdAreas.SetTextMatrix(1, 2, "-1");
        std::string list;
        if (services_.materialNames) {
            const std::vector<std::string> names = services_.materialNames();
            for (size_t i = 0; i + 1 < names.size(); ++i)
                list += (list.empty() ? "" : "|") + ("#" + std::to_string(i + 1) + ";" + names[i]);
        }
        grdAreas.Columns().SetComboList(1, list);
        grdXSChainage.SetCols(4);
    });
}

} // namespace vn::sections
