#pragma once
// The failure codes the control shows as "Err : <code>" (FailWithCode), one name per
// code, grouped by the stage that fails. The numbers are what the host and the user
// see, so they never change.
#include <string>

namespace TESSELLib {

enum FailureCode : int {
    // Indexing a point dump.
    kDumpUnreadable = 100, // the dump cannot be read, or a line of it is bad
    kFeaturesNotClosed = 101,
    kIndexSummaryFailed = 102,
    kFeatureReportFailed = 103,
    kIndexPointDumpFailed = 104, // the debug dump of the points

    // Triangulation.
    kTriangulationFilesFailed = 110, // the model files cannot be opened or made
    kDegenerateExtents = 112,        // all points on one line in x or y, or no points
    kTriangulationMemory = 113,      // no memory for the mesh of the points
    kMeshFailed = 115,               // lost points, too many triangles, a failed search
    kMeshPointDumpFailed = 117,      // the debug dumps after the mesh
    kMeshTriangleDumpFailed = 118,
    kDuplicateReportFailed = 119,
    kBreaklinesFailed = 121,         // too many features, a link outside the model, an unidentified crossing
    kBreaklinePointDumpFailed = 122, // the debug dumps after the breaklines
    kBreaklineTriangleDumpFailed = 123,
    // Writing the finished model back to its files failed. It shares the number of
    // the step before it, the last the host knows of the triangulation.
    kTriangulationNotSaved = 123,

    // Queries and edits of an existing model.
    kModelNotOpened = 130,
    kPointNotInATriangle = 134,
    kLineNotClipped = 135,    // the line misses the model's extents
    kLineStartNotFound = 136, // the start triangle of a line cannot be oriented along it
    kLineWalkFailed = 137,    // also: more than 250 triangles along a selection line
    // A call made by the host from inside a drawing event that would open, close or
    // rewrite the model files the drawing is reading (a new drawing, an edit, a
    // query of another model): refused, the drawing goes on.
    kCalledDuringDrawing = 138,

    // Batter intercepts.
    kBatterStringUnreadable = 166, // the batter file cannot be read, or a grade is 0
    kBatterFailed = 167,           // too many points, a degenerate facet, a foot or toe not found

    // Difference (ISO) models.
    kDifferenceReportFailed = 238, // a model's summary or feature report in the merge
    kDifferenceDumpFailed = 239,   // the debug dump of the points
    kDifferenceTriangleDumpFailed = 240,
    kDifferenceDuplicatesFailed = 241, // a surface's duplicate report
    kSourceFilesFailed = 253,          // a surface's point or feature file cannot be read
    kTargetFilesFailed = 254,          // the difference model's files cannot be made
    kSurface1NotOpened = 255,
    kSurface2OntoSurface1Failed = 256,
    kSurface2NotOpened = 257,
    kSurface1OntoSurface2Failed = 258,

    // Edge edits.
    kLinkSearchFailed = 184, // an excluded point met while finding an edge's link
    kBreaklineRemovalFailed = 185,
    kFlipFailed = 187,

    // Triangulating an existing model again, keeping its hidden triangles.
    kRetriangulationFilesFailed = 230,
    kBoundaryNotMarked = 235,
    kHiddenAreasNotRestored = 236,
    kBoundaryMarksNotCleared = 237,
};

// The message of a failure: "Err : <code>".
inline std::string FailureText(FailureCode code) {
    return "Err : " + std::to_string(static_cast<int>(code));
}

} // namespace TESSELLib
