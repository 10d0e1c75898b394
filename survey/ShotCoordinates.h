#pragma once
// Coordinates of the raw grid's shots from their set-ups, offsets from attribute
// lines, the elevation view transform, and changed positions and surface-model
// states passed on to the surface model. frmGrids' Shots() gives one over the
// project's grids.
//
// Reads: the raw grid's observations and set-ups, the feature grid's raw
// references, attribute lines and model marks. Writes: the raw grid's
// coordinate column (and the "HA+" and "373839" columns when missing). The shell
// (may be null) takes feedback; the surface link names the surface model and
// the drawing to tell of a moved point.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ModelPointNumbers.h"
#include "OrlithGrid.h"
#include "SurveyControl.h"
#include "core/QivPoints.h"
#include "frmGridsRawRows.h"

class CadEntitiesPort;
class ShellServices;
class TesselHost;

class ShotCoordinator {
public:
    // A shot placed by hand (moved, levelled or its coordinates typed) keeps its
    // place when the shots are coordinated again, as "rebuild" keeps it: a walk
    // over every shot passes it by, saying so. Where the user changed what the
    // shot is computed from (its observations, offsets or target height), the
    // walk asks first whether to recompute it (Asked); a recomputed shot is no
    // longer placed by hand. The mark is the cell data of the shot's coordinate
    // cell, saved with the grid and undone with it.
    enum class HandPlaced { Kept, Asked };
    struct SurfaceLink {
        TesselHost* surface = nullptr;
        CadEntitiesPort* cad = nullptr; // redrawn when a point moves without a new triangulation
        std::string surfaceFile;        // the model a moved point is written to
        std::string modelFile;          // the model whose point states follow the model marks
    };
    ShotCoordinator(OrlithGrid& raw, OrlithGrid& feat, ShellServices* shell, SurfaceLink surface);

    // Walks the raw rows from the top (a single shot: from its set-up) and writes
    // the coordinates of every, the selected or the single shot; the set-up in
    // force at the end. A shot stands where its observations and the control
    // put it. In a survey without control (no point of known coordinates) a
    // set-up's circle is taken as read where the computations gave it no
    // correction (the assumed bearing), and where no set-up has coordinates
    // either (a survey in its own frame) a set-up without coordinates stands at
    // its provisional position ((n + 1) x 500, 1000, 100). Otherwise a set-up
    // without coordinates leaves its shots without coordinates, and so, beside
    // control, does one whose circle neither the computations' correction nor
    // its observation of a point of known coordinates orients. While stations of
    // the network were given coordinates after the survey was last computed, no
    // shot is computed from the set-ups that stand on the earlier control: the
    // shots keep the places they have until the survey is computed again. The
    // walk names all of these in the feedback, and a walk over many shots also
    // in a message.
    StationSetup CoordinateShotsNow(int singleRow, bool& selectedOnly,
                                    HandPlaced handPlaced = HandPlaced::Kept);
    void DoCoordinateShotsNow(int singleRow, bool selectedOnly, HandPlaced handPlaced = HandPlaced::Kept) {
        CoordinateShotsNow(singleRow, selectedOnly, handPlaced);
    }
    void MarkHandPlaced(int rawRow);
    bool IsHandPlaced(int rawRow) const;
    // A shot's coordinate from the set-up: by its observations when it has them,
    // else its own X, Y and Z cells. Reads the raw grid only.
    static Qivutils::pt3d CalcRowCoordinate(const OrlithGrid& raw, const StationSetup& setup, int row,
                                            double targetHeight);
    // Recomputes a shot and moves it by the offsets of its attribute line.
    void RecoordinateShot(int rawRow, const std::string& attributeLine,
                          HandPlaced handPlaced = HandPlaced::Kept);
    void ReCoordinateFeatureRecord(int featureRow, HandPlaced handPlaced = HandPlaced::Kept);
    void ReCoordinateAdjustedRecords();
    void UpdateXYonly(int featureRow, const std::string& xyText);
    void ApplyElevation(const std::string& file);
    // A shot's position passed to the project's model, which is triangulated
    // again when the shot moved in plan (or the view redrawn).
    void UpdateXYZStatus(int featureRow);
    // The same for each feature row that stands for the raw row (its Raw cell's
    // leading whole number, FeatureRows::RawRowOf).
    void UpdateXYZStatusByRaw(int rawRow);
    // The places of the shots of these raw rows passed to the project's model
    // at once (after a step that moved many: a re-coordination, a transform),
    // triangulated again once when one of them changed it, else the view
    // redrawn; how many of them the model holds.
    int PassPlacesToModel(const std::vector<int>& rawRows);
    // Whether the project has a surface model for the shots' places.
    bool HasSurfaceModel() const;
    // A shot's model state (setting 1, in or out; 2, breakline) passed to the
    // current model; false when there is no model or it does not hold the shot.
    bool UpdateBXYStatus(int featureRow, int setting);
    // The same for many rows at once (an unerase of many, a rebuilt feature):
    // each row's settings in the order given, all in one opening of the model;
    // how many of the rows the model holds.
    int UpdateBXYStatuses(const std::vector<int>& featureRows, const std::vector<int>& settings);
    // A shot about to go from the survey (its raw row removed) taken out of
    // the current model; false when there is no model or it does not hold it.
    bool TakeOutOfModel(int featureRow);
    // Many shots about to go, taken out in one opening of the model; how many it held.
    int TakeOutOfModel(const std::vector<int>& featureRows);
    // For a caller that sends more than a shot's own states (a rectangle's
    // generated corners after it): the number the current model knows the shot
    // of a feature row by (-1 when there is no model or it does not hold it),
    // and the row's state for setting 1 (in the model) or 2 (breakline) as its
    // Model cell and its deleted mark give it ("1" or "0").
    int CurrentModelPoint(int featureRow);
    std::string ModelStateOf(int featureRow, int setting) const;
    // The current model triangulated again from its file, after its points'
    // states changed; nothing without a model.
    void TriangulateModelAgain();

private:
    // The raw columns a walk reads, looked up once per walk.
    struct WalkColumns {
        int xyz, height, id, ha, va, sd, x, y, z, haPlus;
    };
    static WalkColumns walkColumns(const OrlithGrid& raw);
    // What a walk tells the user: the shots placed by hand it passed by, and
    // the set-ups without coordinates it met with the number of their shots.
    struct WalkReport {
        std::string kept;
        int keptCount = 0;
        bool ownFrame = false;           // the survey has no control at all
        std::vector<std::string> setups; // each once ("S1 (500.000,1000.000,100.000)" in its own frame)
        int shots = 0;
        std::vector<std::string> unoriented; // set-ups with coordinates whose circle nothing orients
        int unorientedShots = 0;
        std::vector<std::string> given; // stations given coordinates since the survey was computed
        int notAgain = 0;               // shots not computed again from the earlier control
        std::string unmeasured;         // shots whose observations lack a value, each with what it lacks
        int unmeasuredCount = 0;
        void MetSetupWithout(const std::string& name, const Qivutils::pt3d& provisional, bool inOwnFrame);
        void MetUnoriented(const std::string& name);
        void MetUnmeasured(const std::string& name, const std::string& wanting);
        bool LeftOut() const {
            return (!setups.empty() && !ownFrame) || !unoriented.empty() || unmeasuredCount > 0;
        }
    };
    void tell(const WalkReport& report, bool single, bool allRows);
    // The circle correction of a set-up from its observation of a point of known
    // coordinates on a control row; none when the row observes no such point.
    static std::optional<double> backsightOrientation(const OrlithGrid& raw, const WalkColumns& c, int row,
                                                      const StationSetup& setup,
                                                      const SurveyControl& control);
    // The set-up in force where a shot is met.
    struct Walked {
        const StationSetup& setup;
        const std::string& name;
        bool placed, oriented;
    };
    bool placedByItsSetup(const WalkColumns& c, int row, const Walked& at, bool ownFrame,
                          const SurveyControl& control, WalkReport& report);
    // Whether a set-up of the survey has coordinates.
    bool anySetupPlaced() const;
    // The set-ups without coordinates above a row.
    int setupsWithoutCoordinatesAbove(int row) const;
    // The first row of a walk for one shot: its set-up's.
    int walkStart(int singleRow) const;
    int rawCol(const char* key) const { return raw_.Columns().Index(key); }
    static std::string_view cellView(const OrlithGrid& raw, int row, int col) {
        return col > 0 ? raw.VSFlexgrid().TextView(row, col) : std::string_view();
    }
    std::string_view rawView(int row, int col) const { return cellView(raw_, row, col); }
    static bool coordinated(const OrlithGrid& raw, const WalkColumns& c, int row);
    // A polar shot: the columns "7" and "9" there, its "8" text not empty and
    // its "9" text a number (an explicit 0 included: the shot on its set-up).
    static bool polar(const OrlithGrid& raw, const WalkColumns& c, int row);
    // What a shot that holds observation values lacks for its observations to
    // place it (its horizontal angle, vertical angle or a distance that is a
    // number), when it gives no coordinates of its own: "" when it lacks
    // nothing, holds no observation value or gives its own coordinates.
    static std::string observationsWanting(const OrlithGrid& raw, const WalkColumns& c, int row);
    // Whether the walk computes the row from its observations and its set-up:
    // a row the walk coordinates (its "7" or "38" text there) that is polar. Any
    // other row the walk coordinates keeps its own X, Y and Z.
    static bool fromObservations(const OrlithGrid& raw, const WalkColumns& c, int row);
    static Qivutils::pt3d rowCoordinate(const OrlithGrid& raw, const WalkColumns& c,
                                        const StationSetup& setup, int row, double targetHeight);
    void coordinateRow(const WalkColumns& c, const StationSetup& setup, int row, double targetHeight,
                       std::string& text);
    void feedback(const std::string& text);
    void askForHandPlaced(int singleRow, bool selectedOnly);
    // A shot's place sent to the project's model: -1 not held, 1 its triangles
    // are to be made again, 0 not.
    int sendPlace(int featureRow);
    // The numbers kept beside a model, taken once per coordinator.
    const ModelPointNumbers& numbersOf(const std::string& model);
    // The number the model knows the shot of a feature row by; -1 when it does not hold it.
    int modelPoint(const std::string& model, int featureRow);
    // The settings of each row the current model holds sent in one opening;
    // how many rows it holds.
    int sendStates(const std::vector<int>& featureRows, const std::vector<int>& settings,
                   const std::function<std::string(int, int)>& valueOf);
    // A setting of the shot's point sent to the current model; false when there
    // is none or it does not hold the shot.
    bool sendToCurrentModel(int featureRow, int setting, const std::string& value);

    OrlithGrid& raw_;
    OrlithGrid& feat_;
    ShellServices* shell_;
    SurfaceLink surface_;
    std::map<std::string, std::shared_ptr<const ModelPointNumbers>> numbers_; // taken once per model
};
