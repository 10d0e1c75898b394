#pragma once
// A shot given a new code that moves it from one plain point feature to
// another: its point row leaves the old feature's string and joins the new
// feature's at its place by raw row, and only its own drawing goes and comes
// back, as the two features' whole rebuild would leave them. The grids'
// undo keeps the rows that changed.
//
// A plain point feature: a point feature of one code (no separator, no
// globals, no start or end condition, no offsets, method 0, no breakline) whose
// visualisation rows are symbols and texts drawn at each point alone (none
// turned along the string, spread between points or written once a string).
// Where one side is a plain point feature and the other any feature of one
// code (a tree coded into a kerb string, and back), the plain side is moved
// point by point and the caller builds the other feature again whole: a
// feature of a fifth of the survey's points is not built again for one of
// them. Anything else (both sides strings, a shot on several features, a
// plain feature of several strings or with a breakline point, an erased shot,
// other raw rows selected) is left to the whole rebuild: Check answers no and
// nothing changes.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class frmGrids;
struct FeatureDefinition;

namespace drawing {

class DependsTable;
class DrawingWalk;

class ShotFeatureMove {
public:
    ShotFeatureMove(frmGrids& grids, DependsTable& depends, DrawingWalk& walk);

    struct Plan {
        int rawRow = -1;
        int pointRow = -1; // the shot's point row in the old feature
        std::string from, to;
        bool fromPlain = false, toPlain = false; // the sides moved point by point
    };
    // Whether the move can be made point by point on at least one side (the
    // raw row's code already the new one).
    std::optional<Plan> Check(int rawRow, const std::string& oldCode, const std::string& newCode) const;
    // Off, every move is left to the whole rebuild (the reference a test sets
    // the moves against).
    static void SetEnabled(bool on) { enabled_ = on; }
    // The point row and its drawing out of the old feature, the shot built
    // into the new one and drawn; the shot's raw row left selected alone, and
    // its new point row (selected alone in the tree); beforeDrawing runs
    // when the tree is built, before the point is drawn. The caller brackets
    // the change of the depends grids.
    int Apply(const Plan& plan, const std::function<void()>& beforeDrawing);
    // For a move with one plain side: the point row and its drawing out of
    // the old feature (before the new one is built again); or, after the old
    // feature was built again (its build took the shot, selected with its
    // rows, into the new one, at the end of its string), the shot's point row
    // moved among the string's points by raw row, where the whole build of
    // the new feature places it. The row, or -1 when not found.
    void Leave(const Plan& plan);
    int PlaceJoined(const Plan& plan);

private:
    bool plainPointFeature(const std::string& code, std::string& feature) const;
    bool featureOfOneCode(const std::string& code, std::string& feature) const;
    bool definitionOfOneCode(const std::string& code, FeatureDefinition& d) const;
    bool drawnPointByPoint(const std::string& feature) const;
    bool oneStringOffBreaklines(const std::string& feature) const;
    int onlyPointRowOf(int rawRow) const;
    void removePointRow(int pointRow);
    int join(const Plan& plan, const std::function<void()>& beforeDrawing);
    int newPointRow(int rawRow, std::uint64_t builtSince) const;
    void buildInPlace();
    int placeByRawRow(int pointRow);

    frmGrids& grids_;
    DependsTable& depends_;
    DrawingWalk& walk_;
    static inline bool enabled_ = true;
};

} // namespace drawing
