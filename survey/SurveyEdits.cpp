#include "SurveyEdits.h"

#include "FeaturePointIndex.h"
#include "FieldOrder.h"
#include "LibraryAdditions.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/QivFormat.h"
#include "core/QivText.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/clsMathParse.h"
#include "core/hosts/CADctrl.h"
#include "frmGrids.h"
#include "frmGridsRawRows.h"
#include "frmLib.h"
#include "modMyGetFeature.h"
#include "survey/hosts/DrawingGeneration.h"
#include "survey/hosts/SurfaceTools.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace survey {

namespace {

constexpr int kStringRowLevel = 2;
constexpr int kPointRowLevel = 3;
// The level the surface model answers where no triangle lies under a point.
constexpr double kNoModelLevel = -9999.9;

std::string Fixed3(double value) {
    return vb::FormatFixed(value, 3);
}

std::string UpperCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

std::string Trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Whether an XYZ text holds no level: none, or the survey's mark -999.
bool HasNoLevel(const std::string& xyz) {
    const std::string level = Trim(Qivutils::GetCommaField(2, xyz));
    return level.empty() || vb::Val(level) == kNoLevel;
}

// The XYZ text with a new z, x and y kept as they were.
std::string WithZ(const std::string& xyz, double z) {
    Qivutils::pt3d p = Qivutils::CSVToPt3D(xyz);
    p.z = vb::Val(Fixed3(z));
    return Fixed3(p.x) + "," + Fixed3(p.y) + "," + Fixed3(p.z);
}

} // namespace

void SurveyEdits::Tell(const std::string& text) const {
    if (feedback) feedback(text);
}

bool SurveyEdits::IsNumber(const std::string& text, const std::string& what) {
    if (vb::ParseNumber(Trim(text))) return true;
    Tell(what + " is not a number: \"" + text + "\"; nothing changed");
    return false;
}

// ---- new points and strings ----

void SurveyEdits::RebuildAndDraw(const std::vector<int>& rawRows, bool draw) {
    // The new shots are selected for their points to be built and drawn; then
    // the selection is the user's again, so that what follows (an export, the
    // setting-out order) takes the points the user chose, not the new ones.
    const KeptSelection kept(grids_.gridRAW, grids_.gridFeat, KeptSelection::RowsAdded{});
    OrlithGrid& raw = grids_.gridRAW;
    for (int row = 1; row < raw.Rows(); ++row) raw.SetIsSelected(row, false);
    for (int row : rawRows) raw.SetIsSelected(row, true);
    grids_.CreateFeatureGrid(false);
    if (!draw) return;
    grids_.Selection().MatchRawGridSelectionInFeatGrid();
    if (DrawingGeneration* drawing = grids_.Drawing()) drawing->CreateDrawing(false);
}

std::vector<int> SurveyEdits::AppendNewSurveyPoints(const std::string& code,
                                                    const std::vector<Qivutils::pt3d>& points) {
    return vn::Guarded("AppendNewSurveyPoint", 1601, [&] {
        std::vector<int> rows;
        for (const Qivutils::pt3d& p : points) {
            std::string pointId;
            rows.push_back(RawRows::AddShot(grids_.gridRAW, code, p, pointId));
        }
        if (rows.empty()) return rows;
        grids_.SetFieldorder();
        RebuildAndDraw(rows, true);
        const Qivutils::pt3d& first = points.front();
        const std::string line = "SURVEY PT Added (" + code + "," + Fixed3(first.x) + "," + Fixed3(first.y) +
                                 "," + Fixed3(first.z) + ")";
        if (commandLog) commandLog(line);
        Tell(line);
        return rows;
    });
}

std::string SurveyEdits::ConvertPolyToSurvey(const std::string& handle, const std::string& featureOrCode,
                                             bool isFieldCode, bool updateDrawing, bool markAsGenerated,
                                             const std::string& parentHandle) {
    return vn::Guarded("ConvertPolyToSurvey", 1602, [&] {
        CADctrl* cad = vn::App().pCAD;
        if (!cad) return std::string();
        const std::string code =
            isFieldCode ? featureOrCode : grids_.Library().FeatureBACKTOfield(featureOrCode);
        std::vector<std::vector<double>> nodes;
        const int count = cad->GetPolyListByHandle(handle, nodes);
        if (count <= 0 || nodes.size() < std::size_t(count)) return std::string();
        nodes.resize(std::size_t(count)); // the list may hold a spare entry after the last vertex
        cad->DeletebyHandle(handle);
        const std::string stringCode = code + "#" + std::to_string(grids_.gridRAW.Rows());
        std::vector<int> rows;
        for (const std::vector<double>& node : nodes) {
            std::string pointId;
            const Qivutils::pt3d p{node[0], node.size() > 1 ? node[1] : 0.0, node.size() > 2 ? node[2] : 0.0};
            rows.push_back(RawRows::AddShot(grids_.gridRAW, stringCode, p, pointId));
        }
        grids_.SetFieldorder();
        RebuildAndDraw(rows, updateDrawing);
        if (markAsGenerated && !parentHandle.empty())
            AddAttributetoFeatureByRawRow(rows.front(), "$GENERATED " + parentHandle + "$");
        return grids_.gridRAW.TextMatrix(rows.back(), FieldOrder.RawPtID);
    });
}

void SurveyEdits::AddAttributetoFeatureByRawRow(int rawRow, const std::string& text) {
    vn::Guarded("AddAttributetoFeatureByRawRow", 1603, [&] {
        OrlithGrid& feat = grids_.gridFeat;
        for (int row = 1; row < feat.Rows(); ++row) {
            if (vb::Val(feat.TextMatrix(row, FieldOrder.FeatRaw)) != rawRow) continue;
            const std::string old = feat.TextMatrix(row, FieldOrder.FeatAttribute);
            feat.SetTextMatrix(row, FieldOrder.FeatAttribute, old.empty() ? text : old + " " + text);
            return;
        }
    });
}

// ---- close option ----

void SurveyEdits::setCloseoption(int mode) {
    vn::Guarded("setCloseoption", 1604, [&] {
        OrlithGrid& feat = grids_.gridFeat;
        int row = feat.Row();
        if (row > 0 && row < feat.Rows() && feat.RowOutlineLevel(row) == kPointRowLevel)
            row = feat.GetNodeRow(row, vn::grid::NodeParent);
        if (row <= 0 || row >= feat.Rows() || feat.RowOutlineLevel(row) != kStringRowLevel) {
            VN5::ShowMessage("select Feature to close");
            return;
        }
        const std::string id = grids_.mkStringId(row, false);
        if (id.empty()) {
            VN5::ShowMessage("not as string");
            return;
        }
        std::string model = feat.TextMatrix(row, FieldOrder.FeatModel);
        for (const char* mark : {"*", "!", "}", "]"})
            if (const std::size_t at = model.find(mark); at != std::string::npos) {
                model = model.substr(0, at);
                break;
            }
        static const char* const kMarks[] = {"!", "}", "]"};
        feat.SetTextMatrix(row, FieldOrder.FeatModel, model + kMarks[std::clamp(mode, 0, 2)]);
        grids_.doSelect("SINFEAT", id, true);
        if (DrawingGeneration* drawing = grids_.Drawing()) drawing->FullReprocessSelected();
    });
}

// ---- target heights ----

void SurveyEdits::RedrawPointsOfRows(const std::vector<int>& rawRows) {
    CADctrl* cad = vn::App().pCAD;
    if (cad) cad->SETREDRAW(false);
    if (cad) cad->ProgressBarMax(double(rawRows.size()));
    int done = 0;
    // Each shot's points found through the tree's point index, not a walk over
    // the tree; the surface model takes every new level in one sending.
    const FeaturePointIndex& points = FeaturePointIndex::Of(grids_.gridFeat, grids_.gridRAW);
    for (int raw : rawRows) {
        if (cad) cad->ProgressBarPercent(++done);
        const std::string xyz = grids_.gridRAW.TextMatrix(raw, FieldOrder.RawXYZ);
        for (int row :
             cad ? points.PointRowsOfRaw(grids_.gridFeat, grids_.gridRAW, raw) : std::vector<int>{}) {
            const std::string handle = grids_.gridFeat.TextMatrix(row, FieldOrder.FeatHandle);
            if (!handle.empty())
                cad->ChangeProperty(handle, "SETZ", Fixed3(Qivutils::CSVToPt3D(xyz).z), true);
        }
    }
    grids_.Shots().PassPlacesToModel(rawRows);
    if (cad) {
        cad->ProgressBarPercent(0);
        cad->SETREDRAW(true);
        cad->Redraw();
    }
}

// The surface model told the shot's new place at each point that stands for
// it, found through the tree's point index (not a walk over the tree).
void SurveyEdits::UpdateModelPlaceOf(int rawRow) {
    ShotCoordinator shots = grids_.Shots();
    if (!shots.HasSurfaceModel()) return;
    for (int row : FeaturePointIndex::Of(grids_.gridFeat, grids_.gridRAW)
                       .PointRowsOfRaw(grids_.gridFeat, grids_.gridRAW, rawRow))
        shots.UpdateXYZStatus(row);
}

bool SurveyEdits::SetNewTargetHeight(int rawRow, const std::string& newHeight,
                                     const std::string& previousHeight, bool singleChange) {
    return vn::Guarded("SetNewTargetHeight", 1605, [&] {
        OrlithGrid& raw = grids_.gridRAW;
        const int idCol = grids_.rcol("5", false);
        const std::string point = idCol > 0 ? Trim(raw.TextMatrix(rawRow, idCol)) : std::string();
        if (!IsNumber(newHeight, "The target height of " + (point.empty() ? "the shot" : "point " + point) +
                                     " (raw row " + std::to_string(rawRow) + ")"))
            return false;
        const int heightCol = grids_.rcol("6", true);
        raw.SetTextMatrix(rawRow, heightCol, newHeight);
        const int next = rawRow + 1;
        if (singleChange && next < raw.Rows() && grids_.isRAWaXYZrow(next) &&
            raw.TextMatrix(next, heightCol).empty())
            raw.SetTextMatrix(next, heightCol, previousHeight);
        // The rows that carry this height: down to the next row with a height of
        // its own, stopping before a set-up or other outline row.
        std::vector<int> range{rawRow};
        for (int row = next; row < raw.Rows() && raw.RowOutlineLevel(row) == 0; ++row) {
            range.push_back(row);
            if (!raw.TextMatrix(row, heightCol).empty()) break;
        }
        // The range is selected for the coordination and the strings through it
        // are drawn again (a point's symbol and its string's vertex with it);
        // then the user's selection is back.
        const KeptSelection kept(raw, grids_.gridFeat);
        for (int row : SelectionSync::SelectedRows(raw))
            if (row >= 1) raw.SetIsSelected(row, false);
        for (int row : range) raw.SetIsSelected(row, true);
        grids_.Shots().DoCoordinateShotsNow(0, true, ShotCoordinator::HandPlaced::Asked);
        for (int row : range) UpdateModelPlaceOf(row);
        grids_.Selection().MatchRawGridSelectionInFeatGrid();
        ReprocessStringsTouched();
        return true;
    });
}

std::vector<int> SurveyEdits::SelectedLiveShots() const {
    std::vector<int> rows;
    const OrlithGrid& raw = grids_.gridRAW;
    for (int row = 1; row < raw.Rows(); ++row)
        if (raw.IsSelected(row) && grids_.isRAWaXYZrow(row)) rows.push_back(row);
    return rows;
}

bool SurveyEdits::ProcessSelectedTargetHeightChange(const std::string& newHeight) {
    return vn::Guarded("ProcessSelectedTargetHeightChange", 1606, [&] {
        if (!IsNumber(newHeight, "The target height")) return false;
        const std::vector<int> shots = SelectedLiveShots();
        if (shots.empty()) {
            Tell("No shots are selected; nothing changed");
            return false;
        }
        OrlithGrid& raw = grids_.gridRAW;
        const KeptSelection kept(raw, grids_.gridFeat); // the strings drawn again are selected for it
        const int heightCol = grids_.rcol("6", true), xyzCol = grids_.rcol("373839", true);
        int first = shots.front();
        const std::string heightAtFirst = grids_.GetRawTHbyRow(first);
        std::string inForce = heightAtFirst;
        const double wanted = vb::Val(newHeight);
        for (int row : shots) {
            if (const std::string own = raw.TextMatrix(row, heightCol); !own.empty()) inForce = own;
            const std::string xyz = raw.TextMatrix(row, xyzCol);
            // A shot without a level has none to shift: it is computed again
            // with its new height, from its observations when it has them.
            const bool noLevel = !xyz.empty() && HasNoLevel(xyz);
            if (!xyz.empty() && !noLevel)
                raw.SetTextMatrix(row, xyzCol,
                                  WithZ(xyz, Qivutils::CSVToPt3D(xyz).z + vb::Val(inForce) - wanted));
            raw.SetTextMatrix(row, heightCol, Fixed3(wanted));
            if (noLevel) grids_.Shots().DoCoordinateShotsNow(row, false);
            UpdateModelPlaceOf(row);
        }
        for (int row = shots.back() + 1; row < raw.Rows(); ++row) {
            if (!grids_.isRAWaXYZrow(row)) continue;
            if (raw.TextMatrix(row, heightCol).empty()) raw.SetTextMatrix(row, heightCol, heightAtFirst);
            break;
        }
        ReprocessStringsTouched();
        return true;
    });
}

// ---- field codes ----

namespace {

// The codes of a field-code text, split at the library's separator.
std::vector<std::string> SplitCodes(const std::string& codes, const std::string& separator) {
    std::vector<std::string> out;
    for (std::size_t from = 0;;) {
        const std::size_t at = separator.empty() ? std::string::npos : codes.find(separator, from);
        if (std::string code = Trim(codes.substr(from, at - from)); !code.empty()) out.push_back(code);
        if (at == std::string::npos) return out;
        from = at + separator.size();
    }
}

std::string Separator(frmLib& library) {
    const std::string separator = library.gridLib.TextMatrix(0, GlobalSeparator);
    return separator.empty() ? "," : separator;
}

} // namespace

// Whether the next shot has no code of its own and takes the row's new code.
bool SurveyEdits::NextShotTakesCode(int rawRow) const {
    const OrlithGrid& raw = grids_.gridRAW;
    const int codeCol = grids_.rcol("4", true);
    for (int row = rawRow + 1; row < raw.Rows(); ++row)
        if (RawRows::IsShot(raw, row, false)) return raw.TextMatrix(row, codeCol).empty();
    return false;
}

// The library feature each code names, each once; codes that name none are left out.
std::vector<std::string> SurveyEdits::FeaturesOfCodes(const std::string& codes) const {
    std::vector<std::string> features;
    for (std::string code : SplitCodes(codes, Separator(grids_.Library()))) {
        FeatureDefinition definition;
        VN5::ResetFeature(definition);
        if (!modMyGetFeature::MyGetFeature(grids_.Library().Table(), code, definition) ||
            definition.Name.empty())
            continue;
        if (std::find(features.begin(), features.end(), definition.Name) == features.end())
            features.push_back(definition.Name);
    }
    return features;
}

bool SurveyEdits::ConfirmUnknownCodes(const std::string& codes) const {
    for (std::string code : SplitCodes(codes, Separator(grids_.Library()))) {
        const std::string asTyped = code;
        FeatureDefinition definition;
        VN5::ResetFeature(definition);
        if (modMyGetFeature::MyGetFeature(grids_.Library().Table(), code, definition) &&
            !definition.Name.empty())
            continue;
        if (VN5::ShowMessage("The Field Code '" + asTyped + "' is unknown! \r\nReally Continue?",
                             vb::YesNo) != vb::Yes)
            return false;
    }
    return true;
}

bool SurveyEdits::ChangeFieldCode(int rawRow, const std::string& newCode, bool allSubsequent) {
    return vn::Guarded("mnuEditFieldCode_Click", 1610, [&] {
        OrlithGrid& raw = grids_.gridRAW;
        if (rawRow < 1 || rawRow >= raw.Rows() || !grids_.isRAWaXYZrow(rawRow)) {
            Tell("The current raw row is not a shot; nothing changed");
            return false;
        }
        const std::string code = UpperCase(Trim(newCode));
        if (code.empty() || !ConfirmUnknownCodes(code)) return false;
        // A code the user kept though the library does not know it gets a
        // default section: the point is built into its feature, not dropped.
        std::vector<std::string> unknown;
        for (const std::string& one : SplitCodes(code, Separator(grids_.Library())))
            if (!IsKnownFieldCode(grids_.Library(), one)) unknown.push_back(one);
        AddDefaultFeatures(grids_.Library(), unknown);
        const std::string savedSelection = SelectionSync::SaveGridSelection(raw);
        int row = rawRow;
        const std::string oldCode = grids_.GetRawFieldCodebyRow(row);
        // Points move between features: one undo takes the whole tree back.
        WholeGridChange undoable(grids_.gridFeat);
        const int codeCol = grids_.rcol("4", true);
        // A shot with a code of its own moves alone; one whose code was in
        // force from an earlier shot takes the whole rebuild.
        const bool ownCode = !oldCode.empty() && raw.TextMatrix(rawRow, codeCol) == oldCode;
        raw.SetTextMatrix(rawRow, codeCol, code);
        const int next = rawRow + 1;
        if (!allSubsequent && next < raw.Rows() && grids_.isRAWaXYZrow(next) &&
            raw.TextMatrix(next, codeCol).empty())
            raw.SetTextMatrix(next, codeCol, oldCode);
        CADctrl* cad = vn::App().pCAD;
        if (cad) cad->SETREDRAW(false);
        // Redraw comes back on also when the rebuild fails part-way.
        const std::unique_ptr<CADctrl, void (*)(CADctrl*)> redrawBack(cad, [](CADctrl* c) {
            if (!c) return;
            c->SETREDRAW(true);
            c->Redraw();
        });
        DrawingGeneration* drawing = grids_.Drawing();
        const bool moved = drawing && ownCode && !NextShotTakesCode(rawRow) &&
                           drawing->MoveShotToFeature(rawRow, oldCode, code);
        if (drawing && !moved) {
            for (const std::string& feature : FeaturesOfCodes(oldCode)) drawing->RedoAllFeature(feature, "");
            for (const std::string& feature : FeaturesOfCodes(code))
                drawing->RedoAllFeature(feature, "+" + savedSelection);
        }
        // The features' rebuild selected every point of them in the tree: the
        // tree's selection follows the raw rows' again, or it stays behind (and
        // is saved) and a later reprocess takes it for the user's.
        SelectionSync::RestoreGridSelection(raw, savedSelection);
        // A shot moved alone left its raw row and its new point row selected
        // alone: when the user's selection is that row, the tree follows it already.
        if (!moved || SelectionSync::SelectedRows(raw) != std::vector<int>{rawRow})
            grids_.Selection().MatchRawGridSelectionInFeatGrid();
        if (commandLog)
            commandLog("FIELD CODE Changed (" + std::to_string(rawRow) + "," + oldCode + "," + code + ")");
        return true;
    });
}

bool SurveyEdits::ChangeSelectedFieldCodes(const std::string& newCode) {
    return vn::Guarded("mnuEditCode_Click", 1614, [&] {
        const std::string code = UpperCase(Trim(newCode));
        if (code.empty()) return false;
        if (FeaturesOfCodes(code).empty()) {
            VN5::ShowMessage(code + " is an unknown Field Code");
            return false;
        }
        OrlithGrid& raw = grids_.gridRAW;
        OrlithGrid& feat = grids_.gridFeat;
        grids_.Selection().MatchRawGridSelectionInFeatGrid();
        const std::string savedSelection = SelectionSync::SaveGridSelection(raw);
        WholeGridChange undoable(feat);
        const int codeCol = grids_.rcol("4", true);
        std::vector<std::string> oldFeatures;
        for (int row = 1; row < feat.Rows(); ++row) {
            if (!feat.IsSelected(row) || feat.RowOutlineLevel(row) != kPointRowLevel) continue;
            const std::string feature = grids_.GetRowsFeatureName(row);
            if (std::find(oldFeatures.begin(), oldFeatures.end(), feature) == oldFeatures.end())
                oldFeatures.push_back(feature);
            const int rawRow = int(vb::Val(feat.TextMatrix(row, FieldOrder.FeatRaw)));
            if (rawRow > 0 && rawRow < raw.Rows()) raw.SetTextMatrix(rawRow, codeCol, code);
        }
        if (oldFeatures.empty()) {
            Tell("No survey points are selected; nothing changed");
            return false;
        }
        DrawingGeneration* drawing = grids_.Drawing();
        if (drawing)
            for (const std::string& feature : oldFeatures)
                drawing->RedoAllFeature(feature, "-" + savedSelection);
        SelectionSync::RestoreGridSelection(raw, savedSelection);
        grids_.CreateFeatureGrid(false);
        grids_.Selection().MatchRawGridSelectionInFeatGrid();
        if (drawing) drawing->CreateDrawing(false);
        if (CADctrl* cad = vn::App().pCAD) cad->Redraw();
        return true;
    });
}

// ---- levels ----

std::vector<int> SurveyEdits::SelectedPointRawRows() const {
    std::vector<int> rows;
    const OrlithGrid& feat = grids_.gridFeat;
    for (int row = 1; row < feat.Rows(); ++row)
        if (feat.IsSelected(row) && feat.RowOutlineLevel(row) == kPointRowLevel)
            if (const int raw = int(vb::Val(feat.TextMatrix(row, FieldOrder.FeatRaw))); raw > 0)
                rows.push_back(raw);
    return rows;
}

// The hook's level when one is set, else the surface tools' model level.
double SurveyEdits::ModelLevel(double x, double y) const {
    if (modelLevel) return modelLevel(x, y);
    SurfaceTools* surface = grids_.GetSurfaceTools();
    return surface ? surface->CalcModelZ(x, y) : kNoModelLevel;
}

bool SurveyEdits::AdjustSelectedPointRawData(const std::string& function, const std::string& value) {
    return vn::Guarded("AdjustSelectedPointRawData", 1607, [&] {
        const bool dtm = function == "DTM";
        if (!dtm && !IsNumber(value, "The level adjustment")) return false;
        const std::vector<int> rows = SelectedPointRawRows();
        if (rows.empty()) {
            Tell("No survey points are selected; nothing changed");
            return false;
        }
        OrlithGrid& raw = grids_.gridRAW;
        const int xyzCol = grids_.rcol("373839", true);
        const double amount = vb::Val(Trim(value));
        ShotCoordinator shots = grids_.Shots();
        int offModel = 0, noLevel = 0;
        for (int row : rows) {
            const std::string xyz = raw.TextMatrix(row, xyzCol);
            const Qivutils::pt3d p = Qivutils::CSVToPt3D(xyz);
            double z = p.z;
            // A shot without a level has none to raise or scale: it stays
            // without one (a level set or taken from the model gives it one).
            if ((function == "ADDZ" || function == "MULTZ") && HasNoLevel(xyz)) {
                ++noLevel;
                continue;
            }
            if (function == "ADDZ")
                z += amount;
            else if (function == "MULTZ")
                z *= amount;
            else if (function == "SETZ")
                z = amount;
            else if (dtm) {
                z = ModelLevel(p.x, p.y);
                // Off the model the point keeps its level: the model's "no level"
                // is no level to survey to.
                if (z <= kNoModelLevel + 0.05) {
                    ++offModel;
                    continue;
                }
                if (value.size() > 3) {
                    std::string expression = UpperCase(value);
                    expression.replace(expression.find("DTM"), 3, Fixed3(z));
                    clsMathParse parser;
                    if (parser.Expression("math(" + expression + ")")) z = vb::Val(parser.Result());
                }
            }
            raw.SetTextMatrix(row, xyzCol, WithZ(xyz, z));
            shots.MarkHandPlaced(row);
        }
        RedrawPointsOfRows(rows);
        if (offModel > 0) Tell(std::to_string(offModel) + " points off the model kept their levels");
        if (noLevel > 0) Tell(std::to_string(noLevel) + " points without a level were left without one");
        return true;
    });
}

bool SurveyEdits::AdjustLevels(const std::string& reply, const std::vector<SelectedShot>& points) {
    const std::string text = Trim(reply);
    if (text.empty()) return false;
    const char lead = text[0];
    std::string function = "SETZ", value = text.substr(1);
    if (UpperCase(text).find("DTM") != std::string::npos)
        function = "DTM", value = UpperCase(text);
    else if (std::isdigit(static_cast<unsigned char>(lead)) || lead == ':' || lead == '+' || lead == '-')
        function = "ADDZ", value = text;
    else if (lead == '*')
        function = "MULTZ";
    if (function != "DTM" && !vb::ParseNumber(Trim(value))) {
        Tell("The level adjustment is not a number: \"" + reply + "\"; nothing changed");
        return false;
    }
    if (points.empty()) {
        Tell("The drawing's selection holds no survey point; nothing changed");
        return false;
    }
    // The points adjusted are selected for it, and the strings drawn again;
    // afterwards the grids' selection is as it was.
    const KeptSelection kept(grids_.gridRAW, grids_.gridFeat);
    SelectOnly(points);
    if (!AdjustSelectedPointRawData(function, value)) return false;
    ReprocessStringsTouched();
    return true;
}

// The grids select the points, and nothing else.
void SurveyEdits::SelectOnly(const std::vector<SelectedShot>& points) {
    SelectionSync::ClearSelection(grids_.gridFeat);
    SelectionSync::ClearSelection(grids_.gridRAW);
    for (const SelectedShot& point : points) {
        grids_.gridFeat.SetIsSelected(point.featureRow, true);
        if (point.rawRow > 0) grids_.gridRAW.SetIsSelected(point.rawRow, true);
    }
}

void SurveyEdits::ReprocessStringsTouched() {
    grids_.Selection().SelectAllStringsTouched();
    if (DrawingGeneration* drawing = grids_.Drawing()) drawing->FullReprocessSelected();
}

} // namespace survey
