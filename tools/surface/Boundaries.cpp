// Boundaries and the second surface "SURFACE2": the main model's outline, a
// surface spanning a closed polyline at its vertex levels (everything outside
// the polygon hidden), or a linked project's model.
#include "ProjectModel.h"
#include "SurfaceModelTools.h"

#include "ModelTriangles.h"
#include "SurfaceErrors.h"
#include "SurfaceFiles.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/ProjectArchive.h"
#include "core/QivFiles.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/hosts/CADctrl.h"
#include "tessel/Tessel.h"

#include <algorithm>

namespace vn::surface {

namespace {

constexpr const char* kPolygonDumpTitle = "VN5 Secondary Surface Dump";
constexpr int32_t kSilentTriangulation = 2;
constexpr int kSecondSurface = 2;
constexpr std::int64_t kEmptyDump = 32; // a title line and no point

bool InsidePolygon(const std::vector<std::vector<double>>& polygon, double x, double y) {
    bool inside = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const double xi = polygon[i][0], yi = polygon[i][1], xj = polygon[j][0], yj = polygon[j][1];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
}

// Selects the model's triangles whose centre lies inside the polyline (the
// selection is cleared first); false when the polyline has no area.
bool SelectInsidePolygon(TESSELLib::_DTessel& surface, CADctrl& cad, const std::string& handle,
                         const std::string& model) {
    const std::vector<std::vector<double>> polygon = PolylineVertices(cad, handle);
    if (polygon.size() < 3) return false;
    surface.SelectTriangle(model, 3, "");
    for (const ModelTriangle& t : ReadModelTriangles(model)) {
        const ModelPoint c = t.Centroid();
        if (InsidePolygon(polygon, c.x, c.y))
            surface.SelectTriangle(model, 1, vb::FormatFixed(c.x, 3) + "," + vb::FormatFixed(c.y, 3));
    }
    return true;
}

} // namespace

void SurfaceModelTools::ExtractBoundary() {
    Guarded("ExtractBoundary", kErrExtractBoundary, [&] {
        if (hosts_.featureRows && hosts_.featureRows() <= 2)
            RefuseNothingGiven("The survey has no features to bound; no boundary made");
        EnsureMainModel();
        const std::string target = Qivutils::GetFolder(App().strSurfaceFile) + "/Surface2.SRT";
        Surface().ExtractBoundary(App().strSurfaceFile, target, 0);
        RememberSecondSurface("Boundary");
        TESSELLib::Variant silent(kSilentTriangulation);
        Surface().BatchTriangulate(target, silent);
        Model().iSurface = kSecondSurface;
        Redraw();
    });
}

void SurfaceModelTools::ExtractBoundaryFromPolygon() {
    Guarded("ExtractBoundaryFromPolygon", kErrExtractBoundary, [&] {
        if (Cad().Selection().GetSelectionInfo("TYPE") != "VDPOLYLINE") RefuseInput("No PolyLine Selected");
        const std::string handle = Cad().Selection().GetSelectionInfo("HANDLE");
        if (handle.empty()) RefuseInput("No PolyLine Selected");
        const std::string dump =
            CreateBoundaryFromHandle(handle, Cad().Selection().GetSelectionInfo("LAYER"));
        if (dump.empty()) RefuseNothingGiven("The polyline has no vertices to bound; no boundary made");
        MakePolygonSurface(handle, dump, "Polygon(" + handle + ")");
    });
}

void SurfaceModelTools::MakePolygonSurface(const std::string& handle, const std::string& dump,
                                           const std::string& source) {
    TESSELLib::Variant silent(kSilentTriangulation);
    Surface().BatchTriangulate(dump, silent);
    ExcludeOutsidePoly(handle, kSecondSurface, dump);
    RememberSecondSurface(source);
    Model().iSurface = kSecondSurface;
    Redraw();
}

namespace {

constexpr const char* kBoundaryLayer = "0";

// The user's closed polygon, point by point; fewer than three points is none.
std::vector<std::vector<double>> PickPolygon(CADctrl& cad) {
    std::vector<std::vector<double>> points;
    CADUtility* input = cad.GetVDUtility();
    std::vector<double> p;
    if (!input || !input->GetPoint("Select First Point of Polygon", p)) return {};
    points.push_back(p);
    while (input->GetPointFrom(points.back(), "Select Next Point (Right Click to Close)", p))
        points.push_back(p);
    if (points.size() < 3) return {};
    return points; // closed by the polyline's flag
}

} // namespace

void SurfaceModelTools::DrawBoundary(int mode) {
    Guarded("DrawBoundary", kErrDrawBoundary, [&] {
        std::string level = "0";
        if (mode == 1) {
            std::string reply = Ask("Confirm New Polygon Level", level, true);
            if (reply.empty()) RefuseNothingGiven("No polygon level was given; no boundary made");
            level = reply;
        }
        std::vector<std::vector<double>> points = PickPolygon(Cad());
        if (points.empty())
            RefuseNothingGiven("Fewer than three polygon points were picked; no boundary made");
        for (std::vector<double>& p : points) {
            p.resize(3);
            // Mode 2: each vertex takes the main model's level; off the model
            // there is none, and a made-up one would make a surface the model
            // never had: the polygon is refused, nothing drawn.
            const double z = mode == 2 ? CalcModelZ(p[0], p[1]) : vb::Val(level);
            if (!(z > -9999))
                RefuseInput("The polygon's vertex " + vb::FormatFixed(p[0], 3) + "," +
                                vb::FormatFixed(p[1], 3) +
                                " lies off the surface model, which gives no level there; nothing was drawn",
                            kErrDrawBoundary, "drawbnd2");
            p[2] = z;
        }
        bool closed = true;
        const std::string handle = Cad().CREATEpoly(points, kBoundaryLayer, 256, "", closed, "");
        const std::string dump =
            handle.empty() ? std::string() : CreateBoundaryFromHandle(handle, kBoundaryLayer);
        if (dump.empty()) RefuseNothingGiven("The polygon gave no boundary; no boundary made");
        MakePolygonSurface(handle, dump, "FreeHand");
    });
}

std::string SurfaceModelTools::CreateBoundaryFromHandle(const std::string& handle, const std::string& code) {
    return Guarded("CreateBoundaryFromHandle", kErrCreateBoundaryFromHandle, [&]() -> std::string {
        const std::vector<std::vector<double>> vertices = PolylineVertices(Cad(), handle);
        const std::string path = WorkFile("SURFACE2.SRT");
        const int file = Qivutils::OpenFile(path, Qivutils::Output, true);
        if (file < 0) return {};
        Qivutils::WriteLine(file, kPolygonDumpTitle);
        int n = 0;
        for (const std::vector<double>& v : vertices) {
            const double z = v.size() > 2 ? v[2] : 0.0;
            Qivutils::WriteLine(file, "\"" + code + "\"," + vb::FormatFixed(v[0], 3) + "," +
                                          vb::FormatFixed(v[1], 3) + "," + vb::FormatFixed(z, 3) + "," +
                                          std::to_string(++n) + ",S,0,1");
        }
        Qivutils::CloseFile(file);
        return Qivutils::GetFileLen(path) > kEmptyDump ? path : std::string();
    });
}

void SurfaceModelTools::ExcludeOutsidePoly(const std::string& handle, int surface, const std::string& model) {
    Guarded("ExcludeOutsidePoly", kErrExcludeOutsidePoly, [&] {
        Model().iSurface = static_cast<std::int16_t>(surface);
        const std::string tri = WithExtension(model, "TRI");
        if (!SelectInsidePolygon(Surface(), Cad(), handle, tri)) return;
        Surface().SelectTriangle(tri, 4, "");
        Surface().SetTriangleProperty(tri, 1, -1, "");
    });
}

void SurfaceModelTools::SelectPolygonLoop() {
    std::vector<double> p;
    CADUtility* input = Cad().GetVDUtility();
    int selected = 0;
    while (input && input->GetPoint("Select Polygon", p)) {
        Cad().Selection().doSelect("CLR", "");
        if (Cad().Selection().cadSelect(p, "VDPOLYLINE") < 1) continue;
        if (SelectInsidePolygon(Surface(), Cad(), Cad().Selection().GetSelectionInfo("HANDLE"),
                                App().strSurfaceFile)) {
            ++selected;
            Redraw();
        }
    }
    if (selected == 0) RefuseNothingGiven("No closed string was picked; no triangle selected");
}

std::string SurfaceModelTools::ExtractDTMFiles(const std::string& archive) {
    return Guarded("ExtractDTMFiles", kErrExtractDTMFiles, [&]() -> std::string {
        const std::string tri = VN5::ExtractLinkedFile(archive, "SURFACE1.TRI", true);
        if (tri.empty()) return {};
        for (const char* member : {"SURFACE1.FRA", "SURFACE1.FTR", "SURFACE1.BXY"})
            VN5::ExtractLinkedFile(archive, member, true);
        return tri;
    });
}

void SurfaceModelTools::ExtractBoundaryLinkedFile() {
    Guarded("ExtractBoundaryLinkedFile", kErrExtractBoundary, [&] {
        const std::string project = hosts_.selectLinkedProject ? hosts_.selectLinkedProject() : std::string();
        if (project.empty()) RefuseNothingGiven("No linked project was chosen; no boundary made");
        const std::string model = ExtractDTMFiles(project);
        if (!HasData(model)) RefuseInput("Project Not Modelled! " + project + "; no boundary made");
        for (const char* extension : {"TRI", "FRA", "BXY", "FTR"})
            Qivutils::CopyFiles(WithExtension(model, extension),
                                WorkFile(std::string("SURFACE2.") + extension));
        RememberSecondSurface(Qivutils::GetFileName(model));
        VN5::ShowMessage("2nd Surface Created from " + Model().strBoundary);
        Model().iSurface = kSecondSurface;
        Redraw();
    });
}

} // namespace vn::surface
