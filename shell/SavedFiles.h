#pragma once
// The files of the work folder that the project's save writes from the survey
// grids and the drawing, those a tool's temporary save keeps aside, and the
// command log: one list, read by the save (ProjectLifecycle.h), by the undo
// (the grids and the drawing have undo of their own, so the work folder's undo
// leaves these files alone) and by the tests that compare projects.
#include <span>
#include <string_view>

namespace vn::shell {

inline constexpr std::string_view kRawGridFile = "RAW.GRD";
inline constexpr std::string_view kFeatureGridFile = "FEAT.GRD";
inline constexpr std::string_view kDependsGridFile = "DEPENDS.GRD";
inline constexpr std::string_view kDrawingFile = "DRAWING.VDF";
// The raw grid and the drawing kept aside while a tool works on the survey (TempSave).
inline constexpr std::string_view kRawAsideFile = "RAWtemp.GRD";
inline constexpr std::string_view kDrawingAsideFile = "DRAWINGtemp.VDF";

// The members a save writes from the grids and the drawing.
std::span<const std::string_view> SavedFromGridsAndDrawing();
// Whether a file of the work folder, by its name there, is one of those, one
// kept aside, or the command log; the name is matched in any letter case.
bool WrittenByTheSave(std::string_view name);

} // namespace vn::shell
