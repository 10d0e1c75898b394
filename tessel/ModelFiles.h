#pragma once
// The record routines of the model file set, working on the process-wide model
// state: one current point, feature and triangle record, read and written by number.
// Each returns true on success and false on failure; none reports by itself.
#include <cstdint>
#include <string>

#include "ModelFileSet.h"

namespace TESSELLib {

// Point `pent`: 1..npts from .BXY, above npts a frame point of .FRA (point
// 1,000,000 is the first frame record).
bool ReadPoint(int32_t pent);
bool WritePoint(int32_t pent);
// Feature 0 is the no-feature record "!!!!" and is never read from the file.
bool ReadFeature(int32_t n);
bool WriteFeature(int32_t n);
bool ReadTriangle(int32_t mut);
bool WriteTriangle(int32_t mut);

// Appends one line (at most 271 characters) to the report; succeeds without writing
// while reports are suppressed; a line that cannot be written goes to the debug log.
bool ReportLine(const std::string& text);

// Opens the set for work on an existing model and appends the model summary.
bool OpenModel(const ModelFileSet& set);
// Opens the points and features of the set with the summary; the triangles and
// frame points as they are, or, for a new mesh, emptied with a fresh report.
bool OpenModelFiles(const ModelFileSet& set, bool newMesh);
// Closes every open file of the set; false when writing back a file failed.
bool CloseModelFiles();

// Whether the point, feature, triangle and frame records that a method only read
// are kept after it closes the files, for the next method on the same unchanged
// files (on by default; off, every opening reads the files).
void KeepModelRecords(bool on);

// Counts the points of .BXY, keeps their extents and appends the summary block.
bool WriteModelSummary();

// Debug-mode dumps of the points and the triangles into the report.
bool DumpPoints();
bool DumpTriangles();

// The debug log, written only in debug mode, in the per-user application folder.
std::string DebugLogPath();
void DebugLog(const std::string& text);
void DeleteDebugLog();

} // namespace TESSELLib
