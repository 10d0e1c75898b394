/*
 * Draws two kinds of survey check marks through the CAD port. AddControlShots() walks the raw
 * grid's outline from file to set-up to shot, reading each row's cell data into a ControlPoint and
 * drawing ellipses and legs, with one set of keys preventing repeats. AddDUPandXBL() reads its
 * marks from a text file instead. Both erase their layers before drawing, so running them again
 * replaces the marks, and both find their symbols through ShippedSymbol().
 */
#include "ControlShots.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "GenerationContext.h"
#include "GenerationErrors.h"
#include "core/AppGlobals.h"
#include "core/QivFiles.h"
#include "core/QivText.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/hosts/CadEntitiesPort.h"
#include "survey/frmGrids.h"

namespace drawing {

namespace {

constexpr int kFileLevel = 1, kSetupLevel = 2;

// The comma fields of a row's "373839" cell data (x, y, z, a, b, orientation, status).
struct ControlPoint {
    std::string id;
    std::vector<double> field; // at least 6 numbers; empty when the cell data is empty
    bool Known() const { return !field.empty(); }
    // Call only when Known() is true; an unknown point has an empty field vector, and indexing it
    // would be out of bounds.
    std::vector<double> Position() const { return {field[0], field[1], field[2]}; }
};

// Data of "100,200,5,0.002,0.001,45" gives the position (100, 200, 5), with 0.002, 0.001 and 45
// left for the ellipse; a seventh field is not read. A column index of 0 or below counts as
// absent, leaving the id or the data empty.
ControlPoint ReadControlPoint(const vn::grid::Grid& raw, int row, int idCol, int xyzCol) {
    ControlPoint point;
    point.id = idCol > 0 ? std::string(raw.TextView(row, idCol)) : std::string();
    const std::string data =
        xyzCol > 0 ? raw.Cell(vn::grid::CellSetting::Data, row, xyzCol).Text() : std::string();
    if (data.empty()) return point;
    point.field.assign(6, 0.0);
    for (int i = 0; i < 6; ++i) point.field[i] = vb::Val(Qivutils::GetField(i, data, ","));
    return point;
}

} // namespace

// A symbol of the user's own wins and is returned as the bare name, while a shipped one comes back
// as a full path. When neither file exists the bare name is returned, so the caller must still
// cope with a symbol that cannot be inserted.
std::string ShippedSymbol(const std::string& name) {
    // The user's symbol is found whatever the case of its file name, as inserting it does.
    const std::string own = vn::App().UserSettings.strSymbolsFolder + "/" + name + ".VDF";
    if (std::filesystem::exists(Qivutils::ResolveFileName(own))) return name;
    const std::string shipped = std::string(VN_SHIPPED_SYMBOLS) + "/" + name + ".VDF";
    return std::filesystem::exists(shipped) ? shipped : name;
}

// Walks the files' set-ups and their control shots; every station gets one
// ellipse and every leg (station-target, in that direction) one line.
void ControlShots::AddControlShots() {
    vn::Guarded("AddControlShots", errors::AddControlShots, [&] {
        const vn::grid::Grid& raw = grids_.gridRAW.VSFlexgrid();
        // Leaving here comes before the erase, so in an elevation, or with no file node at row 1,
        // the layer keeps what it had.
        if (raw.Rows() <= 2 || !raw.Outline().IsSubTotal(1) || state_.asElevation) return;
        cad_.Layers().EraseLayer(kComputationsLayer);
        const int idCol = raw.Columns().Index("5"), xyzCol = raw.Columns().Index("373839");
        std::set<std::string> drawn; // station ids with an ellipse, and legs "a-b"
        auto ellipse = [&](const ControlPoint& p) {
            // Known() is tested before the id is recorded, so a station first met without data can
            // still get its ellipse from a later row. Once recorded, an id is finished, even if
            // its three ellipse terms are all 0 and nothing is drawn.
            if (!p.Known() || !drawn.insert(p.id).second) return;
            if (p.field[3] == 0 && p.field[4] == 0 && p.field[5] == 0) return;
            // The two axis terms are multiplied by 1000 as symbol scales: 0.002 is passed as 2.
            cad_.CREATEsymbol(p.Position(), ShippedSymbol("Err_Ellipse"), p.field[3] * 1000, p.field[5],
                              p.field[4] * 1000, kComputationsLayer, 0, false);
        };
        for (int file = 1;
             file > 0 && raw.Outline().Level(file) == kFileLevel && raw.Outline().IsSubTotal(file);
             file = raw.Outline().GetNodeRow(file, vn::grid::NodeNextSibling)) {
            for (int setup = raw.Outline().GetNodeRow(file, vn::grid::NodeFirstChild); setup > 0;
                 setup = raw.Outline().GetNodeRow(setup, vn::grid::NodeNextSibling)) {
                if (raw.Outline().Level(setup) != kSetupLevel) continue;
                const ControlPoint station = ReadControlPoint(raw, setup, idCol, xyzCol);
                ellipse(station);
                for (int shot = raw.Outline().GetNodeRow(setup, vn::grid::NodeFirstChild); shot > 0;
                     shot = raw.Outline().GetNodeRow(shot, vn::grid::NodeNextSibling)) {
                    const ControlPoint target = ReadControlPoint(raw, shot, idCol, xyzCol);
                    ellipse(target);
                    // The key keeps the direction, so "A-B" and "B-A" are separate legs and both
                    // are drawn. It is recorded before the Known() tests, so a leg first met with
                    // an end lacking data is not drawn by a later repeat.
                    if (!drawn.insert(station.id + "-" + target.id).second || !target.Known() ||
                        !station.Known())
                        continue;
                    // A leg is left out when both ends have x and y of 0; one end at the origin is
                    // still drawn.
                    if (station.field[0] != 0 || station.field[1] != 0 || target.field[0] != 0 ||
                        target.field[1] != 0)
                        cad_.CREATEline(station.Position(), target.Position(), kComputationsLayer, 0);
                }
            }
        }
        // The lines are drawn even when they are to be hidden; the flag only sets the layer's
        // visibility.
        std::string visible = showControlShots ? "T" : "F";
        cad_.Layers().setLayer("VIS", kComputationsLayer, visible);
    });
}

int ControlShots::AddDUPandXBL(const std::string& checkFile) {
    return vn::Guarded("AddDUPandXBL", errors::AddDUPandXBL, [&] {
        for (const char* layer : {kDuplicatesLayer, kCrossingsLayer}) {
            cad_.Layers().EraseLayer(layer);
            cad_.Layers().SafeLayer(layer);
        }
        std::error_code ec;
        // The layers are already empty by now, so a missing or empty file clears the old marks and
        // returns 0. If the size cannot be read, the comparison with 0 fails and opening the file
        // decides.
        if (!std::filesystem::exists(checkFile, ec) || std::filesystem::file_size(checkFile, ec) == 0)
            return 0;
        std::ifstream in(checkFile, std::ios::binary);
        if (!in) vn::Raise(53, "Cannot open the check file " + checkFile);
        int marks = 0;
        for (std::string line; std::getline(in, line);) {
            // Binary mode leaves the carriage return of a CRLF line end in place, so it is removed
            // here.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const bool duplicate = line.rfind("DUP", 0) == 0, crossing = line.rfind("XBL", 0) == 0;
            if (!duplicate && !crossing) continue;
            // Skips the three-letter mark and one separator: "DUP,10,20,5" leaves "10,20,5", the
            // point (10, 20, 5).
            const std::string fields = line.size() > 4 ? line.substr(4) : std::string();
            const std::vector<double> p = {vb::Val(Qivutils::GetField(0, fields, ",")),
                                           vb::Val(Qivutils::GetField(1, fields, ",")),
                                           vb::Val(Qivutils::GetField(2, fields, ","))};
            const char* layer = duplicate ? kDuplicatesLayer : kCrossingsLayer;
            // An empty result means no symbol was inserted; a circle then stands in, so the mark
            // still shows and is counted.
            if (cad_.CREATEsymbol(p, ShippedSymbol(duplicate ? "duppt" : "xbl"), 1, 0, 0, layer, 1, false)
                    .empty())
                cad_.CREATEcircle(p, 1, layer, duplicate ? 2 : 1);
            ++marks;
        }
        // The marks are shown (the toolbar's "xbls" toggle turned on).
        std::string on = "T";
        // With no marks the layers' visibility is left as it was.
        if (marks > 0)
            for (const char* layer : {kDuplicatesLayer, kCrossingsLayer})
                cad_.Layers().setLayer("VIS", layer, on);
        return marks;
    });
}

} // namespace drawing
