#pragma once
// The record routines of the model file set, working on the model
// state: one current point, feature and triangle record, read and written by number.
// Each returns true on success and false on failure; none reports by itself.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ModelFileSet.h"

namespace TESSELLib {

struct HeldModel;
struct ModelState;
struct PointRecord;
struct TriangleRecord;

// Point `pent`: 1..npts from .BXY, above npts a frame point of .FRA (point
// 1,000,000 is the first frame record).
bool ReadPoint(ModelState& m, int32_t pent);
// The same records read into the caller's buffer, leaving the state untouched, so
// several threads may read an open model at once.
bool PeekPoint(const ModelState& m, int32_t pent, PointRecord& out);
bool PeekTriangle(const ModelState& m, int32_t mut, TriangleRecord& out);
bool WritePoint(ModelState& m, int32_t pent);
// Feature 0 is the no-feature record "!!!!" and is never read from the file.
bool ReadFeature(ModelState& m, int32_t n);
bool WriteFeature(ModelState& m, int32_t n);
bool ReadTriangle(ModelState& m, int32_t mut);
bool WriteTriangle(ModelState& m, int32_t mut);

// Appends one line (at most 271 characters) to the report; succeeds without writing
// while reports are suppressed; a line that cannot be written goes to the debug log.
bool ReportLine(ModelState& m, const std::string& text);

// Opens the set for work on an existing model and appends the model summary.
bool OpenModel(ModelState& m, const ModelFileSet& set);
// Opens the points and features of the set with the summary; the triangles and
// frame points as they are, or, for a new mesh, emptied with a fresh report.
bool OpenModelFiles(ModelState& m, const ModelFileSet& set, bool newMesh);
// Closes every open file of the set; false when writing back a file failed.
bool CloseModelFiles(ModelState& m);
// The same but for the points, which an indexing hands over open to the
// triangulation (RecordFile::HandOverOpen).
bool CloseAllButPoints(ModelState& m);

// Opens the set's model apart from its files (RecordFile::LoadApart): changes stay
// in memory and nothing is written back. Counts the records and measures the points
// as OpenModel does, but opens no report: what is reported goes nowhere unless a
// report was opened before. False when a file cannot be read or the points end in a
// part of a record. `pointRoom`, when given, tells from the triangles how many
// points the work may add: the points are loaded with room for them.
bool OpenModelApart(ModelState& m, const ModelFileSet& set, size_t (*pointRoom)(const ModelState&) = nullptr);
// Takes the records of a model opened apart out of the state, leaving its files closed.
HeldModel TakeModelApart(ModelState& m);
// Opens a held model again, apart, with the report left as it is.
void HoldModelApart(ModelState& m, HeldModel&& held);

// Whether the point, feature, triangle and frame records that a method only read
// are kept after it closes the files, for the next method on the same unchanged
// files (on by default; off, every opening reads the files).
void KeepModelRecords(ModelState& m, bool on);

// Counts the points of .BXY, keeps their extents and appends the summary block.
bool WriteModelSummary(ModelState& m);
// Counts the records and keeps the points' extents, as the summary does, without
// reporting; false when the points end in a part of a record.
bool MeasureModel(ModelState& m);

// Debug-mode dumps of the points and the triangles into the report.
bool DumpPoints(ModelState& m);
bool DumpTriangles(ModelState& m);

// The debug log, written only in debug mode, in the per-user application folder.
std::string DebugLogPath();
void DebugLog(ModelState& m, const std::string& text);
void DeleteDebugLog();

} // namespace TESSELLib
