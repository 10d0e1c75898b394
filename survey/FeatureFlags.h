#pragma once
// Feature flags: a point's surface-model state (the Model cell: 0 out, 1 DTM,
// 2 breakline) and its curve code (the Curve cell), passed on to the surface
// model and the drawing; and the feature grid's zoom and collapse operations.
// frmGrids' Flags() gives one over the project's grids.
//
// Reads and writes: the feature grid's Model and Curve cells and its selection.
// Reports through the ports (each may be null): the surface model takes the
// DTM state of each changed point (and its generated corners) and is
// triangulated again, the surface tools redo the contour labels when the
// drawing shows them, drawing generation redraws a string whose curve code
// changed, the CAD control selects a zoomed feature and the shell refreshes
// the survey-properties pane. A surface model is in use when the surface link
// names a model file.
#include <string>

#include "OrlithGrid.h"
#include "SelectionSync.h"
#include "ShotCoordinates.h"

class SurfaceTools;

class FeatureFlags {
public:
    FeatureFlags(OrlithGrid& raw, OrlithGrid& feat, SurveyPorts ports, ShotCoordinator::SurfaceLink surface,
                 SurfaceTools* surfaceTools);

    // The Model cell of a picked point row: DTM on or off, breakline on or off
    // (off leaves a plain DTM point); then the change goes to the picked row:
    // with the selected rows when it is one of them, else alone, the user's
    // selection kept (ProcessDTMchange with the picked row current).
    void SetDTMflag(int row, bool on);
    void SetBRKflag(int row, bool on);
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
    std::string dtmState(int row) const;
    // A point's breakline state as the surface model takes it: 1 on, 0 off.
    std::string breaklineState(int row) const;
    bool surfaceModelPresent() const { return !surface_.modelFile.empty(); }

    OrlithGrid& raw_;
    OrlithGrid& feat_;
    SurveyPorts ports_;
    ShotCoordinator::SurfaceLink surface_;
    SurfaceTools* surfaceTools_;
};
