#pragma once
// The surface tools as the survey data model calls them. The surface-tools
// subsystem implements this class; tests install testsupport/RecordingSurfaceTools.h.
class SurfaceTools {
public:
    virtual ~SurfaceTools() = default;
    // Redoes the contour labels of the drawing.
    virtual void redoContourLabels() = 0;
    // The main model's level at x, y; -9999.9 off the model (or with no model).
    virtual double CalcModelZ(double /*x*/, double /*y*/) { return -9999.9; }
    // The main model made afresh from the survey, as "toolfulltri" makes it,
    // its triangle edits replayed without a question; nothing without a model.
    // For an edit that moved shots between the strings its breaklines follow.
    virtual void MakeModelAfresh() {}
};
