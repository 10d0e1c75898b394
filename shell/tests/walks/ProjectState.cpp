/*
 * Reads a running program's survey grids, surface-model files and drawing into plain records, and
 * reduces those to sorted texts by which two runs can be compared. ReadProject gathers the
 * ProjectState; IdentitiesOf turns it into Identities, LeaveOutSurfaceCapture can thin them, and
 * Differences tells what one side has and the other lacks. Positions from all three sources pass
 * through PlaceOf, so they meet as whole millimetres and compare exactly. The model comes from its
 * files, found through the application's global path, so it shows what was last written to disk.
 */
#include "ProjectState.h"

#include "cad/CADcontrol.h"
#include "cad/SurfaceDisplay.h"
#include "core/AppGlobals.h"
#include "core/QivPoints.h"
#include "core/VbNumber.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/Entities.h"
#include "platform/cadengine/ViewTransform.h"
#include "shell/ClickModes.h"
#include "shell/CompositionRoot.h"
#include "shell/tests/ShellFixture.h"
#include "shell/ui/VN51Program.h"
#include "survey/FieldOrder.h"
#include "survey/ModelPointNumbers.h"
#include "survey/ShotCoordinates.h"
#include "survey/frmGrids.h"
#include "tessel/ModelRecords.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace vn::walks {

namespace {

namespace fs = std::filesystem;

// A level this far below the datum or lower is no level: the program's mark
// for a shot without one is -999.
constexpr double kNoLevel = -998.5;

// A file of the model's set: the same name with another extension, found in
// any letter case.
std::string SetFile(const std::string& model, const std::string& extension) {
    const fs::path path = fs::path(model).replace_extension(extension);
    if (fs::exists(path)) return path.string();
    // With an error code passed, a folder that cannot be opened gives an empty listing instead of
    // an exception, and the plain path is returned. Callers then meet a file that does not exist,
    // which they read as no records or no model.
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(path.parent_path(), error)) {
        std::string a = entry.path().filename().string(), b = path.filename().string();
        if (a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                return std::toupper(static_cast<unsigned char>(x)) ==
                       std::toupper(static_cast<unsigned char>(y));
            }))
            return entry.path().string();
    }
    return path.string();
}

// Copies the file's bytes straight into each record, so Record must have exactly the layout of the
// file. A missing file gives an empty list, and a part record at the end fails the read and is
// dropped.
template <class Record> std::vector<Record> ReadRecords(const std::string& path) {
    std::vector<Record> records;
    std::ifstream in(path, std::ios::binary);
    Record record;
    while (in.read(reinterpret_cast<char*>(&record), sizeof record)) records.push_back(record);
    return records;
}

// The font of a row's first column carries its state: ReadPoints takes an italic row as not live.
bool Italic(const OrlithGrid& grid, int row) {
    return grid.Cell(vn::grid::CellSetting::FontItalic, row, 0).AsBoolean();
}

// Counts fields from 0: for "a,b,c" and index 2 the start moves from 0 to 2 to 4 and "c" is
// returned. Too few fields give an empty text, the same as a field that is there but empty.
std::string Field(const std::string& csv, int index) {
    std::size_t start = 0;
    for (int i = 0; i < index; ++i) {
        start = csv.find(',', start);
        if (start == std::string::npos) return {};
        ++start;
    }
    const std::size_t end = csv.find(',', start);
    return csv.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The point of the set-up above each raw row ("" above the first).
std::vector<std::string> SetupsOfRows(const OrlithGrid& raw) {
    const int id = raw.Columns().Index("5");
    // Indexed by the raw row number itself, so the header row has an entry too, which stays empty.
    std::vector<std::string> setups(static_cast<std::size_t>(raw.Rows()));
    std::string setup;
    for (int row = 1; row < raw.Rows(); ++row) {
        // A SETUP row takes its own point as its set-up, since the name changes before the row is
        // stored.
        if (raw.TextMatrix(row, 0) == "SETUP") setup = id > 0 ? raw.TextMatrix(row, id) : "";
        setups[static_cast<std::size_t>(row)] = setup;
    }
    return setups;
}

// Walks the feature tree once from top to bottom. A level 2 row opens a string, and the level 3
// rows below it are its points, which take the string's name, handle and row from the variables
// kept across the loop. The order of the rows therefore matters.
std::vector<SurveyPoint> ReadPoints(frmGrids& grids) {
    OrlithGrid& feat = grids.gridFeat;
    OrlithGrid& raw = grids.gridRAW;
    const int xyzCol = raw.Columns().Index("373839"), codeCol = raw.Columns().Index("4");
    const std::vector<std::string> setups = SetupsOfRows(raw);
    const ShotCoordinator shots = grids.Shots();
    const ModelPointNumbers numbers = ModelPointNumbers::Read(vn::App().strSurfaceFile);
    auto cell = [&](int row, const char* key) {
        const int col = raw.Columns().Index(key);
        return col > 0 ? raw.TextMatrix(row, col) : std::string();
    };
    std::vector<SurveyPoint> points;
    std::string feature, stringHandle;
    bool pointFeature = false;
    int stringRow = 0;
    for (int row = feat.FixedRows(); row < feat.Rows(); ++row) {
        const int level = feat.RowOutlineLevel(row);
        if (level == 2) {
            feature = feat.TextMatrix(row, FieldOrder.FeatID);
            pointFeature = feat.TextMatrix(row, FieldOrder.FeatModel) == "P";
            stringHandle = pointFeature ? "" : feat.TextMatrix(row, FieldOrder.FeatHandle);
            stringRow = row;
        }
        if (level != 3) continue;
        SurveyPoint point;
        point.id = feat.TextMatrix(row, FieldOrder.FeatID);
        point.feature = feature;
        point.featureRow = row;
        point.handle = feat.TextMatrix(row, FieldOrder.FeatHandle);
        point.stringHandle = stringHandle;
        point.stringRow = stringRow;
        point.pointFeature = pointFeature;
        // This cell means something else on each level: on the string's row "P" marks a point
        // feature, on a point's row it is the number of its surface-model mark.
        point.model = static_cast<int>(vb::Val(feat.TextMatrix(row, FieldOrder.FeatModel)));
        point.rawRow = static_cast<int>(vb::Val(feat.TextMatrix(row, FieldOrder.FeatRaw)));
        // Guards every use of the raw row below, including the index into setups. A point that
        // fails it is still listed, but with the defaults: not live, no coordinate text, no set-up
        // and model number -1.
        const bool rawRowThere = point.rawRow > 0 && point.rawRow < raw.Rows();
        if (rawRowThere) {
            const std::string kind = raw.TextMatrix(point.rawRow, 0);
            point.station = !kind.empty();
            // Both grids have a say: an italic feature row is enough to make the point not live.
            // Beyond that a station needs an upright raw row, while a shot needs the raw grid to
            // count its row as a coordinate row.
            point.live = !Italic(feat, row) &&
                         (point.station ? !Italic(raw, point.rawRow) : grids.isRAWaXYZrow(point.rawRow));
            point.xyzText = xyzCol > 0 ? raw.TextMatrix(point.rawRow, xyzCol) : "";
            point.code = codeCol > 0 ? raw.TextMatrix(point.rawRow, codeCol) : "";
            point.setup = setups[static_cast<std::size_t>(point.rawRow)];
            point.observed = cell(point.rawRow, "6") + "|" + cell(point.rawRow, "7") + "|" +
                             cell(point.rawRow, "8") + "|" + cell(point.rawRow, "9");
            point.handPlaced = shots.IsHandPlaced(point.rawRow);
            if (!vn::App().strSurfaceFile.empty())
                point.modelNumber = numbers.NumberOf(feat.VSFlexgrid(), row);
        }
        const Qivutils::pt3d p = Qivutils::CSVToPt3D(point.xyzText);
        point.x = p.x;
        point.y = p.y;
        point.z = p.z;
        const std::string level3 = Field(point.xyzText, 2);
        // The text is tested as well as the number: "100,200," has an empty third field and so no
        // level, whatever number was parsed. A level of -999 fails the second test, while -998
        // passes.
        point.hasLevel = !level3.empty() && p.z > kNoLevel;
        points.push_back(std::move(point));
    }
    return points;
}

void AddPlace(DrawnEntity& drawn, const cadengine::Point3& p) {
    drawn.places.push_back(PlaceOf(p.x, p.y, p.z));
}

// An entity of a type not tested here keeps its handle, kind and layer but has no places, so its
// identity cannot show that it moved.
DrawnEntity ReadEntity(const cadengine::Entity& e) {
    DrawnEntity drawn;
    drawn.handle = e.HandleString();
    drawn.kind = e.TypeName();
    drawn.layer = e.layer;
    using namespace cadengine;
    if (const auto* point = As<PointEntity>(&e)) AddPlace(drawn, point->position);
    if (const auto* line = As<LineEntity>(&e)) {
        AddPlace(drawn, line->start);
        AddPlace(drawn, line->end);
    }
    if (const auto* polyline = As<PolylineEntity>(&e))
        for (const Vertex& v : polyline->vertices) AddPlace(drawn, v.point);
    if (const auto* text = As<TextEntity>(&e)) {
        AddPlace(drawn, text->insertion);
        drawn.text = text->text;
    }
    if (const auto* insert = As<InsertEntity>(&e)) {
        AddPlace(drawn, insert->insertion);
        // The block name stands in for the text, so inserts of different blocks at one place have
        // different identities.
        drawn.text = insert->blockName;
    }
    if (const auto* circle = As<CircleEntity>(&e)) AddPlace(drawn, circle->centre);
    if (const auto* face = As<Face3DEntity>(&e))
        for (const Point3& corner : face->corners) AddPlace(drawn, corner);
    return drawn;
}

std::string Joined(const std::vector<Place>& places) {
    std::string text;
    for (const Place& place : places) text += " " + place.Text();
    return text;
}

} // namespace

std::string Place::Text() const {
    char text[96];
    std::snprintf(text, sizeof text, "%.3f,%.3f,%.3f", x / 1000.0, y / 1000.0, z / 1000.0);
    return text;
}

Place PlaceOf(double x, double y, double z) {
    // Rounds to the nearest millimetre, so 12.3456 becomes 12346. Infinite and not-a-number values
    // become 0, because llround has no defined result for them.
    auto mm = [](double v) { return std::isfinite(v) ? std::llround(v * 1000.0) : 0LL; };
    return {mm(x), mm(y), mm(z)};
}

SurfaceModel ReadSurfaceModel(const std::string& file) {
    SurfaceModel model;
    model.file = file;
    if (file.empty()) return model;
    const std::string tri = SetFile(file, ".TRI");
    // The triangle file decides whether there is a model: when it is missing or empty, only the
    // file name is filled in and the other files are not read.
    model.exists = fs::exists(tri) && fs::file_size(tri) > 0;
    if (!model.exists) return model;
    const auto points = ReadRecords<TESSELLib::PointRecord>(SetFile(file, ".BXY"));
    const auto frame = ReadRecords<TESSELLib::PointRecord>(SetFile(file, ".FRA"));
    const auto triangles = ReadRecords<TESSELLib::TriangleRecord>(tri);
    for (const auto& p : points) {
        model.points.push_back(PlaceOf(p.x, p.y, p.z));
        // A point number that occurs twice keeps its first place here, while points keeps every
        // record, because triangles refer to points by position in the file.
        model.records.emplace(p.pt, model.points.back());
    }
    const auto npts = static_cast<std::int32_t>(points.size());
    // Triangle corners number the points from 1, so corner 1 is points[0]. Frame points count
    // downwards from kFirstFramePent: that number is the first frame record, one less is the
    // second. The subtraction is done in 64 bits so that it cannot overflow, and a number that
    // fits neither range gives no place.
    auto placeOf = [&](std::int32_t pent) -> std::optional<Place> {
        if (pent >= 1 && pent <= npts) return model.points[static_cast<std::size_t>(pent - 1)];
        const std::int64_t index = TESSELLib::kFirstFramePent - static_cast<std::int64_t>(pent);
        if (pent > npts && index >= 0 && index < static_cast<std::int64_t>(frame.size())) {
            const auto& f = frame[static_cast<std::size_t>(index)];
            return PlaceOf(f.x, f.y, f.z);
        }
        return std::nullopt;
    };
    for (const auto& t : triangles) {
        // A freed record is no longer part of the surface, so it must add no vertices, edges or
        // faces.
        if (t.Has(TESSELLib::kFreed)) continue;
        std::vector<Place> corners;
        for (std::int32_t pent : {t.pent1, t.pent2, t.pent3}) {
            // Only survey points count as vertices. Frame corners are left out here but still take
            // part in the edges and faces below.
            if (pent >= 1 && pent <= npts)
                model.vertices.insert(model.points[static_cast<std::size_t>(pent - 1)]);
            if (auto place = placeOf(pent)) corners.push_back(*place);
        }
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const Place& a = corners[i];
            const Place& b = corners[(i + 1) % corners.size()];
            // Putting the lesser place first makes an edge shared by two triangles, which may run
            // along it in opposite directions, a single entry in the set.
            model.edges.insert(a < b ? std::pair{a, b} : std::pair{b, a});
        }
        // Sorted so that a face is the same key whichever corner its record begins with. A
        // triangle flagged kFlax has already given its vertices and edges and is kept out of the
        // shown faces only.
        std::sort(corners.begin(), corners.end());
        if (!t.Has(TESSELLib::kFlax)) model.shownFaces.insert(corners);
    }
    if (const std::string report = SetFile(file, ".RPT"); fs::exists(report)) {
        std::ifstream in(report, std::ios::binary);
        model.report.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return model;
}

ModelVolume VolumeOf(const SurfaceModel& model, double datum) {
    ModelVolume volume;
    for (const std::vector<Place>& face : model.shownFaces) {
        // A face has fewer corners when one of them could not be placed, and then it has no area
        // to count.
        if (face.size() != 3) continue;
        auto at = [](long long mm) { return mm / 1000.0; };
        // Half the cross product of two sides in plan. The absolute value is needed because
        // sorting the corners lost the direction they ran in.
        const double area = std::abs((at(face[1].x) - at(face[0].x)) * (at(face[2].y) - at(face[0].y)) -
                                     (at(face[2].x) - at(face[0].x)) * (at(face[1].y) - at(face[0].y))) /
                            2.0;
        double h[3] = {at(face[0].z) - datum, at(face[1].z) - datum, at(face[2].z) - datum};
        std::sort(h, h + 3);
        // Plan area times mean height, signed: the part above the datum less the part below.
        const double total = area * (h[0] + h[1] + h[2]) / 3.0;
        // Each triangle split at the datum exactly: the surface is a plane over it.
        double above = total;
        // With the heights sorted, the signs pick the case. For area 6 and heights -1, 1, 2 the
        // total is 4; the corner below gives 6 * -1 / (3 * 2 * 3) = -1/3, so above is 4 1/3. For
        // -2, -1, 1 only the top corner stands out, and above is 6 * 1 / (3 * 2 * 3) = 1/3. In
        // both cases the divisors are above zero, as the heights lie on either side of the datum.
        if (h[2] <= 0)
            above = 0;
        else if (h[0] < 0)
            above = h[1] > 0 ? total - area * h[0] * h[0] * h[0] / (3.0 * (h[1] - h[0]) * (h[2] - h[0]))
                             : area * h[2] * h[2] * h[2] / (3.0 * (h[2] - h[1]) * (h[2] - h[0]));
        volume.planArea += area;
        volume.above += above;
        // Gives below as a positive amount: in the first example 4 1/3 - 4 = 1/3.
        volume.below += above - total;
    }
    return volume;
}

ProjectState ReadProject(vn::test::StartedProgram& program) {
    ProjectState state;
    frmGrids& grids = program.program->Grids();
    state.points = ReadPoints(grids);
    state.surface = ReadSurfaceModel(vn::App().strSurfaceFile);
    const vn::ModelSettings& shown = vn::App().ProjectSettings.ModelSettings;
    state.trianglesShown = shown.bTRI;
    state.in3D = program.program->CAD().Drawing().settings.renderMode != cadengine::kRenderWire2D;
    const std::string folder = fs::path(shown.strModelFile).parent_path().string();
    // The value -1 passes this test and the next, so it lists the project's model and the second
    // surface; 3 lists the difference model alone.
    if (shown.iSurface == 0 || shown.iSurface == 1 || shown.iSurface == -1)
        state.shownModels.push_back(shown.strModelFile);
    if (shown.iSurface == 2 || shown.iSurface == -1) state.shownModels.push_back(folder + "/SURFACE2.TRI");
    if (shown.iSurface == 3) state.shownModels.push_back(folder + "/SURFACEISO.TRI");
    for (const auto& e : program.program->CAD().Drawing().Model().entities) {
        DrawnEntity drawn = ReadEntity(*e);
        // The pair builds its key before its value, so the handle is copied before the entity is
        // moved from.
        state.entities.emplace(drawn.handle, std::move(drawn));
    }
    const OrlithGrid& depends = grids.gridDepends;
    for (int row = 0; row < depends.Rows(); ++row)
        if (!depends.TextMatrix(row, 0).empty())
            state.depends.push_back(
                {depends.TextMatrix(row, 0), depends.TextMatrix(row, 1), depends.TextMatrix(row, 2)});
    // Row 0 is the heading and never a shot.
    for (int row : grids.gridRAW.VSFlexgrid().Selection().SelectedRowList())
        if (row >= 1) state.selected.insert(row);
    state.currentLayer = program.program->Root().Clicks().State.CurrentLayer;
    return state;
}

// Handles and row numbers are left out, so two runs that made the same things in another order
// have equal identities.
Identities IdentitiesOf(const ProjectState& state) {
    Identities identities;
    for (const SurveyPoint& point : state.points) {
        // A point that is not live stays in the list under a prefix, so erasing a point and never
        // having had it remain different.
        identities.points.push_back((point.live ? "" : "erased ") + point.id + " " + point.feature + " " +
                                    point.place().Text() + (point.hasLevel ? "" : " no level"));
        identities.marks.push_back(point.id + " " + point.feature + " model " + std::to_string(point.model));
    }
    for (const Place& vertex : state.surface.vertices) identities.vertices.push_back(vertex.Text());
    for (const auto& [handle, entity] : state.entities)
        identities.entities.push_back(entity.kind + " " + entity.layer +
                                      (entity.text.empty() ? "" : " \"" + entity.text + "\"") +
                                      Joined(entity.places));
    // Differences needs sorted lists, and sorting also lets the plain equality of Identities
    // ignore the order of making. Repeated texts are kept, so two equal entities on one spot still
    // count as two.
    for (auto* list : {&identities.points, &identities.marks, &identities.vertices, &identities.entities})
        std::sort(list->begin(), list->end());
    identities.currentLayer = state.currentLayer;
    return identities;
}

bool IsSurfaceCaptureLayer(const std::string& layer) {
    return layer == cad::kLayerDtmOn || layer == cad::kLayerDtmOff || layer == cad::kLayerContourMajor ||
           layer == cad::kLayerContourMinor;
}

void LeaveOutSurfaceCapture(Identities& identities) {
    // An entity's identity is its kind, then its layer.
    std::erase_if(identities.entities, [](const std::string& entity) {
        // The layer runs from the first space to the next. If no second space follows, the length
        // comes out huge and substr stops at the end of the text. Erasing keeps the remaining
        // order, so the list stays sorted.
        const std::size_t layer = entity.find(' ') + 1;
        return IsSurfaceCaptureLayer(entity.substr(layer, entity.find(' ', layer) - layer));
    });
}

// Both sides must hold sorted lists, as IdentitiesOf leaves them. Repeats are counted: a text
// three times in got and once in wanted is reported as two only in got.
std::vector<std::string> Differences(const Identities& got, const Identities& wanted,
                                     const std::string& gotName, const std::string& wantedName) {
    std::vector<std::string> found;
    auto compare = [&](const char* what, const std::vector<std::string>& a,
                       const std::vector<std::string>& b) {
        std::vector<std::string> onlyA, onlyB;
        std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(onlyA));
        std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(onlyB));
        auto named = [](const std::vector<std::string>& list) {
            std::string text;
            // Names at most four, while the count in the message is the full one: six extra points
            // read as 6, four names and "; ...".
            for (std::size_t i = 0; i < list.size() && i < 4; ++i) text += (i ? "; " : "") + list[i];
            return text + (list.size() > 4 ? "; ..." : "");
        };
        if (!onlyA.empty())
            found.push_back(std::string(what) + ": " + std::to_string(onlyA.size()) + " only " + gotName +
                            ": " + named(onlyA));
        if (!onlyB.empty())
            found.push_back(std::string(what) + ": " + std::to_string(onlyB.size()) + " only " + wantedName +
                            ": " + named(onlyB));
    };
    compare("points", got.points, wanted.points);
    compare("surface-model marks", got.marks, wanted.marks);
    compare("surface vertices", got.vertices, wanted.vertices);
    compare("drawing entities", got.entities, wanted.entities);
    // The current layer is compared here without condition, so a caller that does not care about
    // it must make both sides equal first.
    if (got.currentLayer != wanted.currentLayer)
        found.push_back("current layer: " + got.currentLayer + " " + gotName + ", " + wanted.currentLayer +
                        " " + wantedName);
    return found;
}

} // namespace vn::walks
