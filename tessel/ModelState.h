#pragma once
// The process-wide working state that every method of the control works on: the
// open model files, their counters and extents, the one-record buffers, the
// settings that live for the process, and the control whose method is running.
// The control is not re-entrant: one method runs at a time on the host's thread.
// Between methods no file is open; the record files keep the records a method only
// read, for the next method on the same unchanged files (RecordFile.h).
#include <cstdint>
#include <string>
#include <vector>

#include "RecordFile.h"
#include "Records.h"
#include "ReportFile.h"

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
    int32_t pointCursor = 0;

    ControlHost* host = nullptr;
};

// The one state of the process (of this library).
inline ModelState& Model() {
    static ModelState state;
    return state;
}

} // namespace TESSELLib
