/*
 * Gives the section procedures distinct numbers from 14120 to 14156, so that a number reaching a
 * caller points back to one procedure. frmSections::MakeHatch, for instance, hands kErrMakeHatch
 * to Guarded together with its own name. Being inline constexpr, the constants can be included by
 * many sources without clashing at link time.
 */
#pragma once
// Error numbers of the section procedures: each raises its own number to its
// caller after logging its name (the program's error convention).
namespace vn::sections {

inline constexpr long kErrSetupBrelSections = 14120;
inline constexpr long kErrAddModel = 14121;
inline constexpr long kErrStart = 14122;
inline constexpr long kErrSetupSection = 14123;
inline constexpr long kErrBuildChainageList = 14124;
inline constexpr long kErrCleanUp = 14125;
// The values have gaps (14125 is followed by 14130), and the compiler accepts two constants with
// the same value, so compare a new number with the whole list.
inline constexpr long kErrMakePolys = 14130;
inline constexpr long kErrCreateDatumSection = 14131;
inline constexpr long kErrPline2String = 14132;
inline constexpr long kErrSetLabelPositions = 14140;
inline constexpr long kErrDrawDropLines = 14141;
inline constexpr long kErrDrawAfter = 14142;
inline constexpr long kErrInitStyle = 14143;
inline constexpr long kErrRedraw = 14144;
inline constexpr long kErrDoXsection = 14145;
inline constexpr long kErrDrawYAxis = 14146;
inline constexpr long kErrAddRow = 14147;
inline constexpr long kErrMakeHatch = 14148;
inline constexpr long kErrFinish = 14149;
inline constexpr long kErrResetSections = 14150;
inline constexpr long kErrMakeIntoBlock = 14151;
inline constexpr long kErrVolumes = 14152;
inline constexpr long kErrExport = 14153;
inline constexpr long kErrFlyThrough = 14154;
inline constexpr long kErrPolyEdit = 14155;
inline constexpr long kErrSaveSections = 14156;

} // namespace vn::sections
