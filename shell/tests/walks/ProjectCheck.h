#pragma once
// The project check of the walks: whether a project is consistent, usable
// after any command on any project. Each problem found is one line naming the
// part (surface, drawing, depends, export) and the point or entity concerned.
//
// - The surface: every vertex of the project's surface model is a live shot
//   flagged for the model, with a level, at its current place (no erased shot,
//   none taken out of the model, none without a level, none at an old place);
//   a live modelled shot the model holds a point record of is a vertex (or
//   shares its place with one). A shot placed since the model was made may be
//   missing: the only difference allowed from a full triangulation. Every
//   point the model holds (a station and a shot out of the model included,
//   which its summary's extents count) stands at its point's place. Every
//   breakline segment between live shots of the model is an edge of it, or
//   its report names the crossing on it. Its volume to a datum is that of its
//   own triangles (the walks' last step), and a 3D view draws its triangles.
// - The drawing: every live point with a feature is drawn by its entity at
//   its place on its feature's layer, a string's point is a vertex of its string's polyline, a point
//   of a feature drawn with a symbol has its symbol there; no survey point is
//   drawn for a point that is erased or gone; the depends table names only
//   entities that exist, for live points.
// - The exports (coordinates, setting-out, GENIO; the drawing's DXF when
//   asked): a point written is a live point at its place, its level written as
//   missing when it has none (never -999 or 0; the drawing keeps the survey's
//   mark, and its DXF, which has no missing level, writes such a point flat);
//   every live point is written unless the user's own selection (two points
//   or more) says otherwise, and then exactly its live points; the DXF
//   holds every shown triangle of the models shown.
#include "ProjectState.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace vn::test {
class StartedProgram;
}

namespace vn::walks {

// What the check learns of the starting project: the features whose points
// are drawn with a symbol, and the layer each feature's points are drawn on.
struct Expectations {
    std::set<std::string> symbolFeatures;
    std::map<std::string, std::string> featureLayers;
};
Expectations ExpectationsOf(const ProjectState& start);

struct CheckScope {
    // The user's own selection in force, by shot (raw row; the one before the
    // last undone command after an undo): the exports write it, or every live
    // point when it holds fewer than two.
    std::set<int> selection;
    bool drawingExport = false; // also the DXF export (it empties the undo list: at the end of a walk)
    std::string folder;         // where the exports are written
    std::set<std::string>
        unchecked; // parts left out: "drawing", "symbols", "genio", "triangles" (of the DXF)
};

// The problems of the survey, its surface and its drawing.
std::vector<std::string> CheckState(const ProjectState& state, const Expectations& expected,
                                    const std::set<std::string>& unchecked = {});
// The problems of a coordinate file ("id,x,y,z,...") an export wrote of the
// state; with wholeSurvey every live point must be in it.
std::vector<std::string> CheckCoordinateFile(const std::string& exportName, const std::string& path,
                                             const ProjectState& state, bool wholeSurvey);
// The same, the file written with the user's selection in force: every live
// point, or the selection's live points alone when it holds two or more.
std::vector<std::string> CheckSelectedExport(const std::string& exportName, const std::string& path,
                                             const ProjectState& state,
                                             const std::set<std::string>& selection);
// The problems of the drawing's DXF: a point at the level -999 or a label
// "-999.000"; with triangles, its faces against the shown triangles of the
// models shown (none missing, none of no triangle).
std::vector<std::string> CheckDxfFile(const std::string& path, const ProjectState& state, bool triangles);
// The surface a 3D view shows: every shown triangle of the model drawn as an
// entity of the drawing (a face, or a closed line through its corners).
std::vector<std::string> CheckSurfaceIn3D(const ProjectState& state);
// A volume report's last volumes to the datum against those of the model's
// own triangles (the report gives whole cubic metres).
std::vector<std::string> CheckVolumes(const ModelVolume& computed, const std::string& report, double datum);
// The problems of the exports written now, and of the state.
std::vector<std::string> CheckProject(vn::test::StartedProgram& program, const ProjectState& state,
                                      const Expectations& expected, const CheckScope& scope);

} // namespace vn::walks
