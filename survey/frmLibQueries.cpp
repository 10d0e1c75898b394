// The feature library's queries: lists of features and field codes, option
// lists, the current visualisation table and its override list, symbol loading.
#include <stdexcept>

#include "LibraryChoices.h"
#include "LibraryStyles.h"
#include "core/AppGlobals.h"
#include "core/QivText.h"
#include "core/VbNumber.h"
#include "core/hosts/CadEntitiesPort.h"
#include "frmLib.h"

namespace styles = LibraryStyles;

namespace {

// A feature's type: the number of its type cell plus 1 (empty counts as point).
enum FeatureKind : int { KindPoint = 1, KindString = 2, KindArea = 3 };

// Row 0 is also a level-1 section, so the row test is what keeps "Global Settings" out of the
// feature lists.
bool IsFeatureRow(const vn::grid::Grid& grid, int row) {
    return row > 0 && grid.Outline().Level(row) == 1;
}

// The field-code rows of a section, in order.
template <class Visit> void ForEachCode(const vn::grid::Grid& grid, int section, Visit&& visit) {
    // The walk ends at the next row above level 2. Rows deeper than 2 are passed over without
    // ending it.
    for (int row = section + 1; row < grid.Rows() && grid.Outline().Level(row) >= 2; ++row)
        if (grid.Outline().Level(row) == 2) visit(row);
}

// Cuts a layer name before a suffix (any case) that does not start it.
std::string CutBefore(const std::string& name, std::string_view suffix) {
    // Positions count from 1: for "KERB-Text" and "-Text" the position is 5, so the first 4
    // characters stay. At position 1 the name is kept whole, because cutting would leave nothing.
    int at = Qivutils::InStrNoCase(name, suffix);
    return at > 1 ? name.substr(0, at - 1) : name;
}

} // namespace

std::string frmLib::GetFeatureList(int typeFilter) {
    return vn::Guarded("GetFeatureList", 772, [&] {
        std::string list;
        for (int row = 1; row < gridLib.Rows(); ++row) {
            if (!IsFeatureRow(gridLib, row)) continue;
            int kind = vb::ClampedInt(vb::Val(gridLib.TextView(row, 2))) + 1;
            // Filter 99 takes everything but points and -1 takes every feature; other values must
            // equal the kind. Each name is followed by a comma, so a non-empty list ends with one.
            if (typeFilter == kind || (typeFilter == 99 && kind != KindPoint) || typeFilter == -1)
                list += gridLib.TextMatrix(row, LibName) + ",";
        }
        return list;
    });
}

std::string frmLib::GetFieldCodeList(const std::string& filter) {
    return vn::Guarded("GetFieldCodeList", 771, [&] {
        std::string which = vb::UCase(filter);
        auto method = [&](int row) {
            // An empty cell must give -1 (no choice), because Val would turn it into 0, which is a
            // real list index.
            std::string_view cell = gridLib.TextView(row, 5);
            return cell.empty() ? -1 : vb::ClampedInt(vb::Val(cell));
        };
        // This filter returns one code without a trailing comma, unlike the lists built further
        // down.
        if (which == "1STPT") {
            int station = -1;
            for (int row = 1; row < gridLib.Rows(); ++row) {
                if (!IsFeatureRow(gridLib, row) || gridLib.TextView(row, 2) != "0") continue;
                if (vb::UCase(gridLib.TextView(row, LibName)) == kStationFeature) {
                    // The first STATION feature is only remembered, so its codes are used when no
                    // other point feature has one.
                    if (station < 0) station = row;
                    continue;
                }
                std::string first;
                ForEachCode(gridLib, row, [&](int code) {
                    if (first.empty()) first = gridLib.TextMatrix(code, LibName);
                });
                if (!first.empty()) return first;
            }
            std::string last;
            // For STATION the last code is taken, not the first. With no usable code at all the
            // result is an empty string.
            if (station > 0)
                ForEachCode(gridLib, station, [&](int code) { last = gridLib.TextMatrix(code, LibName); });
            return last;
        }
        std::string list;
        for (int row = 1; row < gridLib.Rows(); ++row) {
            if (!IsFeatureRow(gridLib, row)) continue;
            // Whatever is not exactly "1" passes, so areas and empty type cells are listed under
            // ALLPT as well as points.
            bool pointLike = gridLib.TextView(row, 2) != "1";
            ForEachCode(gridLib, row, [&](int code) {
                std::string text = gridLib.TextMatrix(code, LibName);
                // This return leaves only the visitor, so the walk goes on with the next code. A
                // filter that matches none of these names lists every code.
                if (which == "2PT" && method(code) != LibraryChoices::MethodSymbol2pt) return;
                if (which == "3PT" && method(code) != LibraryChoices::MethodSymbol3pt) return;
                if (which == "ALLPT") {
                    if (!pointLike) return;
                    std::string methodText =
                        LibraryChoices::ChoiceText(LibraryChoices::kMethods, method(code));
                    // An entry reads "code->method". A code whose method has no text is listed
                    // plain.
                    if (!methodText.empty()) text += "->" + methodText;
                }
                list += text + ",";
            });
        }
        return list;
    });
}

std::string frmLib::FeatureBACKTOfield(const std::string& name) {
    return vn::Guarded("FeatureBACKTOfield", 773, [&] {
        for (int row = 0; row < gridLib.Rows(); ++row) {
            // The match is case-sensitive and includes row 0. A name that is no section is
            // returned unchanged at the end.
            if (gridLib.Outline().Level(row) != 1 || gridLib.TextView(row, LibName) != name) continue;
            int first = gridLib.Outline().GetNodeRow(row, vn::grid::NodeFirstChild);
            if (first < 0) throw std::runtime_error("feature " + name + " has no field code");
            return gridLib.TextMatrix(first, LibName);
        }
        return name;
    });
}

bool frmLib::LoadVisGrid(const std::string& featureName) {
    return vn::Guarded("LoadVisGrid", 770, [&] {
        std::string name = Qivutils::ReplaceAll(featureName, " Features", "");
        for (int row = 1; row < gridLib.Rows(); ++row) {
            if (!IsFeatureRow(gridLib, row) || gridLib.TextView(row, LibName) != name) continue;
            // MakeCurrent stores and reloads the pane, so it is skipped when this feature is
            // already shown. The pane is checked too because gridVis holds a feature's items only
            // while the feature pane is loaded.
            if (row != CurrentRow() || pane_ != LibPane::Feature) MakeCurrent(row);
            return true;
        }
        return false;
    });
}

std::string frmLib::GetMXOverrides(const std::string& layerName) {
    return vn::Guarded("GetMXOverrides", 775, [&] {
        // LoadVisGrid must run first, since it fills gridVis and may move the current row. Fewer
        // than 2 rows means a header without items.
        if (!LoadVisGrid(layerName) || gridVis.Rows() < 2) return std::string();
        return styles::SplitOverrides(gridVis.TextView(1, styles::kOverrideColumn))[styles::OverrideMXName];
    });
}

std::string frmLib::GetLayerOverrides(const std::string& layerName) {
    return vn::Guarded("GetLayerOverrides", 774, [&] {
        // The cuts run from the inside out: "KERB-HIDE-Text" becomes "KERB-HIDE" and then "KERB".
        std::string name = CutBefore(CutBefore(CutBefore(layerName, "-Text"), "-Fluff"), "-HIDE");
        if (!LoadVisGrid(name) || gridVis.Rows() < 2) return std::string();
        return gridVis.TextMatrix(1, styles::kOverrideColumn);
    });
}

void frmLib::PreLoadSymbolsForFeature(const std::string& codeOrName) {
    int row = -1;
    // The first row with this exact text wins, whether it is a section or a code.
    for (int r = 0; r < gridLib.Rows() && row < 0; ++r)
        if (gridLib.TextView(r, LibName) == codeOrName) row = r;
    if (row < 0) return;
    // Symbols belong to the feature's items, so a code is swapped for its section.
    if (gridLib.Outline().Level(row) >= 2) row = Table().ParentRow(row);
    if (row < 0) return;
    MakeCurrent(row);
    CadEntitiesPort* cad = vn::App().CadEntities();
    // Row 0 brings up the globals pane, which has no items to load. The current row has already
    // changed by now, even when there is no CAD host.
    if (!cad || pane_ != LibPane::Feature) return;
    for (int item = 1; item < gridVis.Rows(); ++item) {
        if (gridVis.TextView(item, 0) != styles::kSymbolItem) continue;
        cad->LoadSymbol(vn::App().UserSettings.strSymbolsFolder + "/" + gridVis.TextMatrix(item, 2) + ".VDF",
                        false);
        if (cad->UndoGroupOpen()) cad->UndoGroupBegin();
    }
}
