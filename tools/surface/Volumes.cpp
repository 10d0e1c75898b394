// Volumes of the main model: to a datum level, the neutral (balancing) datum
// by bisection, between the main model and the second surface through the
// difference model "SURFACEISO", and spoil heaps measured one by one against a
// surface spanned by their boundary, summed in "SURFACEISO.SMY".
#include "ProjectModel.h"
#include "SurfaceModelTools.h"

#include "SurfaceErrors.h"
#include "SurfaceFiles.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/QivFiles.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/hosts/CADctrl.h"
#include "platform/cadengine/Document.h"
#include "platform/profile/FileContents.h"
#include "tessel/Tessel.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace vn::surface {

namespace {

constexpr double kNoDatum = -999.0; // asks the control for the model summary only
constexpr int kMaxAttempts = 1000;
constexpr int kDifferenceModel = 3;
constexpr int kAllModels = -1;
constexpr int32_t kDifferenceDump = 3;
constexpr int32_t kSilentTriangulation = 2;

std::string ProjectTitle() {
    return Qivutils::GetFileTitle(App().strProjectFile);
}

std::string Lower(std::string text) {
    return vb::LCase(text);
}

// The text of a report line after " : " markers: "XY Extents  : 1,2 to 3,4" -> "1,2,3,4".
std::string ExtentsFields(const std::string& line) {
    std::string text = line.size() > 14 ? line.substr(14) : std::string();
    for (size_t at; (at = text.find(" to ")) != std::string::npos;) text.replace(at, 4, ",");
    return text;
}

std::string Whole(double value) {
    return vb::FormatFixed(value, 0);
}

} // namespace

// The control writes the extents as the model's report, over the one the last
// volume left: that report is put back once they are read, so asking for the
// extents (a prompt's default, a reply then refused) changes nothing.
std::string SurfaceModelTools::GetModelExtents(const std::string& model) {
    const std::string path = WithExtension(model, "RPT");
    const std::string existing = Qivutils::ResolveFileName(path);
    const std::optional<std::string> kept = vn::files::ReadWholeFile(existing);
    Surface().doCalcVolToDatum2(model, kNoDatum);
    const int report = Qivutils::OpenFile(path, Qivutils::InputNotEmpty, true);
    std::string line, xy, z;
    if (report >= 0) {
        for (int i = 0; i < 3; ++i) Qivutils::ReadTextLine(report, line);
        Qivutils::ReadTextLine(report, xy);
        Qivutils::ReadTextLine(report, z);
        Qivutils::CloseFile(report);
    }
    if (kept)
        vn::files::ReplaceFileContents(existing, *kept);
    else
        Qivutils::DeleteFiles(path);
    if (report < 0) return {};
    xy = ExtentsFields(xy);
    z = ExtentsFields(z);
    return CsvField(xy, 0) + "," + CsvField(xy, 1) + "," + CsvField(z, 0) + "," + CsvField(xy, 2) + "," +
           CsvField(xy, 3) + "," + CsvField(z, 1);
}

void SurfaceModelTools::VolumToDatum(std::optional<double> typedDatum) {
    Guarded("VolumToDatum", kErrVolumToDatum, [&] {
        EnsureMainModel();
        if (!typedDatum) {
            std::string level = CsvField(GetModelExtents(App().strSurfaceFile), 2);
            const std::string reply = Ask("Datum Level", level, true);
            if (reply.empty()) RefuseNothingGiven("No datum level was given; no volume computed");
            typedDatum = vn::TypedNumber("Datum Level", reply);
        }
        const double datum = *typedDatum;
        const double volume = Surface().doCalcVolToDatum2(App().strSurfaceFile, datum);
        Feedback("Volume to " + vb::FormatFixed(datum, 3) + "m: " + Whole(volume) + "m\xB3");
        ShowReport(WithExtension(App().strSurfaceFile, "RPT"),
                   ProjectTitle() + " - Volume To " + vb::FormatFixed(datum, 3) + "m", "Volume");
        ShowBands(0, datum, true);
    });
}

bool SurfaceModelTools::NeutralDatum(std::optional<double> typedTolerance) {
    return Guarded("NeutralDatum", kErrNeutralDatum, [&] {
        EnsureMainModel();
        if (!typedTolerance) {
            std::string tolerance = "100";
            const std::string reply = Ask("Tolerance To Calculate To (m3)", tolerance, true);
            if (reply.empty()) RefuseNothingGiven("No tolerance was given; no datum computed");
            typedTolerance = vn::TypedNumber("Tolerance", reply);
        }
        const double tol = *typedTolerance;
        const std::string extents = GetModelExtents(App().strSurfaceFile);
        double datum = vb::Val(CsvField(extents, 2));
        double step = vb::Val(CsvField(extents, 5)) - datum;
        const std::string report = WithExtension(App().strSurfaceFile, "RPT");
        const std::string title = ProjectTitle() + " - Neutral Datum";
        // The datum kept is the level of the last volume computed (the one within
        // the tolerance), not the next level the bisection would have tried.
        for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
            const double v = Surface().doCalcVolToDatum2(App().strSurfaceFile, datum);
            Feedback("Attempt " + std::to_string(attempt) + " : Volume at " + vb::FormatFixed(datum, 3) +
                     "=" + Whole(v));
            if (!(std::fabs(v) > tol) || attempt == kMaxAttempts) break;
            step /= 2;
            if (v > 0)
                datum += step;
            else if (v < 0)
                datum -= step;
        }
        Feedback("Neutral datum " + vb::FormatFixed(datum, 3));
        ShowReport(report, title, "");
        ShowBands(0, datum, true);
        // Once more without the title, now offering the datum's contour as a feature.
        ShowReport(report, "", "", [this] { CreateDatumFeature(); });
        return true;
    });
}

void SurfaceModelTools::CreateDatumFeature() {
    Guarded("CreateDatumFeature", kErrNeutralDatum, [&] {
        vn::ModelSettings& model = Model();
        const vn::ModelSettings shown = model;
        // One capture of the datum's line alone: contours at the datum's
        // multiples, as the single-datum display draws them, and nothing else.
        // The display the user had comes back afterwards.
        const double datum = model.dSingleDatum != 0 ? model.dSingleDatum : 1.0;
        model.bTRI = model.bTRIhidden = model.bBanding = model.bSingleDatum = false;
        model.bCont = true;
        model.dMinContour = model.dMajContour = datum;
        model.iSurface = 0;
        std::vector<std::string> lines;
        try {
            if (hosts_.explodeDisplay) lines = hosts_.explodeDisplay();
        } catch (...) {
            model = shown;
            throw;
        }
        model = shown;
        Redraw();
        Feedback("Neutral datum contour: " + std::to_string(lines.size()) + " line(s)");
        const std::vector<std::string> features =
            hosts_.stringFeatures ? hosts_.stringFeatures() : std::vector<std::string>();
        const int picked = ChooseItem("Select Feature", features);
        if (picked < 0 || !hosts_.convertPolyToSurvey) {
            Feedback("No feature picked (" + std::to_string(features.size()) +
                     " offered): the contour stays in the drawing");
            return;
        }
        const std::string& feature = features[static_cast<size_t>(picked)];
        // From the last to the first: each conversion deletes its polyline.
        for (auto line = lines.rbegin(); line != lines.rend(); ++line)
            hosts_.convertPolyToSurvey(*line, feature);
        Feedback("Neutral datum contour: " + std::to_string(lines.size()) + " string(s) of " + feature);
    });
}

namespace {

// The plan extents "llx,lly to urx,ury" of GetModelExtents' text, and whether
// two such overlap; nothing when the text holds no extents.
struct PlanExtents {
    double x1, y1, x2, y2;
    std::string text;
};

std::optional<PlanExtents> PlanExtentsOf(const std::string& extents) {
    double corner[4];
    const int fields[4] = {0, 1, 3, 4};
    for (int i = 0; i < 4; ++i) {
        const std::optional<double> value = vb::ParseNumber(CsvField(extents, fields[i]));
        if (!value) return std::nullopt;
        corner[i] = *value;
    }
    return PlanExtents{corner[0], corner[1], corner[2], corner[3],
                       CsvField(extents, 0) + "," + CsvField(extents, 1) + " to " + CsvField(extents, 3) +
                           "," + CsvField(extents, 4)};
}

bool Overlap(const PlanExtents& a, const PlanExtents& b) {
    return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2;
}

// How far `b` reaches beyond `a`, in plan: the largest of its overhangs.
double Overhang(const PlanExtents& a, const PlanExtents& b) {
    return std::max({0.0, a.x1 - b.x1, b.x2 - a.x2, a.y1 - b.y1, b.y2 - a.y2});
}

// The plan area a volume report gives ("Plan Area   : 1800.000m²"); nothing
// when the report holds none.
std::optional<double> ReportedPlanArea(const std::string& report) {
    const std::optional<std::string> text = vn::files::ReadWholeFile(Qivutils::ResolveFileName(report));
    if (!text) return std::nullopt;
    constexpr std::string_view kLabel = "Plan Area";
    const std::size_t at = text->find(kLabel);
    if (at == std::string::npos) return std::nullopt;
    const std::size_t colon = text->find(':', at);
    if (colon == std::string::npos) return std::nullopt;
    const std::size_t end = text->find_first_of("m\r\n", colon);
    return vb::ParseNumber(
        vb::Trim(text->substr(colon + 1, end == std::string::npos ? end : end - colon - 1)));
}

} // namespace

void SurfaceModelTools::ISOVolume() {
    Guarded("ISOVolume", kErrISOVolume, [&] {
        EnsureMainModel();
        const std::string second = Qivutils::ResolveFileName(WorkFile("SURFACE2.TRI"));
        if (!HasData(second)) ExtractBoundary();
        // No volume to give: the command fails with the message, never a success.
        if (!HasData(App().strSurfaceFile) || !HasData(Qivutils::ResolveFileName(second)))
            RefuseInput("Error With Surfaces", kErrISOVolume, "ivol");
        // A second surface wholly off the model shares no area with it: its
        // difference model would hold no point (a failure code and a volume of -999).
        const std::optional<PlanExtents> model = PlanExtentsOf(GetModelExtents(App().strSurfaceFile)),
                                         other = PlanExtentsOf(
                                             GetModelExtents(Qivutils::ResolveFileName(second)));
        if (model && other && !Overlap(*model, *other))
            RefuseInput("No volume between the surfaces: the second surface (" + other->text +
                            ") lies wholly outside the model (" + model->text +
                            "): draw or take its boundary over the model",
                        kErrISOVolume, "ivol");
        const std::string iso = WorkFile("SURFACEISO.TRI");
        TESSELLib::Variant options{std::string()};
        if (Surface().GenISOModel(App().strSurfaceFile, Qivutils::ResolveFileName(second), iso, options) < 0)
            RefuseInput("Error Creating ISO", kErrISOVolume, "ivol");
        TESSELLib::Variant difference(kDifferenceDump);
        if (Surface().BatchTriangulate(iso, difference) > 0) Surface().CleanISOModel(iso);
        const double v = Surface().doCalcVolToDatum2(iso, 0.0);
        const std::string report = WithExtension(iso, "RPT");
        // A difference of no area has no volume to give: a second surface the
        // model cannot answer for (one reaching kilometres off it) is refused,
        // never told as a volume of 0.
        if (const std::optional<double> area = ReportedPlanArea(report); !area || !(*area > 0)) {
            std::string why = "No volume between the surfaces: their difference holds no area";
            if (model && other && Overhang(*model, *other) > 0)
                why += " (the second surface, " + other->text + ", reaches " +
                       vb::FormatFixed(Overhang(*model, *other), 0) + " m beyond the model, " + model->text +
                       "): draw its boundary over the model";
            RefuseInput(why, kErrISOVolume, "ivol");
        }
        const double bulk = Model().dBulk;
        if (bulk > 0) {
            const int file = Qivutils::OpenFile(report, Qivutils::Append, true);
            if (file >= 0) {
                Qivutils::WriteLine(file, "Bulk Factor : " + vb::FormatFixed(bulk, 3));
                Qivutils::WriteLine(file, "Adjusted Vol: " + Whole(v * bulk) + "m\xB3");
                Qivutils::CloseFile(file);
            }
        }
        Feedback("Volume between the surfaces: " + Whole(v) + "m\xB3");
        ShowReport(report,
                   ProjectTitle() + " - ZerUdazavo Volume Between " + ProjectTitle() + " And " +
                       SecondSurfaceSource(),
                   "Volume");
        ShowBands(kDifferenceModel, 0, false);
    });
}

// The summary of the heaps starts afresh at the first heap picked.
void SurfaceModelTools::SpoilHeapLoop() {
    std::vector<double> p;
    CADUtility* input = Cad().GetVDUtility();
    int heaps = 0;
    while (input && input->GetPoint("Select Spoil Heap Boundary", p)) {
        Cad().Selection().doSelect("CLR", "");
        if (Cad().Selection().cadSelect(p, "VDPOLYLINE") < 1) continue;
        if (heaps++ == 0) AppendSpoilHeapInfo(WorkFile("SURFACEISO.SMY"), "", true);
        SpoilHeapVolume(Cad().Selection().GetSelectionInfo("HANDLE"));
    }
    if (heaps == 0) RefuseNothingGiven("No spoil heap boundary was picked; no volume computed");
}

void SurfaceModelTools::SpoilHeapVolume(const std::string& handle) {
    Guarded("SpoilHeapVolume", kErrSpoilHeapVolume, [&] {
        Feedback("Creating Surface");
        const std::string base = CreateBoundaryFromHandle(handle, "HEAP");
        if (base.empty()) {
            VN5::ShowMessage("No Heap Surface");
            return;
        }
        TESSELLib::Variant silent(kSilentTriangulation);
        Surface().BatchTriangulate(base, silent);
        ExcludeOutsidePoly(handle, 2, base);
        Feedback("Generating ISO");
        const std::string iso = WorkFile("SURFACEISO.SRT");
        TESSELLib::Variant options{std::string()};
        if (Surface().GenISOModel(App().strSurfaceFile, WithExtension(base, "TRI"), iso, options) < 0) {
            VN5::ShowMessage("Error Creating ISO");
            return;
        }
        TESSELLib::Variant difference(kDifferenceDump);
        if (Surface().BatchTriangulate(iso, difference) > 0) Surface().CleanISOModel(iso);
        const std::string report = WithExtension(iso, "RPT");
        Qivutils::DeleteFiles(report);
        Surface().doCalcVolToDatum2(iso, 0.0);
        Feedback("Complete");
        const std::string id = hosts_.stringIdOfHandle ? hosts_.stringIdOfHandle(handle) : std::string();
        AppendSpoilHeapInfo(report, id, false);
        ShowReport(WithExtension(iso, "SMY"), ProjectTitle() + " - Spoil Heap Volume", "Spoil Heap");
        Model().iSurface = kAllModels;
        Redraw();
    });
}

namespace {

bool HeapReportLine(const std::string& line) {
    const std::string lower = Lower(line);
    return (lower.find("area") != std::string::npos && lower.find("areas") == std::string::npos) ||
           (lower.find("volume") != std::string::npos && lower.find("volumes") == std::string::npos);
}

// The sum of the figures after the first ":" of every "total volume" line.
double RunningTotal(const std::string& summary) {
    double total = 0;
    const int file = Qivutils::OpenFile(summary, Qivutils::Input, false);
    if (file < 0) return 0;
    for (std::string line; Qivutils::ReadTextLine(file, line);) {
        const size_t colon = line.find(':');
        if (Lower(line).find("total volume") != std::string::npos && colon != std::string::npos)
            total += vb::Val(std::string_view(line).substr(colon + 1));
    }
    Qivutils::CloseFile(file);
    return total;
}

} // namespace

void SurfaceModelTools::AppendSpoilHeapInfo(const std::string& report, const std::string& id, bool reset) {
    Guarded("AppendSpoilHeapInfo", kErrAppendSpoilHeapInfo, [&] {
        const std::string summary = WithExtension(report, "SMY");
        if (reset) {
            Qivutils::DeleteFiles(summary);
            heapCounter = 0;
            return;
        }
        const int in = Qivutils::OpenFile(report, Qivutils::Input, true);
        const int out = Qivutils::OpenFile(summary, Qivutils::Append, true);
        if (out < 0) {
            if (in >= 0) Qivutils::CloseFile(in);
            return;
        }
        ++heapCounter;
        Qivutils::WriteLine(out, "Summary For Heap " + std::to_string(heapCounter) + "(" + id + ")");
        Qivutils::WriteLine(out, std::string(35, '-'));
        if (in < 0) return Qivutils::CloseFile(out);
        for (std::string line; Qivutils::ReadTextLine(in, line);)
            if (HeapReportLine(line)) Qivutils::WriteLine(out, line);
        Qivutils::CloseFile(in);
        Qivutils::CloseFile(out);
        const double total = RunningTotal(summary);
        const int tail = Qivutils::OpenFile(summary, Qivutils::Append, true);
        if (tail < 0) return;
        Qivutils::WriteLine(tail, std::string(23, '-'));
        Qivutils::WriteLine(tail, "Running Tot.: " + Whole(total) + "m\xB3");
        Qivutils::WriteLine(tail, "");
        Qivutils::WriteLine(tail, "");
        Qivutils::CloseFile(tail);
    });
}

void SurfaceModelTools::SetBulkFactor(std::optional<double> typedFactor) {
    if (typedFactor) {
        Model().dBulk = *typedFactor;
        return;
    }
    std::string factor = "1.0";
    const std::string reply = Ask("Set a Project Bulking Factor:", factor, true);
    if (reply.empty()) RefuseNothingGiven("No bulking factor was given; the bulking factor is as it was");
    Model().dBulk = vn::TypedNumber("Bulk Factor", reply);
}

} // namespace vn::surface
