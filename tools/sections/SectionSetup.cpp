// Set-up of a set of sections: the section line and its highlighted copy, the
// source table, the settings read from the window's boxes and the chainage list.
#include "frmSections.h"

#include "SectionErrors.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/QivChainage.h"
#include "core/QivFiles.h"
#include "core/QivFormat.h"
#include "core/QivText.h"
#include "core/VbNumber.h"
#include "core/WorkLimit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vn::sections {

int Nearest(double x) {
    const double r = vb::RoundHalfEven(x);
    if (!(r >= std::numeric_limits<int>::min() && r <= std::numeric_limits<int>::max()))
        Raise(6, "Chainage " + vb::NumberText(x) + " is out of range");
    return static_cast<int>(r);
}

namespace {

// The grid control's boolean column type.
constexpr int kBooleanColumn = 11;
// Line weight of the highlighted section line, and where its own weight is kept.
constexpr int kHighlightWeight = 53;
constexpr const char* kOldWeightProperty = "OLDWGHT";
// A regular chainage this far past the end still counts as at the end.
constexpr double kChainageTolerance = 1e-6;
// The chainages' whole numbers (the scroll bar's) reach this far.
constexpr double kLongestLine = std::numeric_limits<int>::max();

double PlanLength(const PlanVertices& v) {
    return v.empty() ? 0.0 : VN5::varObjPolyLength(v, static_cast<int32_t>(v.size()));
}

// Chainage of each vertex along the line: the plan distances summed.
std::vector<double> VertexChainages(const PlanVertices& v) {
    std::vector<double> out;
    double ch = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        if (i > 0) ch += std::hypot(v[i][0] - v[i - 1][0], v[i][1] - v[i - 1][1]);
        out.push_back(ch);
    }
    return out;
}

// A copy of the section line as a polyline: a line becomes a two-vertex polyline.
std::unique_ptr<cadengine::PolylineEntity> PolylineCopy(const cadengine::Entity& source) {
    if (auto* poly = cadengine::As<cadengine::PolylineEntity>(&source))
        return std::unique_ptr<cadengine::PolylineEntity>(
            static_cast<cadengine::PolylineEntity*>(poly->Clone().release()));
    auto* line = cadengine::As<cadengine::LineEntity>(&source);
    if (!line) return nullptr;
    auto copy = std::make_unique<cadengine::PolylineEntity>();
    copy->TakeCommonProperties(*line);
    copy->vertices = {{line->start, 0.0}, {line->end, 0.0}};
    return copy;
}

PlanVertices VerticesOf(const cadengine::PolylineEntity& poly) {
    PlanVertices v;
    for (const cadengine::Vertex& vertex : poly.vertices) v.push_back({vertex.point.x, vertex.point.y, 0.0});
    if (poly.IsClosed() && !poly.vertices.empty()) v.push_back(v.front());
    return v;
}

} // namespace

frmSections::frmSections(SectionServices services)
    : services_(std::move(services)),
      navigation(grdXSChainage, settings, bReady, services_, [this] { redoSection(); }),
      tableEdits(
          {grdRows, grdAreas, grdXSSource, grdXSChainage}, controls, bReady,
          [this] { return ProjectDrawing(); }, [this] { SettingChanged(); }) {
    grdXSSource = vn::grid::Grid(1, 7, 1, 0);
    grdXSChainage = vn::grid::Grid(1, 4, 1, 0);
    const char* chainageHeaders[] = {"Chainage", "Show", "Cut Area", "Fill Area"};
    for (int c = 0; c < 4; ++c) grdXSChainage.SetTextMatrix(0, c, chainageHeaders[c]);
    grdRows = vn::grid::Grid(1, 4, 1, 0);
    const char* rowHeaders[] = {"Row Type", "Ref Line", "Height", "Decimals"};
    for (int c = 0; c < 4; ++c) grdRows.SetTextMatrix(0, c, rowHeaders[c]);
    grdRows.Columns().SetComboList(0, "Chainage|Elevation|Easting|Northing|Code|Layer");
    grdAreas = vn::grid::Grid(1, 3, 1, 0);
}

cadengine::Document* frmSections::ProjectDrawing() const {
    return services_.projectDrawing ? services_.projectDrawing() : nullptr;
}

bool frmSections::SetupBrelSections(std::string& handle, bool bOKtoDel, int iMode) {
    return Guarded("SetupBrelSections", kErrSetupBrelSections, [&] {
        bReady = false;
        if (bActive && CleanUp() && services_.redrawProject) services_.redrawProject();
        closedSet.reset(); // a set set up in its place is not the one an undo opens again
        strTempLineHandle = bOKtoDel ? handle : std::string();
        bActive = true;
        settings.iSectionMode = iMode;
        chkSections = iMode;
        controls.chkShowChainages = iMode == 1;

        cadengine::Document* plan = ProjectDrawing();
        cadengine::Entity* line = plan ? plan->FindByHandle(handle) : nullptr;
        std::unique_ptr<cadengine::PolylineEntity> copy = line ? PolylineCopy(*line) : nullptr;
        if (!copy || copy->vertices.size() < 2) {
            VN5::ShowMessage("Source String Not Found", vb::OKOnly, kProgramTitle);
            bActive = false;
            return false;
        }
        // Chainages are listed and scrolled as whole numbers of metres.
        if (const double length = PlanLength(VerticesOf(*copy)); !(length + 1 < kLongestLine)) {
            bActive = false;
            RefuseInput("The section line is " + CountText(length) + " long, longer than the " +
                            CountText(kLongestLine - 1) + " a section line may be: no sections were set up",
                        kErrSetupBrelSections, "SetupBrelSections");
        }
        copy->SetXDataInteger(kOldWeightProperty, copy->lineWeight);
        copy->lineWeight = kHighlightWeight;
        cadengine::PolylineEntity* added = plan->Add(std::move(copy));
        handle = added->HandleString();
        settings.strAlignmentHandle = handle;
        // The plan shows its picture until it is drawn again: the highlighted
        // line is drawn now, whether or not sections mark the plan later.
        if (services_.redrawProject) services_.redrawProject();

        const AppGlobals& app = App();
        if (Qivutils::GetFileLen(app.strSurfaceFile) < 1 && services_.fullTriangulation)
            services_.fullTriangulation();

        settings.vAlignment = VerticesOf(*added);
        settings.dStartChainage = 0;
        settings.dEndChainage = PlanLength(settings.vAlignment) + 1;
        controls.txtStartChainage = vb::NumberText(settings.dStartChainage);
        controls.txtEndChainage = vb::NumberText(settings.dEndChainage);
        navigation.scroll = {Nearest(settings.dStartChainage), Nearest(settings.dEndChainage), 1, 10, 0};

        SetSourceRows();
        initStyle();
        return true;
    });
}

// The source table anew: the project's surface, the second surface, the linked
// projects' surfaces and the single datum.
void frmSections::SetSourceRows() {
    grdXSSource = vn::grid::Grid(1, 7, 1, 0);
    const char* headers[] = {"Number", "Source Name", "HandleList", "Name", "Colour", "LineStyle", "Use"};
    for (int c = 0; c < 7; ++c) grdXSSource.SetTextMatrix(0, c, headers[c]);
    grdXSSource.Columns().SetDataType(6, kBooleanColumn);
    grdFileStore.Clear();

    const AppGlobals& app = App();
    AddModel(app.strProjectFile, app.strSurfaceFile, false);
    AddModel("2nd Surface", app.strWorkFolder + "/Surface2.TRI", false);
    if (services_.linkedModels)
        for (const LinkedModel& linked : services_.linkedModels())
            AddModel(linked.projectPath, linked.modelFile, false);
    if (app.ProjectSettings.ModelSettings.bSingleDatum)
        AddModel("Datum", app.strWorkFolder + "/Datum.TRI", true);
}

void frmSections::AddModel(const std::string& name, const std::string& modelFile, bool bForce) {
    Guarded("AddModel", kErrAddModel, [&] {
        if (Qivutils::GetFileLen(modelFile) <= 0 && !bForce) return;
        const int row = grdXSSource.Rows();
        grdXSSource.SetRows(row + 1);
        grdXSSource.SetTextMatrix(row, 0, std::to_string(row));
        grdXSSource.SetTextMatrix(row, 1, modelFile);
        grdXSSource.SetTextMatrix(row, 3, Qivutils::GetFileTitle(name));
        grdXSSource.SetTextMatrix(row, 6, "-1");
    });
}

void frmSections::Start() {
    Guarded("Start", kErrStart, [&] {
        bReady = false;
        bKeepPlanMarks = false;
        grdAreas.SetCols(3);
        grdAreas.SetTextMatrix(0, 0, "Source");
        grdAreas.SetTextMatrix(0, 1, "Material");
        grdAreas.SetTextMatrix(0, 2, "Vis");
        grdAreas.Columns().SetDataType(2, kBooleanColumn);
        VDPreview.New();
        settings.objInsert.clear();
        grdFileStore.Clear(1);
        grdXSChainage.SetRows(1);
        if (grdXSSource.Rows() - 1 >= 2 &&
            grdRows.Columns().ComboList(0).find("|Ht Diff") == std::string::npos)
            grdRows.Columns().SetComboList(0, grdRows.Columns().ComboList(0) + "|Ht Diff");
        controls.tab = 0;
        SetupSection();
        BuildChainageList();
        bReady = true;
        redoSection();
    });
}

// A box's value: empty gives the default (written back), otherwise the leading number.
double frmSections::BoxValue(std::string& box, double emptyDefault) {
    if (box.empty()) {
        box = vb::NumberText(emptyDefault);
        return emptyDefault;
    }
    return vb::Val(box);
}

void frmSections::SetupSection() {
    Guarded("SetupSection", kErrSetupSection, [&] {
        SectionSettings& s = settings;
        SectionControls& c = controls;
        if (VDPreview.Model().entities.Count() == 0) {
            auto insert = VDPreview.NewEntity<cadengine::InsertEntity>();
            settings.objInsert = VDPreview.Add(std::move(insert))->HandleString();
        }
        s.dTitleBoxWidth = BoxValue(c.txtTitleBoxWidth, 0);
        s.dYAxisInterval = BoxValue(c.txtYAxisInterval, 0);
        s.dDropDownInterval = BoxValue(c.txtDropDownInterval, 0);
        s.dFalseCh = BoxValue(c.txtFalseCh, 0);
        s.dChZeroShift = 0;
        s.bSetChZero = c.chkSetChZero;
        s.dKinkRowHeight = BoxValue(c.txtKinkRowHeight, 0);
        s.dScale = BoxValue(c.txtScale, 100);
        s.dTextHeight = BoxValue(c.txtTextSize, 3) * s.dScale / 1000.0;
        s.dVertExag = BoxValue(c.txtVertExag, 1);
        s.dDatum = vb::Val(c.txtDatumHt);
        s.dMinX = kResetMin, s.dMaxX = kResetMax, s.dMinZ = kResetMin, s.dMaxZ = kResetMaxLevel;
        s.dRowY = s.dDatum - s.dKinkRowHeight;
        if (!c.txtLayer.empty()) VDPreview.SetActiveLayer(c.txtLayer);
        s.dChainageInterval = BoxValue(c.txtChainageInterval, 10);
        if (c.txtEndChainage.empty()) {
            s.dEndChainage = PlanLength(s.vAlignment);
            c.txtEndChainage = vb::NumberText(s.dEndChainage);
        } else {
            s.dEndChainage = vb::Val(c.txtEndChainage);
        }
        s.dStartChainage = BoxValue(c.txtStartChainage, 0);
        s.dMaxOffsetLeft = BoxValue(c.txtMaxOffsetLeft, 20);
        s.dMaxOffsetRight = BoxValue(c.txtMaxOffsetRight, 20);
        s.iNumColumns = static_cast<int>(vb::RoundHalfEven(BoxValue(c.txtNumColumns, 2)));
        s.bCutStrings = c.optCutStrings;
        s.iSectionMode = c.chkShowChainages ? 1 : 0;
        if (cadengine::Document* plan = ProjectDrawing())
            VDPreview.settings.backgroundColour = plan->Model().backgroundColour;
    });
}

void frmSections::AddChainageRow(int row, double ch) {
    grdXSChainage.AddItem(Qivutils::Format3DP(ch + settings.dFalseCh), row);
    const int at = row < 0 ? grdXSChainage.Rows() - 1 : row;
    grdXSChainage.SetRowData(at, ch);
    grdXSChainage.SetCell(vn::grid::CellSetting::Checked, at, 1, at, 1, vn::grid::GridValue(1));
}

// The part of the section line that can cut a surface: near the plan box of a
// surface's points, within the wider half width for cross sections. None (the
// whole line) when a flat datum is among the sources, when no surface can be
// read, or when the line comes near none of them: the sections then list the
// whole line, as they always did.
std::optional<ChainageSpan> frmSections::SurfaceReach() const {
    std::vector<PlanBox> boxes;
    for (int r = 1; r < grdXSSource.Rows(); ++r) {
        const std::string model = grdXSSource.TextMatrix(r, 1);
        if (vb::UCase(Qivutils::GetFileTitle(model)) == "DATUM") return std::nullopt;
        if (const std::optional<PlanBox> box = ModelPlanBox(model)) boxes.push_back(*box);
    }
    const double widen =
        settings.iSectionMode == 1 ? std::max({settings.dMaxOffsetLeft, settings.dMaxOffsetRight, 0.0}) : 0.0;
    return SpanNearBoxes(settings.vAlignment, boxes, widen);
}

// The chainages of the list from the start and end (moved to the line's ends
// by the IPs, when they are listed): the IPs, then the regular chainages over
// the part of the line that reaches a surface. Refused, before anything
// changes, when they would be more than kMaxChainages.
std::vector<double> frmSections::ListedChainages(double& start, double& end) const {
    const SectionSettings& s = settings;
    std::vector<double> chainages;
    if (controls.chkIPSections) {
        const std::vector<double> ips = VertexChainages(s.vAlignment);
        for (size_t i = 0; i < ips.size(); ++i) {
            if (i == 0 && ips[i] > start) start = ips[i];
            if (i + 1 == ips.size() && ips[i] < end) end = ips[i];
            if (start <= ips[i] && ips[i] <= end) chainages.push_back(ips[i]);
        }
    }
    if (s.dChainageInterval > 0) {
        // The whole-number steps can overshoot the end (37.5 rounds to 38):
        // no section is cut past the end box or past the line's end.
        double last = s.vAlignment.empty() ? end : std::min(end, PlanLength(s.vAlignment));
        double first = start;
        if (const std::optional<ChainageSpan> reach = SurfaceReach()) {
            first = std::max(first, reach->from);
            last = std::min(last, reach->to);
        }
        const double regular =
            std::floor(last / s.dChainageInterval) - std::floor(first / s.dChainageInterval);
        if (const std::string over =
                OverLimit("A chainage interval of " + vb::NumberText(s.dChainageInterval) + " from " +
                              Qivutils::Format3DP(first) + " to " + Qivutils::Format3DP(last),
                          regular + static_cast<double>(chainages.size()), kMaxChainages, "chainages");
            !over.empty())
            RefuseInput(over + "; the chainage list was not made", kErrBuildChainageList,
                        "BuildChainageList");
        const int step = Nearest(s.dChainageInterval);
        if (step == 0)
            Raise(11, "Chainage interval " + vb::NumberText(s.dChainageInterval) + " is below 0.5");
        const long firstStep = Nearest(start) / step + 1;
        const long lastStep = Nearest(end) / step;
        // Only those over a surface: from the first multiple at or after the reach.
        const long fromStep = std::max(
            firstStep, static_cast<long>(std::ceil(first / s.dChainageInterval - kChainageTolerance)));
        for (long k = fromStep; k <= lastStep; ++k) {
            const double ch = static_cast<double>(k) * s.dChainageInterval;
            if (ch > last + kChainageTolerance) break;
            chainages.push_back(ch);
        }
    }
    std::stable_sort(chainages.begin(), chainages.end());
    chainages.erase(std::unique(chainages.begin(), chainages.end()), chainages.end());
    return chainages;
}

void frmSections::BuildChainageList() {
    Guarded("BuildChainageList", kErrBuildChainageList, [&] {
        SectionSettings& s = settings;
        auto strict = [](const std::string& box, const char* name) {
            std::optional<double> v = vb::ParseNumber(box);
            if (!v) Raise(13, std::string(name) + " \"" + box + "\" is not a number");
            return *v;
        };
        const bool wasReady = bReady;
        bReady = false;
        double start = strict(controls.txtStartChainage, "Start Chainage");
        double end = strict(controls.txtEndChainage, "End Chainage");
        std::vector<double> chainages;
        try {
            chainages = ListedChainages(start, end);
        } catch (const CommandRefused&) { // too many: counted first, so the list on show stays
            bReady = wasReady;
            throw;
        }
        grdXSChainage.SetRows(1);
        hatchedChainages_.clear();
        s.dStartChainage = start;
        s.dEndChainage = end;
        if (chainages.empty()) Raise(9, "The chainage list is empty");

        for (double ch : chainages) AddChainageRow(-1, ch);

        SectionScrollBar& scroll = navigation.scroll;
        scroll.min = Nearest(chainages.front());
        scroll.max = Nearest(chainages.back() + 1);
        scroll.smallChange = 1;
        if (s.dChainageInterval > 0) scroll.largeChange = Nearest(s.dChainageInterval);
        if (scroll.smallChange >= scroll.largeChange) scroll.largeChange = 10 * scroll.smallChange;
        scroll.value = scroll.min;
        s.dChainage = chainages.front();
        navigation.chainageRow = 1;
        bReady = true;
    });
}

void frmSections::txtChainageInterval_LostFocus() {
    GuardedEvent("txtChainageInterval_LostFocus", [&] {
        const std::string& box = controls.txtChainageInterval;
        if (box.empty()) return;
        if (!Qivutils::IsNumericText(box)) {
            controls.txtChainageInterval = vb::NumberText(settings.dChainageInterval);
            return;
        }
        const double interval = vb::Val(box);
        if (interval < 1) return;
        const double before = settings.dChainageInterval;
        settings.dChainageInterval = interval;
        try {
            BuildChainageList();
        } catch (const CommandRefused&) { // too many chainages: the list on show stays, and its interval
            settings.dChainageInterval = before;
            controls.txtChainageInterval = vb::NumberText(before);
            throw;
        }
        navigation.SetScrollValue(navigation.scroll.value + 1);
        navigation.SetScrollValue(Nearest(settings.dChainage));
    });
}

void frmSections::txtFalseCh_LostFocus() {
    GuardedEvent("txtFalseCh_LostFocus", [&] {
        ClearView();
        grdFileStore.Clear();
        settings.dFalseCh = vb::Val(controls.txtFalseCh);
        BuildChainageList();
        redoSection();
    });
}

void frmSections::btnAddXSCh_Click() {
    GuardedEvent("btnAddXSCh_Click", [&] {
        const double ch = vb::Val(controls.txtAddCh) - settings.dFalseCh;
        if (ch < settings.dStartChainage || ch > settings.dEndChainage) {
            VN5::ShowMessage("Invalid Chainage Value", vb::OKOnly, kProgramTitle);
            return;
        }
        for (int r = 1; r < grdXSChainage.Rows(); ++r) {
            if (grdXSChainage.RowData(r).AsNumber() > ch) {
                AddChainageRow(r, ch);
                return;
            }
        }
    });
}

} // namespace vn::sections
