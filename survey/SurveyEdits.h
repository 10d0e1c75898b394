#pragma once
// The survey edits the main window runs from the drawing and the grids: new
// survey points and strings from picked points, drawing polylines turned into
// survey strings, a string's close option, target-height changes
// of raw rows, level adjustments of the selected points, and the attribute tag
// of a raw row's point. Each edit changes the raw grid (or the feature grid) and
// then brings the feature tree and the drawing in step, either by rebuilding the
// tree for the rows concerned or through the reprocess of the strings touched.
//
// The picks and the questions are the caller's (the shell's click modes and
// dialogs): these routines take the picked points and the typed replies. A reply
// that is not a number is refused with one feedback line and nothing changes.
#include <functional>
#include <string>
#include <vector>

#include "SelectedShots.h"
#include "core/QivPoints.h"

class CADctrl;
class frmGrids;

namespace survey {

class SurveyEdits {
public:
    explicit SurveyEdits(frmGrids& grids) : grids_(grids) {}

    // The command feedback (one line) and the project command log; none by default.
    std::function<void(const std::string&)> feedback;
    std::function<void(const std::string&)> commandLog;

    // ---- new points and strings ----
    // Appends one coordinate row per point with the code, rebuilds the feature
    // tree for the new rows, selects their points and draws them; logs
    // "SURVEY PT Added (<code>,<first point>)". The new raw rows.
    std::vector<int> AppendNewSurveyPoints(const std::string& code,
                                           const std::vector<Qivutils::pt3d>& points);
    // The polyline of the handle becomes a survey string of its own (code + "#"
    // + the raw row count); the point id of its last row, "" when it had no
    // vertices (nothing then changes).
    std::string ConvertPolyToSurvey(const std::string& handle, const std::string& featureOrCode,
                                    bool isFieldCode, bool updateDrawing, bool markAsGenerated,
                                    const std::string& parentHandle);
    // The feature row that refers to the raw row gets the text at the end of its
    // attribute cell; nothing when no feature row refers to it.
    void AddAttributetoFeatureByRawRow(int rawRow, const std::string& text);

    // ---- close option: 0 open "!", 1 closed "}", 2 square closed "]" ----
    void setCloseoption(int mode);

    // ---- target heights ----
    // The single-row change: the next blank live shot keeps the previous height
    // when singleChange; the rows down to the next own height are re-coordinated
    // and the strings through them drawn again. The selection stays the user's.
    // False (nothing changed) when the height is not a number.
    bool SetNewTargetHeight(int rawRow, const std::string& newHeight, const std::string& previousHeight,
                            bool singleChange);
    // The batch change over the selected raw rows: z + height in force - new
    // height; the strings touched are drawn again, the selection kept.
    bool ProcessSelectedTargetHeightChange(const std::string& newHeight);

    // ---- field codes ----
    // The field code of one raw row. The codes of the reply (split at the
    // library's separator) that the library does not know are asked about
    // ("Really Continue?"); No changes nothing, Yes gives each a feature with
    // the library's default styles. Unless allSubsequent, the next
    // live shot with a blank code keeps the old code in force. The features of
    // the old codes and then of the new ones are built again and drawn, the raw
    // selection kept. False when nothing changed.
    bool ChangeFieldCode(int rawRow, const std::string& newCode, bool allSubsequent);
    // The batch change: every point selected through the raw grid takes the
    // code; the features they leave are built again without them, then they are
    // built into the new code's feature and drawn. A code the library does not
    // know is refused ("<code> is an unknown Field Code") and nothing changes.
    bool ChangeSelectedFieldCodes(const std::string& newCode);

    // ---- levels ----
    // "ADDZ", "MULTZ", "SETZ" or "DTM" on the selected points' XYZ; false when
    // the value is not a number (a "DTM" expression aside).
    bool AdjustSelectedPointRawData(const std::string& function, const std::string& value);
    // The reply of "Enter +/- Level Adjustment (or '=')" in survey selection:
    // "+0.5", "-1", "*2", "=12.3", "DTM+0.5"; the strings touched are reprocessed,
    // the selection kept.
    // points: those the user picked (SelectedShots.h), as the drawing's erase
    // takes them; with none nothing changes, and the feedback says so.
    bool AdjustLevels(const std::string& reply, const std::vector<SelectedShot>& points);
    // The surface model's level at a plan point (-9999.9 where none answers);
    // unset, the surface tools the grids hold answer.
    std::function<double(double x, double y)> modelLevel;

private:
    std::vector<std::string> FeaturesOfCodes(const std::string& codes) const;
    bool NextShotTakesCode(int rawRow) const;
    bool ConfirmUnknownCodes(const std::string& codes) const;
    bool IsNumber(const std::string& text, const std::string& what);
    double ModelLevel(double x, double y) const;
    void ReprocessStringsTouched();
    void SelectOnly(const std::vector<SelectedShot>& points);
    void RebuildAndDraw(const std::vector<int>& rawRows, bool draw);
    void RedrawPointsOfRows(const std::vector<int>& rawRows);
    void UpdateModelPlaceOf(int rawRow);
    std::vector<int> SelectedLiveShots() const;
    std::vector<int> SelectedPointRawRows() const;
    void Tell(const std::string& text) const;

    frmGrids& grids_;
};

} // namespace survey
