#pragma once
// Editing the rows table (the bands drawn under a section) and the areas
// table (the cut and fill areas between two sources). The last row of each
// table stays empty for a new entry.
#include "SectionSettings.h"
#include "platform/cadengine/Document.h"
#include "platform/grid/Grid.h"

#include <functional>
#include <string>

namespace vn::sections {

class SectionTableEdits {
public:
    // The tables edited, and the two read: the source table (its rows are the
    // sources offered) and the chainage list (it gains two area columns per area).
    struct Tables {
        grid::Grid& rows;
        grid::Grid& areas;
        const grid::Grid& sources;
        grid::Grid& chainages;
    };
    // controls: the kink row height a new first row takes; ready: the sections'
    // ready flag, cleared while a row is filled in; projectDrawing: its layers
    // are offered to a "Layer" row (null or none: no layers); settingChanged:
    // the section is drawn anew after a row or an area definition changed.
    SectionTableEdits(Tables tables, const SectionControls& controls, bool& ready,
                      std::function<cadengine::Document*()> projectDrawing,
                      std::function<void()> settingChanged);
    SectionTableEdits(const SectionTableEdits&) = delete;
    SectionTableEdits& operator=(const SectionTableEdits&) = delete;

    // The choices of a rows table row's "Ref Line" cell for its type: source
    // pairs "a-b" (Ht Diff, Area), the drawing's layers (Layer), unchanged
    // (Chainage), else one "#n;n:name" entry per source. An empty cell gets
    // the first choice ("1-2" or "1").
    void SetRefLineList(int row);
    // A mouse button pressed on a cell of the rows table: the right button on
    // a filled row makes it current and opens the "Delete Row" menu (true); in
    // "Ref Line" the other buttons offer its choices.
    bool grdRows_MouseDown(int row, int col, bool rightButton);
    // "Delete Row" of the menu: the current row goes.
    void mnuDeleteRow_Click();
    // Text typed into a cell of the rows table: defaults filled in, a new
    // empty row appended after the last row gets its type.
    void grdRows_ChangeEdit(int row, int col, const std::string& text);
    // A cell of the rows table changed: a height of 0 offers to delete the row.
    void grdRows_CellChanged(int row, int col);
    // The areas table: the source pairs offered in "Source"; a definition
    // typed into its last row adds a new empty row and two area columns to
    // the chainage list, and the section is drawn anew.
    void grdAreas_MouseDown(int row, int col);
    void grdAreas_ChangeEdit(int row, int col, const std::string& text);

private:
    Tables tables_;
    const SectionControls& controls_;
    bool& ready_;
    std::function<cadengine::Document*()> projectDrawing_;
    std::function<void()> settingChanged_;
    int rowsRow_ = 1; // the current row of the rows table
};

} // namespace vn::sections
