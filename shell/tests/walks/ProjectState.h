#pragma once
// The project of a started program read into plain records for the walks'
// check: the survey's points (from the feature tree and the raw grid), the
// surface model in use (its point and triangle files), the drawing's
// entities and the depends table. Reading changes nothing.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vn::test {
class StartedProgram;
}

namespace vn::walks {

// A plan position and level to the millimetre, the key of every identity.
struct Place {
    long long x = 0, y = 0, z = 0;
    auto operator<=>(const Place&) const = default;
    std::string Text() const;
};
Place PlaceOf(double x, double y, double z);
// The same place without its level.
inline std::pair<long long, long long> PlanOf(const Place& place) {
    return {place.x, place.y};
}

// A point of the feature tree with its shot.
struct SurveyPoint {
    std::string id, feature, code;
    std::string xyzText;        // the raw row's coordinate cell as it stands
    double x = 0, y = 0, z = 0; // read from it
    bool hasLevel = true;       // false: the level is empty or -999
    int featureRow = 0, rawRow = 0;
    std::string handle;        // the drawing entity of the point
    std::string stringHandle;  // the string's polyline ("" for a point feature)
    int stringRow = 0;         // the feature row of its string
    bool pointFeature = false; // a point of a "P" string
    int model = 0;             // 0 out of the surface, 1 in, 2 breakline
    bool live = false;         // neither erased nor deleted
    bool station = false;      // a set-up or control row's point
    std::string setup;         // the point of the set-up it was observed from ("" above the first)
    std::string observed;      // its raw row's target height and readings, "6|7|8|9"
    bool handPlaced = false;   // placed by hand: it keeps its place whatever its observations give
    int modelNumber = -1;      // the number the surface model knows it by (-1: the model does not hold it)
    Place place() const { return PlaceOf(x, y, z); }
};

// The surface model as its files hold it.
struct SurfaceModel {
    std::string file; // the model's triangle file; empty when none
    bool exists = false;
    std::vector<Place> points;               // every point record, in order (the frame's apart)
    std::map<int, Place> records;            // the place of each point number the model holds
    std::set<Place> vertices;                // the points of the triangles in use
    std::set<std::vector<Place>> shownFaces; // those not hidden
    std::set<std::pair<Place, Place>> edges; // of the triangles in use, the lesser place first
    std::string report;                      // its report file as it stands
};

// The volume of the shown triangles to a datum, as a volume report gives it.
struct ModelVolume {
    double planArea = 0, above = 0, below = 0;
};
ModelVolume VolumeOf(const SurfaceModel& model, double datum);

// One drawing entity as the check reads it.
struct DrawnEntity {
    std::string handle, kind, layer, text; // text: a text's string or an insert's block
    std::vector<Place> places;             // its point, insertion, start and end, or vertices
};

struct ProjectState {
    std::vector<SurveyPoint> points;
    SurfaceModel surface; // the project's own surface model (made from the survey)
    // The models the display draws as triangles, which a DXF export writes as
    // faces: the project's, the second surface or the difference model; with all
    // shown the first two, the difference model being hatched over them (its
    // levels are thicknesses, not levels of the site: no export writes them).
    std::vector<std::string> shownModels;
    bool trianglesShown = false; // the display shows the triangles (and a DXF export writes them)
    bool in3D = false;           // the view is in a 3D render mode (wire, shaded)
    std::map<std::string, DrawnEntity> entities; // by handle
    // The depends table: a point's entity, an entity drawn for it, and the
    // kind of that entity (",SYM,GS,LINE1,").
    struct Dependency {
        std::string point, entity, kind;
    };
    std::vector<Dependency> depends;
    // The selection the program holds (the raw grid's selected rows: the
    // shots the exports read) and the current layer new entities take.
    std::set<int> selected;
    std::string currentLayer;
};

ProjectState ReadProject(vn::test::StartedProgram& program);
// The surface model of a triangle file (any file of its set).
SurfaceModel ReadSurfaceModel(const std::string& file);

// What identifies a project for a comparison with a straight run: the points
// (id, feature, place, erased or live), their surface-model marks, the
// surface model's vertices and the drawing's entities (kind, layer, text,
// places), each a sorted list of texts.
struct Identities {
    std::vector<std::string> points, marks, vertices, entities;
    std::string currentLayer; // compared only where an undo or redo gives it back
    bool operator==(const Identities&) const = default;
};
Identities IdentitiesOf(const ProjectState& state);
// The layers going into 3D captures the surface display on ("$DTM-ON",
// "$DTM-OFF", "$DTM-CONTOUR-MAJ", "$DTM-CONTOUR-MIN"): a view of the surface,
// no part of the drawing, taken out of the comparisons of a state in 3D.
bool IsSurfaceCaptureLayer(const std::string& layer);
void LeaveOutSurfaceCapture(Identities& identities);
// What differs, a few of each kind named; empty when nothing does.
std::vector<std::string> Differences(const Identities& got, const Identities& wanted,
                                     const std::string& gotName, const std::string& wantedName);

} // namespace vn::walks
