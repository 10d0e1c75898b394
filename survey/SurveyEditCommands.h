#pragma once
// The survey edits a user runs from the command line, the menus and the raw
// grid: new survey points ("surveypt", "surveypt1" to "surveypt3") and strings
// ("surveystr") from picks in the drawing, drawing polylines turned into survey
// strings ("polytostring"), the raw grid's double click ("gridedit <column key>":
// 6 the target height, 4 the field code) and the right-click menu's batch edits
// and level adjustment.
//
// The handlers take what they use in their constructors: the library, the few
// reads of the grids (SurveyEditGrids), the edits themselves (SurveyEdits), the
// CAD control's input and entities ports and the dialogs port the shell
// implements. A cancelled pick or dialog changes nothing; a reply that is not a
// number is refused with one feedback line and nothing changes.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SurveyEdits.h"
#include "cad/DrawingStyle.h"
#include "core/CommandKeywordTable.h"
#include "core/QivPoints.h"

class CadEntitiesPort;
class CadInputPort;
class CadSelectionPort;
class SurveyEditDialogs;
class frmGrids;
class frmLib;

namespace survey {

// The reads of the survey grids the raw-row edits make; GridsEditSource reads frmGrids.
class SurveyEditGrids {
public:
    virtual ~SurveyEditGrids() = default;
    // The raw grid's current row.
    virtual int CurrentRawRow() const = 0;
    // Whether the raw row is a live shot with coordinates.
    virtual bool IsShot(int rawRow) const = 0;
    // The raw row's coordinate text ("x,y,z"; "" when it has none).
    virtual std::string XYZOf(int rawRow) const = 0;
    // The target height and the field code in force at the raw row.
    virtual std::string TargetHeightOf(int rawRow) const = 0;
    virtual std::string FieldCodeOf(int rawRow) const = 0;
    // Every selected point moved to the feature.
    virtual void ReFeatureSelectedPoints(const std::string& feature) = 0;
    // The survey points the user picked in the drawing (SelectedShots.h).
    virtual std::vector<SelectedShot> PickedPoints(CadSelectionPort& selection) const = 0;
};

class GridsEditSource final : public SurveyEditGrids {
public:
    explicit GridsEditSource(frmGrids& grids) : grids_(grids) {}
    int CurrentRawRow() const override;
    bool IsShot(int rawRow) const override;
    std::string XYZOf(int rawRow) const override;
    std::string TargetHeightOf(int rawRow) const override;
    std::string FieldCodeOf(int rawRow) const override;
    void ReFeatureSelectedPoints(const std::string& feature) override;
    std::vector<SelectedShot> PickedPoints(CadSelectionPort& selection) const override;

private:
    frmGrids& grids_;
};

// What the survey edit commands use besides the grids and the library.
struct SurveyEditPorts {
    CadInputPort& input;                              // the picks
    CadEntitiesPort& drawing;                         // new polylines, level changes, redraws
    CadSelectionPort& selection;                      // what the user picked in the drawing
    SurveyEditDialogs& dialogs;                       // pop-up lists, the value page, typed lines
    std::function<void(const std::string&)> feedback; // optional: one line of command feedback
    std::function<cad::DrawingStyle()> style;         // optional: layer "0", colour by layer
    // Optional (default false): whether clicks select drawing entities rather
    // than survey points; the level adjustment then changes the entities.
    std::function<bool()> selectingDrawing;

    void Tell(const std::string& line) const {
        if (feedback) feedback(line);
    }
};

// New survey points and strings from picks, and drawing polylines made strings.
// With [General] RequestZ "1" the active level is asked for before the picks,
// so that picked points take it.
class NewSurveyFeatures {
public:
    NewSurveyFeatures(frmLib& library, SurveyEditGrids& grids, SurveyEdits& edits, SurveyEditPorts ports)
        : lib_(library), grids_(grids), edits_(edits), ports_(std::move(ports)) {}

    // kind 1 a point, 2 a two-point symbol, 3 a three-point symbol (two picks
    // and an offset pick); 0 asks for any code and takes the kind from the
    // code's generation method. Placements repeat until a pick is cancelled.
    // Typed relative input starts from the raw grid's current row.
    void AppendNewSurveyPoint(int kind);
    // A feature chosen, then vertices picked until the user ends the picking:
    // a polyline on the current style made a survey string of the feature.
    void AppendNewSurveyString();
    // Every selected polyline made a survey string of the feature chosen.
    void PolyToString();

private:
    std::string ChoosePointCode(int& kind);
    std::vector<Qivutils::pt3d> PickPlacement(int kind);
    void RequestZ();

    frmLib& lib_;
    SurveyEditGrids& grids_;
    SurveyEdits& edits_;
    SurveyEditPorts ports_;
};

// The raw grid's cell edits and the right-click menu's batch edits.
class RawRowEdits {
public:
    RawRowEdits(frmLib& library, SurveyEditGrids& grids, SurveyEdits& edits, SurveyEditPorts ports)
        : lib_(library), grids_(grids), edits_(edits), ports_(std::move(ports)) {}

    // "6" the target height, "4" the field code of the current raw row.
    void GridEdit(const std::string& key);
    void EditRawTargetHeight();
    void EditRawFieldCode();
    void BatchFieldCodeChange();
    void BatchTargetHeight();
    void BatchFeatureChange();
    // "+0.5", "-1", "=12.3" (and in survey selection "*2", "DTM+0.5") on the
    // survey points of the drawing's selection (SelectedShots.h), or on the
    // selected drawing entities while selecting them.
    void LevelAdjust();

private:
    struct ValueReply {
        std::string value;
        bool allSubsequent = false;
    };
    ValueReply AskRowValue(const std::string& prompt, const std::string& old);
    int CurrentShotRow();

    frmLib& lib_;
    SurveyEditGrids& grids_;
    SurveyEdits& edits_;
    SurveyEditPorts ports_;
};

// The edits over one project's grids, as the program holds them.
class SurveyEditCommands {
public:
    // commandLog: the project command log's writer (optional).
    SurveyEditCommands(frmGrids& grids, SurveyEditPorts ports,
                       std::function<void(const std::string&)> commandLog = {});

    SurveyEdits& Edits() { return edits_; }
    NewSurveyFeatures& Features() { return features_; }
    RawRowEdits& RawRows() { return rawRows_; }

private:
    GridsEditSource source_;
    SurveyEdits edits_;
    NewSurveyFeatures features_;
    RawRowEdits rawRows_;
};

// Registers the keywords above on the handlers.
void RegisterSurveyEditCommands(vn::CommandKeywordTable& table, std::shared_ptr<SurveyEditCommands> commands);

} // namespace survey
