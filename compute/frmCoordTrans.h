#pragma once
// The coordinate transformation window's state and behaviour without Qt: the
// table of point pairs, the three parameter boxes with their Fix ticks, picks,
// Compute and the parameters that Apply uses. The Qt window (ui/) shows it.
#include "HelmertFit.h"

#include <functional>
#include <string>
#include <vector>

namespace vn::compute {

struct CoordTransRow {
    bool use = false;
    std::string oldText, newText;   // "E,N,Z"; a missing field reads 0
    std::string computed, residual; // written by Compute
};

// Which entity types Apply moves, and whether survey points are written back.
struct TransformFilter {
    std::string text; // "" every entity; "NOT ..." all but the types named; else only those named
    bool Keeps(std::string_view typeName) const;
    bool WritesSurveyPoints() const; // false when the text holds "NOT SURVEY"
};

class frmCoordTrans {
public:
    frmCoordTrans();

    // The table: data rows, always ending with one empty row.
    std::vector<CoordTransRow> rows;
    int currentRow = 0;    // index into rows
    int currentColumn = 1; // 1 Old, 2 New
    bool chk2D = false, chkDelta = false, chkRotation = false, chkScale = false;

    const std::string& txtdeltas() const { return deltas_; }
    const std::string& txtRotation() const { return rotation_; }
    const std::string& txtScale() const { return scale_; }
    // The boxes' change handling keeps the parameters current.
    void SetDeltas(const std::string& text);
    void SetRotation(const std::string& text);
    void SetScale(const std::string& text);

    const CoordTransParams& Params() const { return params_; }

    void NewPick(double x, double y, double z);
    void CellChanged(int row, int column);
    // Compute: false with the reason in `lastMessage` when refused or nothing to do.
    bool btnGo_Click();
    std::string lastMessage;

    // The Old and New columns as the clipboard text Compute writes.
    std::string ClipboardText() const;

    std::function<bool(int iteration)> askDiverging; // the Yes/No question; unset stops

private:
    void EnsureTrailingEmptyRow();
    std::vector<PointPair> UsedPairs() const;
    bool StartValues(HelmertStart& start) const;
    void ShowResult(const HelmertResult& fit);

    std::string deltas_, rotation_, scale_;
    CoordTransParams params_;
};

} // namespace vn::compute
