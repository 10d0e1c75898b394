/*
 * Turns a settings change into one history record: the old value is read from the inner grid as
 * text first, and the change itself goes along as a callable.
 */
#include "OrlithSettings.h"

#include "GridUndoText.h"

void OrlithSettings::record(GridUndoMethod code, vn::grid::GridSetting which, std::int32_t value) {
    history_.Record(code, gridundo::IntText(grid_.Setting(which)), gridundo::IntText(value), "",
                    [&] { grid_.SetSetting(which, value); });
}

// Any non-zero stored value counts as on; turning a flag on writes 1.
void OrlithSettings::recordFlag(GridUndoMethod code, vn::grid::GridSetting which, bool on) {
    history_.Record(code, gridundo::BoolText(grid_.Setting(which) != 0), gridundo::BoolText(on), "",
                    [&] { grid_.SetSetting(which, on ? 1 : 0); });
}

void OrlithSettings::SetFontSize(float size) {
    history_.Record(UndoFontSize, gridundo::SingleText(grid_.FontSize()), gridundo::SingleText(size), "",
                    [&] { grid_.SetFontSize(size); });
}
