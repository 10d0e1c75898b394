#pragma once
// String edits on the feature tree, run with the feature-grid row of a picked
// point: join, extend, break, reverse, insert a point, delete a point and move a
// point to another feature. frmGrids' StringEdits() gives one over the project's
// grids.
//
// Reads: the feature tree, the library (a feature's first field code and type)
// and the surface link (whether a surface model is in use). Writes: the feature
// grid (the edits that move rows of the tree record it whole, so one undo takes
// each back); in the raw grid, the shot of an inserted point, the italics of
// a deleted one and the marks that keep each edited string through a rebuild
// of the tree (StringEditMarks.h). Reports through the ports (each may be null): the CAD control
// hides construction during a join, deletes the stale entities of the edited
// strings and redraws; drawing generation removes the strings generated from
// them and draws them again (each selected first, through SelectionSync); the
// shell takes the close option of a string joined to itself. A deleted point
// leaves the surface model, which is triangulated again. Questions and refusals
// go to the user through the message routine.
#include <cstdint>
#include <optional>
#include <string>

#include "FeatureTreeBuilder.h"
#include "OrlithGrid.h"
#include "OrlithNode.h"
#include "SelectionSync.h"
#include "ShotCoordinates.h"
#include "core/QivPoints.h"

// What a join, break or reversal did: changed the tree, or why it did not
// (the refusal the user was shown, or the question answered No).
struct StringEditOutcome {
    std::string refused;
    bool Changed() const { return refused.empty(); }
};

class StringEditor {
public:
    StringEditor(OrlithGrid& raw, OrlithGrid& feat, frmLib& library, SurveyPorts ports,
                 ShotCoordinator::SurfaceLink surface);

    StringEditOutcome JoinStrings(int row1, int row2);
    StringEditOutcome BreakString(int row);
    StringEditOutcome ReverseString(int row);
    // Reverses the points of a string; each point takes the curve code of the
    // segment that now follows it.
    void ReverseFeature(OrlithNode& string);
    // row grows by one when the new point goes before the picked one.
    void insertSurveyStringNode(int& row, const Qivutils::pt3d& newPoint);
    // Marks a point deleted in both grids; with select, its string is selected.
    // 1 when a string was selected.
    int deleteFeature(const std::string& pointHandle, bool select);
    void SwitchFeature(int row, const std::string& newFeature, bool& oldWasString, bool& newIsString,
                       std::string& oldHandle, std::string& newHandle);
    void MergePointIntoFeature(OrlithNode& target, OrlithNode& point);
    void MergeFeatures(OrlithNode& target, OrlithNode& source);
    // The last point of the group whose raw row lies before rawRow.
    std::optional<OrlithNode> FindInsertionLocation(OrlithNode& group, int rawRow);

private:
    // The refusal told to the user, as the edit's outcome.
    static StringEditOutcome refuse(const std::string& message);
    static StringEditOutcome declined(const std::string& question);
    bool validPick(int row);
    void deleteStringEntity(const std::string& handle);
    void reprocessByHandle(const std::string& handle, std::int32_t stages);
    void finishJoin(OrlithNode& string1, bool reversed, const std::string& handle1);
    void copyWidthsAcrossBreak(int breakRow, int firstMovedRow);
    std::string libraryCodeOf(const std::string& feature);
    SelectionSync selection();
    FeatureTreeBuilder featureTree();
    ShotCoordinator shots();

    OrlithGrid& raw_;
    OrlithGrid& feat_;
    frmLib& lib_;
    SurveyPorts ports_;
    ShotCoordinator::SurfaceLink surface_;
};
