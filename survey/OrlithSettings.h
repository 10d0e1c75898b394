/*
 * Funnels the recorded settings through two private helpers, one for numbers and one for on/off
 * flags, each call pairing an undo code with its grid setting. The font size takes a path of its
 * own, being a float read and written by separate grid calls. The getters ask the inner grid each
 * time, so no second copy of a setting has to be kept in step.
 */
#pragma once
// The grid-wide settings of a recording grid (OrlithGrid): each setter changes the
// inner grid and records its undo code in the grid's history (the sheet border
// alone is not recorded). Held by the recording grid and handed out by
// Settings().
#include "GridUndoHistory.h"
#include "platform/grid/Grid.h"

#include <cstdint>

class OrlithSettings {
public:
    // Keeps references only: both must outlive this object, which is why OrlithGrid declares its
    // grid and history before its settings.
    OrlithSettings(vn::grid::Grid& grid, GridUndoHistory& history) : grid_(grid), history_(history) {}
    OrlithSettings(const OrlithSettings&) = delete;
    OrlithSettings& operator=(const OrlithSettings&) = delete;

    std::int32_t BackColor() const { return grid_.Setting(vn::grid::GridSetting::BackColor); }
    bool Enabled() const { return grid_.Setting(vn::grid::GridSetting::Enabled) != 0; }

    void SetAllowUserResizing(std::int32_t value) {
        record(UndoAllowUserResizing, vn::grid::GridSetting::AllowUserResizing, value);
    }
    void SetAutoSearch(std::int32_t value) {
        record(UndoAutoSearch, vn::grid::GridSetting::AutoSearch, value);
    }
    void SetBackColorBkg(std::int32_t colour) {
        record(UndoBackColorBkg, vn::grid::GridSetting::BackColorBkg, colour);
    }
    void SetEditable(std::int32_t value) { record(UndoEditable, vn::grid::GridSetting::Editable, value); }
    void SetEllipsis(std::int32_t value) { record(UndoEllipsis, vn::grid::GridSetting::Ellipsis, value); }
    void SetEnabled(bool on) { recordFlag(UndoEnabled, vn::grid::GridSetting::Enabled, on); }
    void SetExtendLastCol(bool on) {
        recordFlag(UndoExtendLastCol, vn::grid::GridSetting::ExtendLastCol, on);
    }
    void SetFocusRect(std::int32_t value) { record(UndoFocusRect, vn::grid::GridSetting::FocusRect, value); }
    void SetFontSize(float size);
    void SetGridLines(std::int32_t value) { record(UndoGridLines, vn::grid::GridSetting::GridLines, value); }
    void SetMergeCells(std::int32_t value) {
        record(UndoMergeCells, vn::grid::GridSetting::MergeCells, value);
    }
    void SetOutlineBar(std::int32_t value) {
        record(UndoOutlineBar, vn::grid::GridSetting::OutlineBar, value);
    }
    void SetOutlineCol(std::int32_t value) {
        record(UndoOutlineCol, vn::grid::GridSetting::OutlineCol, value);
    }
    // Recorded like the rest: switching drawing off and on again around a long change adds two
    // undo rows.
    void SetRedraw(std::int32_t value) { record(UndoRedraw, vn::grid::GridSetting::Redraw, value); }
    void SetSelectionMode(std::int32_t mode) {
        record(UndoSelectionMode, vn::grid::GridSetting::SelectionMode, mode);
    }
    void SetSheetBorder(std::int32_t colour) { grid_.SetSetting(vn::grid::GridSetting::SheetBorder, colour); }
    // Scrolling through this setter adds an undo row too, as when EnsureVisibleRAW brings a row
    // into view.
    void SetTopRow(std::int32_t row) { record(UndoTopRow, vn::grid::GridSetting::TopRow, row); }

private:
    // The location is left empty, so the code alone tells which setting a record belongs to; code
    // and which must name the same one.
    void record(GridUndoMethod code, vn::grid::GridSetting which, std::int32_t value);
    void recordFlag(GridUndoMethod code, vn::grid::GridSetting which, bool on);

    vn::grid::Grid& grid_;
    GridUndoHistory& history_;
};
