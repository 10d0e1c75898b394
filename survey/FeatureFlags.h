#pragma once
// Feature flags: a point's surface-model state (the Model cell: 0 out, 1 DTM,
// 2 breakline) and its curve code (the Curve cell), passed on to the surface
// model and the drawing; and the feature grid's zoom and collapse operations.
// frmGrids' Flags() gives one over the project's grids.
//
// Reads and writes: the feature grid's Model and Curve cells and its selection;
// reads what the user picked in the drawing through the selection port.
// Reports through the ports (each may be null): the surface model takes the
// DTM state of each changed point (and its generated corners) and is
// triangulated again, the surface tools redo the contour labels when the
// drawing shows them, drawing generation redraws a string whose curve code
// changed, the CAD control selects a zoomed feature and the shell refreshes
// the survey-properties pane. A surface model is in use when the surface link
// names a model file.
#include <string>
#include <vector>

#include "OrlithGrid.h"
#include "SelectionSync.h"
#include "ShotCoordinates.h"

class SurfaceTools;

class FeatureFlags {
public:
    FeatureFlags(OrlithGrid& raw, OrlithGrid& feat, SurveyPorts ports, ShotCoordinator::SurfaceLink surface,
                 SurfaceTools* surfaceTools);

    // The Model cell of a picked point row: DTM on or off, breakline on or off
    // (off leaves a plain DTM point); then ApplyModelChange, asking first when
    // no point is picked in the drawing.
    void SetDTMflag(int row, bool on);
    void SetBRKflag(int row, bool on);
    // The row's Model cell given to the survey points the user picked in the
    // drawing (SelectedShots.h) when the row is one of them, else to the row
    // alone; the user's selection kept (ProcessDTMchange with the row current).
    void ApplyModelChange(int row);
    // The Curve cell: mode 1 on, 0 off, else toggled; the string is redrawn.
    void SetCurveflag(int row, int mode);
    // The current row's Model cell given to every selected point (the row
    // itself when nothing is selected), the model triangulated once.
    void ProcessDTMchange(int row);
    void GroupModelChange();
    // The generated corners after a rectangle's last point take its DTM state.
    void UpdateGeneratedCornerStatus(int row, int setting, const std::string& value);
    void ZoomOverFeature(const std::string& handle);
    void CollapseChildren(int row);

private:
    void applyModelChangeOf(int row);
    std::vector<int> groupOf(int row) const;
    std::string dtmState(int row) const;
    // The corners a rectangle string's last point row generated after it (0 for any other row).
    int generatedCorners(int row) const;
    // A point's breakline state as the surface model takes it: 1 on, 0 off.
    std::string breaklineState(int row) const;
    bool surfaceModelPresent() const { return !surface_.modelFile.empty(); }

    OrlithGrid& raw_;
    OrlithGrid& feat_;
    SurveyPorts ports_;
    ShotCoordinator::SurfaceLink surface_;
    SurfaceTools* surfaceTools_;
};
