// Control shots and station fixing: station-coded shots become control rows,
// levelling codes levelling rows; stations already in the grid are marked fixed
// before a further file is appended; the control computation is started.
#include <array>
#include <string_view>
#include <vector>

#include "ShotPlaces.h"
#include "SurveyControl.h"
#include "core/AppGlobals.h"
#include "core/QivText.h"
#include "core/SettingsStore.h"
#include "core/TwipRect.h"
#include "core/VbNumber.h"
#include "frmGrids.h"
#include "frmLib.h"
#include "survey/hosts/Computations.h"

namespace {

constexpr std::array<std::string_view, 3> kLevelCodes = {"LevelBS", "LevelFS", "LevelIS"};
constexpr int kControlLevel = 3;
constexpr int kRawKindColumnWidth = 2000 / vn::kTwipsPerPixel; // 2000 twips in the grid's pixels
constexpr int kStatusField = 6;                                // the status word in a station's cell data

// The library's station codes: the codes of its "STATION" feature, or of the first
// feature when there is none (where a new library keeps it).
std::vector<std::string> StationCodes(const frmLib& lib) {
    const vn::grid::Grid& table = lib.gridLib;
    int station = -1;
    for (int row = 0; row < table.Rows() && station < 0; ++row)
        if (table.Outline().Level(row) == 1 && table.TextView(row, 0) == kStationFeature) station = row;
    if (station < 0 && table.Rows() > 0) {
        station = 0;
        if (table.TextView(0, 0) == kGlobalSettings) {
            station = -1;
            for (int row = 1; row < table.Rows() && station < 0; ++row)
                if (table.Outline().Level(row) == 1) station = row;
        }
    }
    std::vector<std::string> codes;
    for (int row = station + 1; station >= 0 && row < table.Rows() && table.Outline().Level(row) >= 2; ++row)
        codes.push_back(table.TextMatrix(row, 0));
    return codes;
}

} // namespace

void frmGrids::LookForControlShots() {
    vn::Guarded("LookForControlShots", 1588, [&] {
        int heightCol = rawCol("6"), codeCol = rawCol("4");
        if (codeCol <= 0) return;
        auto makeNode = [&](int row, const char* kind) {
            gridRAW.SetTextMatrix(row, 0, kind);
            gridRAW.SetRowOutlineLevel(row, kControlLevel);
            gridRAW.SetIsSubTotal(row, true);
        };
        for (const std::string& stationCode : StationCodes(lib_)) {
            std::string code = vb::UCase(stationCode);
            bool run = false;
            for (int row = 1; row < gridRAW.Rows(); ++row) {
                std::string rowCode = gridRAW.TextMatrix(row, codeCol);
                if (vb::EqualsNoCase(rowCode, code))
                    run = true;
                else if (!rowCode.empty())
                    run = false;
                else if (run)
                    gridRAW.SetTextMatrix(row, codeCol, code);
                if (run && gridRAW.VSFlexgrid().TextView(row, 0).empty()) makeNode(row, kKindControl);
            }
        }
        std::string height;
        for (int row = 1; row < gridRAW.Rows(); ++row) {
            std::string kind = gridRAW.TextMatrix(row, 0);
            if (heightCol > 0) {
                std::string text = gridRAW.TextMatrix(row, heightCol);
                if (text.empty() && kind == kKindControl)
                    gridRAW.SetTextMatrix(row, heightCol, height);
                else if (!text.empty() && kind != kKindSetup)
                    height = text;
            }
            std::string code = gridRAW.TextMatrix(row, codeCol);
            for (std::string_view level : kLevelCodes)
                if (code == level) makeNode(row, kKindLevel);
        }
        if (VN5::VN5GetINI("ImportSettings", "FixStnsInDataFile") != "1" || rawCol("373839") < 0) return;
        int yCol = rcol("37", true), xCol = rcol("38", true), zCol = rcol("39", true);
        int xyzCol = rawCol("373839");
        for (int row = 1; row < gridRAW.Rows(); ++row) {
            std::string xyz = gridRAW.TextMatrix(row, xyzCol);
            if (gridRAW.RowOutlineLevel(row) <= 0 || xyz.empty()) continue;
            if (gridRAW.TextMatrix(row, yCol).empty() && gridRAW.TextMatrix(row, xCol).empty()) {
                gridRAW.SetTextMatrix(row, xCol, Qivutils::GetCommaField(0, xyz));
                gridRAW.SetTextMatrix(row, yCol, Qivutils::GetCommaField(1, xyz));
            }
            if (gridRAW.TextMatrix(row, zCol).empty())
                gridRAW.SetTextMatrix(row, zCol, Qivutils::GetCommaField(2, xyz));
        }
    });
}

void frmGrids::FixStations(int startRow) {
    vn::Guarded("FixStations", 1596, [&] {
        if (gridRAW.Rows() < 2) return;
        int xyzCol = rcol("373839", true);
        auto fix = [&](int row) {
            std::string data = gridRAW.Cell(vn::grid::CellSetting::Data, row, xyzCol).Text();
            if (data.empty()) return;
            std::string fixed = Qivutils::SetCommaField(kStatusField, data, "FIX");
            if (fixed != data)
                gridRAW.SetCell(vn::grid::CellSetting::Data, row, xyzCol, row, xyzCol,
                                vn::grid::GridValue(fixed));
        };
        auto children = [&](int row, auto&& visit) {
            for (int child = gridRAW.GetNodeRow(row, vn::grid::NodeFirstChild); child >= 0;
                 child = gridRAW.GetNodeRow(child, vn::grid::NodeNextSibling))
                visit(child);
        };
        for (int node = startRow; node >= 0; node = gridRAW.GetNodeRow(node, vn::grid::NodeNextSibling)) {
            children(node, [&](int child) {
                fix(child);
                children(child, fix);
            });
        }
    });
}

bool frmGrids::ExternalComps(bool showDialog) {
    return vn::Guarded("ExternalComps", 1598, [&] {
        bool result = false;
        const bool hasControl = hasKind(kKindSetup) || hasKind(kKindLevel);
        if (!hasControl) {
            feedback("No Control...");
        } else {
            feedback("Processing Control...");
            if (!computations_) throw std::runtime_error("the survey computations are not available");
            // The stations the accepted run moves reach the surface model now:
            // the shots' re-coordination after it sees them already moved.
            const ShotPlaces before(gridRAW, Shots().HasSurfaceModel());
            result = computations_->StartComputations(showDialog);
            Shots().PassPlacesToModel(before.Changed(gridRAW));
        }
        gridRAW.Columns().SetWidth(0, kRawKindColumnWidth);
        if (hasControl && !result)
            feedback("Computations cancelled: no coordinates were accepted");
        else
            feedback("Control OK");
        return result;
    });
}

bool frmGrids::ComputeAgainOnNewControl() {
    const std::vector<std::string> given = SurveyControl(gridRAW).GivenSinceComputed();
    if (given.empty()) return false;
    std::string names;
    for (const std::string& name : given) names += (names.empty() ? "" : ", ") + name;
    feedback("The control changed since the survey was computed (" + names +
             " given coordinates since): the survey is computed again on it");
    return ExternalComps(false);
}
