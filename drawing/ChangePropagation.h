#pragma once
// A change of the feature library or of one survey point brought into the
// drawing without a full reprocess: the depends table names exactly the
// entities drawn from one visualisation row ("<feature>,LINE<n>" in their
// details) or from one survey point (the rows whose master it is), and each is
// handed to the CAD control's ChangeProperty. Also the removal of a feature's,
// a string's or the generated strings' drawing (and, for a whole string, its
// raw rows and tree nodes), the rebuild of one feature and the copying of a
// source string's point flags onto a newly generated string.
#include <map>
#include <string>

#include "DependsTable.h"
#include "SurveyRows.h"

class CadEntitiesPort;

namespace drawing {

class DrawingWalk;

class ChangePropagation {
public:
    ChangePropagation(frmGrids& grids, CadEntitiesPort& cad, DependsTable& depends, DrawingWalk& walk);

    // Every entity of a visualisation row changed; with "DEL" their rows go too.
    // match: "<feature>,LINE<n>". Returns the number of entities changed.
    int LIBUPDATE(const std::string& match, const std::string& change, const std::string& value);
    // The same, each entity once (a string's polyline is listed once per point); rows kept.
    int LIBUPDATEFEAT(const std::string& match, const std::string& change, const std::string& value);
    // A point's entity and its dependants changed; step lines never.
    void SURVEYUPDATE(const std::string& handle, const std::string& change, const std::string& value);

    // The drawing and the tree node of a feature.
    void RemoveFeature(const std::string& feature);
    // A string with its drawing, raw rows and tree node (and its feature's
    // node when it was the last string).
    void FullDeleteSpecificFeature(int stringRow);
    // The feature's tree rebuilt from its raw rows (after the selection change,
    // "+<row>" and "-<row>" items) and drawn again; the surface model takes
    // the rebuilt points' states (the library's for their feature), and is made
    // afresh when a shot left or joined a string with a breakline.
    void RedoAllFeature(const std::string& feature, const std::string& selectionChange);
    // A shot's new code moving it between two plain point features
    // (ShotFeatureMove.h): its point row and its drawing alone go and come
    // back, the model taking the point's new state. False, nothing changed,
    // when the features need RedoAllFeature.
    bool MoveShotToFeature(int rawRow, const std::string& oldCode, const std::string& newCode);
    // The newest string (the one of the last raw row) takes the Curve and Model
    // cells of the source string's points, point by point.
    void UpdateAttribsOfNewFeature(int sourceStringRow);

private:
    int walkMatches(const std::string& match, const std::string& change, const std::string& value,
                    bool remove, bool once);
    int groupRow(const std::string& feature) const;
    void removeNode(int row);
    // The Model cell of each selected shot's first point row, by raw row.
    std::map<int, std::string> modelMarksOfSelectedShots() const;
    void sendChangedModelStates(const std::map<int, std::string>& before);
    // The string of each shot on a string with a breakline point (known by its
    // first shot's raw row and its number of shots), by raw row.
    std::map<int, std::string> breaklineStringsByRawRow() const;
    // The model made afresh when a shot left or joined such a string.
    void followBreaklineStrings(const std::map<int, std::string>& before);

    frmGrids& grids_;
    CadEntitiesPort& cad_;
    DependsTable& depends_;
    DrawingWalk& walk_;
};

} // namespace drawing
