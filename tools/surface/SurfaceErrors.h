#pragma once
// Error numbers of the surface tool procedures: each raises its own number to
// its caller after logging its name (the program's error convention).
namespace vn::surface {

inline constexpr long kErrFullTriangulation = 14101;
inline constexpr long kErrUpdateBrkLineReport = 14102;
inline constexpr long kErrRemoveTriangulation = 14103;
inline constexpr long kErrFlipTriangleLoop = 14104;
inline constexpr long kErrSelectMaterial = 14105;
inline constexpr long kErrExtractBoundary = 14110;
inline constexpr long kErrCreateBoundaryFromHandle = 14111;
inline constexpr long kErrExcludeOutsidePoly = 14112;
inline constexpr long kErrDrawBoundary = 14113;
inline constexpr long kErrExtractDTMFiles = 14114;
inline constexpr long kErrVolumToDatum = 14120;
inline constexpr long kErrNeutralDatum = 14121;
inline constexpr long kErrISOVolume = 14122;
inline constexpr long kErrSpoilHeapVolume = 14123;
inline constexpr long kErrAppendSpoilHeapInfo = 14124;
inline constexpr long kErrCalcModelZ = 14130;
inline constexpr long kErrDoContourAnno = 14131;
inline constexpr long kErrRedoContourAnno = 14132;
inline constexpr long kErrGetTadpolePoints = 14133;
inline constexpr long kErrDTMGrid = 14180;
inline constexpr long kErrDTMGridWords = 14181;
inline constexpr long kErrDisplayWords = 14106;
inline constexpr long kErrBatterWords = 14107;

// The refusal of a triangulation (and of the volumes and boundaries that need
// one) when the survey gives no point to triangulate.
inline constexpr const char* kNoPointsToTriangulate =
    "There is no surface model yet: the project holds no points to triangulate (import a survey first)";

} // namespace vn::surface
