#pragma once
// The working state of the control: the open model files, their counters and
// extents, the one-record buffers, the walk over the triangles, the settings that
// live for the process, and the control whose method is running. Every routine of
// the library takes the state it works on as an argument; the one state of the
// process (Model()) is read only by the control's methods, which pass it on.
// The control is not re-entrant: one method runs at a time on the host's thread.
// Between methods no file is open; the record files keep the records a method only
// read, for the next method on the same unchanged files (RecordFile.h).
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ModelRecords.h"
#include "RecordFile.h"
#include "ReportFile.h"
#include "TriangleCells.h"
#include "Walking.h"

namespace TESSELLib {

// What the shared routines need of the control whose method is running.
class ControlHost {
public:
    virtual ~ControlHost() = default;
    virtual bool AskYesNo(const std::string& text) = 0; // true: Yes
    virtual void FireProgressEvent(const std::string& text) = 0;
};

struct Extents {
    double xmin = 1e32, ymin = 1e32, zmin = 1e32;
    double xmax = -1e32, ymax = -1e32, zmax = -1e32;
    // Every x and y measured is a number (a model file edited outside the control
    // could hold "nan"s, which no extent shows).
    bool planFinite = true;
};

// Starting triangles for long point searches on large models (PointLocation.cpp),
// made for the counts and extents they record.
struct WalkLandmarks {
    int32_t ntri = -1;
    int32_t npts = -1;
    Extents extents;
    std::vector<int32_t> mut;
    std::vector<double> cx, cy;
    // A grid of cells over the extents: the landmarks of cell c are
    // byCell[cellStart[c] .. cellStart[c + 1]).
    int32_t side = 0;
    double cellWidth = 0.0, cellHeight = 0.0;
    std::vector<int32_t> cellStart, byCell;
};

// What the batter intercepts keep from one call to the next: the closed-string and
// round-corner flags and the fan step of round corners.
struct BatterSettings {
    bool club = false;
    bool spray = false;
    double damax = 0.0;
};

// A model's records held apart from its files (ModelFiles.h: OpenModelApart), to be
// worked on again within the same method.
struct HeldModel {
    RecordFile<PointRecord>::Records points, frame;
    RecordFile<FeatureRecord>::Records features;
    RecordFile<TriangleRecord>::Records triangles;
};

// The points the point settings changed since the model was last triangulated,
// each with its record before the first change (LocalRetriangulation.h).
struct NotedPointChanges {
    std::string model; // the set's triangles file
    int32_t npts = 0;  // the model's points when the first change was noted
    std::vector<std::pair<int32_t, PointRecord>> before;
    bool tooMany = false;
};

struct ModelState {
    RecordFile<PointRecord> bxy;
    RecordFile<FeatureRecord> ftr;
    RecordFile<TriangleRecord> tri;
    RecordFile<PointRecord> fra;
    ReportFile rpt;

    int32_t npts = 0;
    int32_t nfeat = 0;
    int32_t nframe = 0;
    int32_t ntri = 0;
    int32_t firstFrame = kFirstFramePent + 1; // lowest frame number in use
    Extents extents;

    PointRecord point;       // current point record
    FeatureRecord feature;   // current feature record
    TriangleRecord triangle; // current triangle record
    int32_t currentFeature = 0;
    int32_t currentTriangle = 0;
    std::vector<int32_t> freedTriangles;

    bool debugMode = false;
    double frameFactor = 0.1;
    bool reportsSuppressed = false;
    // Meshes of at least this many points are built in bands on threads (BandMesh.h).
    size_t bandPoints = size_t{1} << 17;
    bool lastMeshInBands = false; // the last triangulation's mesh was joined from bands
    // Models of at least this many triangles are drawn through their cells
    // (TriangleCells.h) when the window is small.
    int32_t cellTriangles = int32_t{1} << 14;
    int32_t pointCursor = 0;

    WalkState walk;   // the current triangle turned, and the line walked
    TraceState trace; // the traced line's ends and the last triangle found
    WalkLandmarks landmarks;
    TriangleCells triangleCells;
    uint64_t measuredContent = 0; // the point records whose extents were last measured
    Extents measuredExtents;
    BatterSettings batter;
    NotedPointChanges pointChanges;
    // How the model followed its points' changes: in place, or triangulated
    // whole (and why, the last time).
    long localUpdates = 0, wholeTriangulations = 0;
    std::string wholeBecause;

    ControlHost* host = nullptr;
};

namespace detail {
inline std::unique_ptr<ModelState>& ProcessModel() {
    static std::unique_ptr<ModelState> state = std::make_unique<ModelState>();
    return state;
}
} // namespace detail

// The one state of the process (of this library), read by the control's methods.
inline ModelState& Model() {
    return *detail::ProcessModel();
}

// Replaces the state of the process with a fresh one, closing its files; the kept
// records go with it. For tests, between cases.
inline void ResetModel() {
    detail::ProcessModel() = std::make_unique<ModelState>();
}

} // namespace TESSELLib
