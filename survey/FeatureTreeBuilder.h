#pragma once
// The feature tree (gridFeat) built from the raw grid's coded shots, and the
// single-point operations on it that the build is made of. frmGrids' FeatureTree()
// gives one over the project's grids.
//
// Reads: the raw grid's shots and columns, the feature library (codes, globals,
// feature types). Writes: the feature grid; in the raw grid, the code of an
// uncoded first shot and the removal of rail rows (method 18). Reports through
// the shell (may be null): feedback, progress every 1,000 shots (to the command
// line and the progress port, which may be null) and, for a full build, undo
// recording switched off for the build and on again however it ends; a selected
// rebuild is one undo step.
// An adjusted shot is moved by the recoordinate function given (the shot
// coordinates' work).
#include <functional>
#include <string>
#include <vector>

#include "FeatureDefinition.h"
#include "FeatureTreeStore.h"
#include "OrlithGrid.h"

class ProgressPort;
class ShellServices;
class frmLib;

class FeatureTreeBuilder {
public:
    using Recoordinate = std::function<void(int rawRow, const std::string& attributeLine)>;
    FeatureTreeBuilder(OrlithGrid& raw, OrlithGrid& feat, frmLib& library, ShellServices* shell,
                       Recoordinate recoordinate, ProgressPort* progress = nullptr);

    // The whole tree (all) or the selected raw rows added to it. endStringsPerFile:
    // every string still open ends at each file's first row (outline level 1).
    void Build(bool all, bool endStringsPerFile);
    // A selected rebuild adds to the tree in the grid row by row instead of
    // assembling it aside (the reference the store aside is checked against).
    void SetSelectedBuildInPlace(bool inPlace) { selectedInPlace_ = inPlace; }
    bool AppendFeature(FeatureDefinition& definition, const std::string& pointId, int rawRow,
                       bool checkDuplicate, int& stringRow, int& pointRow);
    void AddFeatureDetails(int row, FeatureDefinition& definition);
    void CloseFeature(int stringRow, int how);
    void EndAllOpenStrings();
    void EnsureFirstShotCoded();
    std::string mkStringId(int row, bool unique);
    bool isPtIDinThisString(int stringRow, const std::string& pointId);
    bool LinearGeneratedFeatueReadyForClosing(int pointRow, int method);
    bool SamePreviousGenMethod(int pointRow, int method, int count);
    void AddFeatureTypeMarker(int row, const std::string& featureName);
    void UpdateDimensions(FeatureDefinition& definition, int rawRow);
    // The attribute line of a point (the method cell may change to 15).
    std::string BuildAttributeLine(FeatureDefinition& definition, const std::string& featureName,
                                   int& method);
    std::string GetUserColumnAttributes(int rawRow);
    std::string RemoveStartEndCondtions(const std::string& code);
    std::string AppendEndCondtion(const std::string& code);
    // Raw row references of the feature tree at or after fromRow move by delta.
    void ShiftRawRowRefs(int fromRow, int delta);
    // Removes the raw rows (numbered as before any went, in any order): the
    // tree's references and the surface model's point numbers follow the rows
    // below them, so that a later edit of a shot names that shot to the model.
    void RemoveRawRows(std::vector<int> rows);
    static int MultiPointsRequired(int method);
    static void RemoveUnStickyAttributes(FeatureDefinition& definition);
    // An offset word of a code ("L0.5", "R1", "I2", "O1"): its value put into
    // inOut or leftRight. consumed: the last dimension an offset took.
    static bool isAadjustment(const std::string& text, double& inOut, double& leftRight);
    static void FindHardcodedAdjustments(int& consumed, FeatureDefinition& definition);

private:
    struct DimensionColumns {
        int dims[3], attrib, user, initial;
    };
    int rawCol(const char* key) const { return raw_.Columns().Index(key); }
    std::string rawText(int row, int col) const {
        return col > 0 ? raw_.TextMatrix(row, col) : std::string();
    }
    std::string_view rawView(int row, int col) const {
        return col > 0 ? raw_.VSFlexgrid().TextView(row, col) : std::string_view();
    }
    void feedback(const std::string& text);
    void closeString(TreeStore& store, int string, int how);
    void endAllOpenStrings(TreeStore& store);
    TreePoint pointCells(FeatureDefinition& definition, const std::string& pointId, int rawRow);
    // Adds a point to the store by the build's rules; the string, or -1 when a
    // duplicate was refused. pointRow: the grid row, -1 aside.
    int appendTo(TreeStore& store, FeatureDefinition& definition, const std::string& pointId, int rawRow,
                 bool checkDuplicate, int& pointRow);
    DimensionColumns dimensionColumns() const;
    void updateDimensions(FeatureDefinition& definition, int rawRow, const DimensionColumns& columns);

    OrlithGrid& raw_;
    OrlithGrid& feat_;
    frmLib& lib_;
    ShellServices* shell_;
    Recoordinate recoordinate_;
    ProgressPort* progress_;
    bool selectedInPlace_ = false;
    std::string lastAttributeLine_; // of the point added last
};
