// Cut and fill hatching between two profiles of the section being drawn: each
// stretch between crossings is closed into an outline, hatched with the
// material's cut or fill colour and pattern, labelled with its true area, and
// its area added into the chainage list for the volume report.
#include "frmSections.h"

#include "SectionErrors.h"
#include "SectionGeometry.h"
#include "SectionPointFile.h"
#include "core/QivFormat.h"
#include "core/VbNumber.h"
#include "core/VnError.h"

namespace vn::sections {

namespace {

constexpr double kHatchScale = 0.05;
constexpr double kLabelledArea = 0.1; // picture areas up to this get no label
constexpr int kCutColourEmpty = 1;
constexpr int kFillColourEmpty = 3;
constexpr int kPatternFill = 12; // the engine's fill style "by hatch pattern"

constexpr double kStandInSpacing = 10; // 0.5 drawing units at the hatch scale

// A stand-in for a material pattern the project drawing does not define, drawn
// as the section picture draws it: "LINE" level lines, "GRATE" a square grid,
// any other diagonal lines.
cadengine::HatchPattern StandInPattern(const std::string& name) {
    std::vector<double> angles{45};
    if (vb::EqualsNoCase(name, "LINE")) angles = {0};
    if (vb::EqualsNoCase(name, "GRATE")) angles = {0, 90};
    cadengine::HatchPattern pattern{name, {}};
    for (double angle : angles) pattern.lines.push_back({angle, 0, 0, 0, kStandInSpacing, {}});
    return pattern;
}

int WholeNumber(std::string_view text, int emptyValue) {
    return text.empty() ? emptyValue : static_cast<int>(vb::RoundHalfEven(vb::Val(text)));
}

} // namespace

std::vector<MaterialRow> frmSections::MaterialRows() const {
    if (services_.materials) return services_.materials();
    return {{"Material", "Cut Colour", "Cut Hatch", "Fill Colour", "Fill Hatch"},
            {"Default", "1", "GRATE", "3", "LINE"}};
}

int frmSections::ChainageRowOnShow() const {
    for (int r = 1; r < grdXSChainage.Rows(); ++r)
        if (grdXSChainage.RowData(r).AsNumber() == settings.dChainage) return r;
    return -1;
}

// The area columns of an area row: every empty cell becomes "0".
void frmSections::PrepareAreaColumns(int areaRow) {
    if (grdXSChainage.Cols() < 2 * grdAreas.Rows()) grdXSChainage.SetCols(2 * grdAreas.Rows());
    for (int r = 1; r < grdXSChainage.Rows(); ++r)
        for (int c : {2 * areaRow, 2 * areaRow + 1})
            if (grdXSChainage.TextView(r, c).empty()) grdXSChainage.SetTextMatrix(r, c, "0");
}

void frmSections::ResetAreasOnShow() {
    const int row = ChainageRowOnShow();
    if (row < 0) return;
    for (int p = 1; p < grdAreas.Rows(); ++p)
        if (2 * p + 1 < grdXSChainage.Cols()) {
            grdXSChainage.SetTextMatrix(row, 2 * p, "0");
            grdXSChainage.SetTextMatrix(row, 2 * p + 1, "0");
        }
}

std::vector<cadengine::PolylineEntity*> frmSections::SourceProfiles(int source) {
    std::vector<cadengine::PolylineEntity*> out;
    if (source < 1 || source >= grdXSSource.Rows()) return out;
    for (std::string_view handle : CommaFields(grdXSSource.TextView(source, 2)))
        if (auto* poly = cadengine::As<cadengine::PolylineEntity>(VDPreview.FindByHandle(handle)))
            out.push_back(poly);
    return out;
}

MaterialRow frmSections::AreaMaterial(int p) const {
    const std::vector<MaterialRow> materials = MaterialRows();
    int m = 1;
    if (vb::Val(grdAreas.TextView(p, 1)) > 0 && grdAreas.TextView(p, 2) == "-1") {
        m = WholeNumber(grdAreas.TextView(p, 1), 1);
        if (m >= static_cast<int>(materials.size()) || m < 1) m = 1;
    }
    return m < static_cast<int>(materials.size()) ? materials[static_cast<size_t>(m)] : MaterialRow{};
}

void frmSections::MakeHatch(int p) {
    Guarded("MakeHatch", kErrMakeHatch, [&] {
        const MaterialRow material = AreaMaterial(p);
        PrepareAreaColumns(p);
        const std::string pair = grdAreas.TextMatrix(p, 0);
        const size_t dash = pair.find('-');
        if (pair.empty()) return;
        const int a = WholeNumber(pair.substr(0, dash), 0);
        const int b = dash == std::string::npos ? 0 : WholeNumber(pair.substr(dash + 1), 0);
        if (a >= grdXSSource.Rows() || b >= grdXSSource.Rows()) return;
        const int row = ChainageRowOnShow();
        for (cadengine::PolylineEntity* profileA : SourceProfiles(a)) {
            for (cadengine::PolylineEntity* profileB : SourceProfiles(b)) {
                bool stopped = false;
                for (const HatchStretch& stretch :
                     HatchStretches(PointsOf(*profileA), PointsOf(*profileB), stopped))
                    AddHatch(stretch, material, row, p);
                if (stopped) return;
            }
        }
    });
}

// The sections drawing defines each pattern it hatches with, so that the
// pattern goes with the hatch into a saved drawing: the project drawing's
// definition when it has one, else a stand-in.
void frmSections::DefineHatchPattern(const std::string& name) {
    if (name.empty() || VDPreview.Tables().HatchPatterns().Find(name)) return;
    const cadengine::Document* plan = ProjectDrawing();
    const cadengine::HatchPattern* defined = plan ? plan->Tables().HatchPatterns().Find(name) : nullptr;
    const cadengine::HatchPattern pattern =
        defined && !defined->lines.empty() ? *defined : StandInPattern(name);
    VDPreview.Tables().HatchPatterns().Ensure(name).lines = pattern.lines;
}

// One stretch: its hatched outline in the section block, its label, its area
// added to the chainage row of the section being drawn.
void frmSections::AddHatch(const HatchStretch& stretch, const MaterialRow& material, int chainageRow, int p) {
    const double trueArea = stretch.pictureArea / settings.dVertExag;
    const int column = stretch.cut ? 2 * p : 2 * p + 1;
    if (chainageRow > 0) {
        const double sum = vb::Val(grdXSChainage.TextView(chainageRow, column)) + trueArea;
        grdXSChainage.SetTextMatrix(chainageRow, column, Qivutils::Format3DP(sum));
    }
    auto hatch = VDPreview.NewEntity<cadengine::PolylineEntity>();
    for (const cadengine::Point3& v : stretch.outline) hatch->vertices.push_back({v, 0});
    hatch->SetClosed(true);
    hatch->lineWeight = 0;
    hatch->colour = WholeNumber(stretch.cut ? material[1] : material[3],
                                stretch.cut ? kCutColourEmpty : kFillColourEmpty);
    hatch->fillStyle = kPatternFill;
    hatch->hatchName = stretch.cut ? material[2] : material[4];
    DefineHatchPattern(hatch->hatchName);
    hatch->hatchScale = kHatchScale;
    const int colour = hatch->colour;
    const cadengine::Box box = AddToBlock(std::move(hatch))->Bounds(&VDPreview);
    if (stretch.pictureArea <= kLabelledArea) return;
    auto label = VDPreview.NewEntity<cadengine::TextEntity>();
    label->text = Qivutils::Format3DP(trueArea);
    label->insertion = {(box.lo.x + box.hi.x) / 2, box.hi.y, 0};
    label->height = settings.dTextHeight;
    label->horizontalJustify = cadengine::kJustifyCentre;
    label->colour = colour;
    AddToBlock(std::move(label));
}

} // namespace vn::sections
