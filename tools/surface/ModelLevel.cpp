// The main model's level at a point, the contour label lines and their
// labels, tadpoles between two picked points and the switch of the duplicate
// and crossing markers.
#include "ProjectModel.h"
#include "SurfaceModelTools.h"

#include "ModelTriangles.h"
#include "SurfaceErrors.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/QivFiles.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/hosts/CadEntitiesPort.h"
#include "core/hosts/CadInputPort.h"
#include "drawing/ControlShots.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/Entities.h"
#include "tessel/Tessel.h"

#include <cmath>
#include <numbers>

namespace vn::surface {

namespace {

constexpr const char* kLabelLayer = "$DTM-CONTOUR-LABEL";
constexpr const char* kTadpoleLayer = "$DTM-TADPOLES";
constexpr const char* kTadpoleSymbol = "TADPOLE";
constexpr long kRubberLine = 1;
constexpr std::int16_t kByLayer = 256;
constexpr double kLabelHeight = 1.0; // drawing units
constexpr int kAllModels = -1;

std::string PointText(const std::vector<double>& p) {
    std::string text;
    for (size_t i = 0; i < p.size() && i < 3; ++i) text += (i ? "," : "") + vb::FormatFixed(p[i], 3);
    return text;
}

// The contour interval of the display: the minor interval, else the major.
double ContourInterval() {
    const vn::ModelSettings& model = App().ProjectSettings.ModelSettings;
    return model.dMinContour > 0 ? model.dMinContour : model.dMajContour;
}

struct SectionPoint {
    double x, y, z;
};

// The section's points along the line from the model's report.
std::vector<SectionPoint> ReadSection(const std::string& report) {
    std::vector<SectionPoint> points;
    const int file = Qivutils::OpenFile(report, Qivutils::Input, false);
    if (file < 0) return points;
    for (std::string line; Qivutils::ReadTextLine(file, line);)
        if (std::count(line.begin(), line.end(), ',') > 4)
            points.push_back(
                {vb::Val(CsvField(line, 0)), vb::Val(CsvField(line, 1)), vb::Val(CsvField(line, 2))});
    Qivutils::CloseFile(file);
    return points;
}

} // namespace

double SurfaceModelTools::CalcModelZ(double x, double y) {
    return Guarded("CalcModelZ", kErrCalcModelZ, [&]() -> double {
        TESSELLib::Variant answer{std::string(64, ' ')};
        const std::string query = vb::FormatFixed(x, 3) + "," + vb::FormatFixed(y, 3);
        if (Surface().GetTriangleInfo(App().strSurfaceFile, query, answer) != 1) return kNoLevel;
        const auto level = vb::ParseNumber(CsvField(answer.AsString().c_str(), 1));
        return level ? *level : 0.0;
    });
}

void SurfaceModelTools::AddContourAnno(const std::vector<double>& p1, const std::vector<double>& p2,
                                       bool create) {
    if (hosts_.addContourAnno) return hosts_.addContourAnno(p1, p2, create);
    if (create) {
        bool closed = false;
        Entities().CREATEpoly({p1, p2}, kLabelLineLayer, kByLayer, "", closed, "");
    }
    const double interval = ContourInterval();
    if (App().ProjectSettings.ModelSettings.iSurface == kAllModels || interval <= 0) return;
    const std::string& model = App().strSurfaceFile;
    if (Surface().GetXsect(model, PointText({p1[0], p1[1]}) + "," + PointText({p2[0], p2[1]})) != 1) return;
    const std::vector<SectionPoint> section = ReadSection(WithExtension(model, "rpt"));
    const double rotation = std::atan2(p2[1] - p1[1], p2[0] - p1[0]);
    for (size_t i = 1; i < section.size(); ++i) {
        const SectionPoint &a = section[i - 1], &b = section[i];
        const double low = std::min(a.z, b.z), high = std::max(a.z, b.z);
        for (double level = std::ceil(low / interval) * interval; level <= high && high > low;
             level += interval) {
            const double t = (level - a.z) / (b.z - a.z);
            double height = kLabelHeight;
            std::string position = "E";
            Entities().CREATEtext({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), level},
                                  vb::FormatFixed(level, 2), height, rotation, position, "", kLabelLayer,
                                  kByLayer, "", false, "");
        }
    }
}

void SurfaceModelTools::doContourAnno() {
    Guarded("doContourAnno", kErrDoContourAnno, [&] {
        std::vector<double> a, b;
        int lines = 0;
        for (; Input().getLine(a, b, "Select Line To Annotate", kRubberLine, false); ++lines)
            AddContourAnno(a, b, true);
        if (lines == 0) RefuseNothingGiven("No line was picked to annotate; no contour labelled");
    });
}

int SurfaceModelTools::RelabelContours() {
    return Guarded("redoContourAnno", kErrRedoContourAnno, [&] {
        Entities().Layers().EraseLayer(kLabelLayer);
        CADDocument* document = Entities().GetVD();
        cadengine::Document* engine = document ? document->Engine() : nullptr;
        if (!engine) return 0;
        std::vector<std::pair<std::vector<double>, std::vector<double>>> lines;
        for (const auto& entity : engine->Model().entities) {
            const auto* poly = entity ? cadengine::As<cadengine::PolylineEntity>(entity.get()) : nullptr;
            if (!poly || poly->vertices.size() < 2 || !vb::EqualsNoCase(poly->layer, kLabelLineLayer))
                continue;
            const auto& v0 = poly->vertices[0].point;
            const auto& v1 = poly->vertices[1].point;
            lines.push_back({{v0.x, v0.y, v0.z}, {v1.x, v1.y, v1.z}});
        }
        for (const auto& [a, b] : lines) AddContourAnno(a, b, false);
        return static_cast<int>(lines.size());
    });
}

void SurfaceModelTools::GetTadpolePoints() {
    Guarded("GetTadpolePoints", kErrGetTadpolePoints, [&] {
        if (!HasData(App().strSurfaceFile))
            RefuseInput("There is no surface model yet: triangulate first (tri)", kInputRefused, "tadpole");
        // Without its symbol a tadpole cannot be drawn: said before a pick is
        // asked or the model is read. The user's own drawing of it is taken
        // first, else the one the program ships.
        const std::string folder = App().UserSettings.strSymbolsFolder;
        const std::string symbol = drawing::ShippedSymbol(kTadpoleSymbol);
        const std::string file = symbol.find('/') == std::string::npos
                                     ? Qivutils::ResolveFileName(folder + "/" + symbol + ".VDF")
                                     : symbol;
        if (!Entities().LoadSymbol(file, false))
            RefuseInput(std::string("The symbol ") + kTadpoleSymbol + " is not installed (no " +
                            kTadpoleSymbol + ".VDF in the symbols folder " + folder + "); no tadpole placed",
                        kInputRefused, "tadpole");
        std::vector<double> a, b;
        int placed = 0;
        while (Input().getLine(a, b, "Select Tadpole Line", kRubberLine, false)) {
            Feedback(PointText(a) + " to " + PointText(b));
            const double za = CalcModelZ(a[0], a[1]), zb = CalcModelZ(b[0], b[1]);
            if (!(za > -9999) || !(zb > -9999)) {
                Feedback("\a");
                continue;
            }
            std::vector<double> mid{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, 0};
            const double d = std::hypot(b[0] - a[0], b[1] - a[1]);
            double bearing = std::atan2(b[0] - a[0], b[1] - a[1]);
            if (bearing < 0) bearing += 2 * std::numbers::pi;
            // The symbol points from the lower end to the higher one.
            if (za > zb) bearing = std::fmod(bearing + std::numbers::pi, 2 * std::numbers::pi);
            mid[2] = CalcModelZ(mid[0], mid[1]);
            if (!Entities().CREATEsymbol(mid, kTadpoleSymbol, d, bearing, d, kTadpoleLayer, 0, false).empty())
                ++placed;
        }
        if (placed == 0) RefuseNothingGiven("No tadpole line on the model was picked; no tadpole placed");
    });
}

void SurfaceModelTools::ToggleXBLS() {
    bool* ticked = hosts_.toolTick ? hosts_.toolTick("xbls") : nullptr;
    if (!ticked) return;
    *ticked = !*ticked;
    CADDocument* document = Entities().GetVD();
    for (const char* layer : {"$DTM-Crossing Breaklines", "$DTM-Duplicate Points"}) {
        if (!document || !document->HasLayer(layer)) continue;
        std::string visible = *ticked ? "T" : "F";
        Entities().Layers().setLayer("VIS", layer, visible);
    }
    Redraw();
}

void SurfaceModelTools::ToggleContourAnno() {
    bool& shown = App().ProjectSettings.ModelSettings.bContAnno;
    shown = !shown;
    for (const char* tool : {"toolcontanno", "contanno"})
        if (bool* ticked = hosts_.toolTick ? hosts_.toolTick(tool) : nullptr) *ticked = shown;
    if (hosts_.toolsChanged) hosts_.toolsChanged();
    Feedback(std::string("Contour annotation ") + (shown ? "on" : "off"));
    Redraw();
}

} // namespace vn::surface
