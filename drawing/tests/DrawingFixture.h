#pragma once
// A project's survey grids over a feature library whose features carry
// visualisation tables, drawn into the real CAD control (offscreen) through
// the drawing generation. Shots are written by id, code and coordinates; the
// feature tree is built from them as the program builds it.
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "cad/ui/CADctrlWidget.h"
#include "core/QivPoints.h"
#include "drawing/SurveyDrawing.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/DrawingFiles.h"
#include "survey/LibraryStyles.h"
#include "survey/tests/RawGridFixture.h"

namespace vn::test {

class DrawingFixture : public RawGridFixture {
protected:
    DrawingFixture() : drawing(grids, lib, cad.Control()) {
        grids.rcol("6", true);
        grids.rcol("99", true);
        grids.rcol("373839", true);
        App().pCAD = &cad.Control();
        App().UserSettings.strSymbolsFolder = folder.root() + "/symbols";
        std::filesystem::create_directories(App().UserSettings.strSymbolsFolder);
        Symbol("KB");
        Symbol("TREE");
        cad.Control().PaperSpace().SetPrintingScale(500);
        drawing.Walk().SetFeedback([this](const std::string& line) { feedback.push_back(line); });
        cad.Control().patternPainter = &drawing.Paint();
        cad.Control().Edits().offsetFormulas = &drawing.Parallels();
        drawing.Walk().offsetPoly = [this](const std::string& h, const std::string& o, const std::string& m) {
            cad.Control().Edits().offsetPoly(h, o, m);
        };
        cad.Control().Styles().lineStyleRows = [this] { return cad::StyleRowsOf(lib.grdLineStyles); };
    }
    ~DrawingFixture() override { App().pCAD = nullptr; }

    // A symbol drawing in the symbol folder: a circle of radius 0.5.
    void Symbol(const std::string& name) {
        cadengine::Document symbol;
        auto ring = symbol.NewEntity<cadengine::CircleEntity>();
        ring->radius = 0.5;
        symbol.Add(std::move(ring));
        cadengine::SaveDrawing(symbol, App().UserSettings.strSymbolsFolder + "/" + name + ".VDF");
    }
    // A feature with its field code (the feature's name) and visualisation rows,
    // each row's cells separated by "|".
    void Visualised(const std::string& name, const std::string& type,
                    std::initializer_list<std::string> rows) {
        LibraryStyles::Table table;
        for (const std::string& row : rows) {
            std::vector<std::string> cells;
            std::size_t start = 0;
            for (std::size_t bar; (bar = row.find('|', start)) != std::string::npos; start = bar + 1)
                cells.push_back(row.substr(start, bar - start));
            cells.push_back(row.substr(start));
            cells.resize(LibraryStyles::kVisColumns);
            table.push_back(cells);
        }
        lib.MakeCurrent(0); // the library window stores the table it shows before it lets go of it
        Feature(name, type, {{5, LibraryStyles::JoinTable(table)}});
        if (codes_.insert(name).second) Code(name, name);
    }
    // The KERB feature: line, symbol KB at 1 m, text "$P$ $Z,2$".
    void Kerb() { Visualised("KERB", "1", {"/|1||||", "+|2|KB|1m|0", "T|3||E|0|$P$ $Z,2$"}); }

    int Shot(const std::string& id, const std::string& code, double x, double y, double z,
             const std::string& remark = "") {
        return Raw("", {{"5", id}, {"4", code}, {"99", remark}, {"373839", Qivutils::Pt3DToCSV({x, y, z})}});
    }
    void Build() { grids.CreateFeatureGrid(true); }
    // An empty survey and drawing, for the next case of a table.
    void StartOver() {
        grids.gridFeat.VSFlexgrid().SetRows(1);
        grids.gridRAW.VSFlexgrid().SetRows(1);
        Doc().New();
    }
    void Draw() {
        Build();
        drawing.Rebuild();
    }

    cadengine::Document& Doc() { return cad.Control().Drawing(); }
    // The entities of a layer, by kind name ("VDPOINT", "VDPOLYLINE", ...).
    std::vector<cadengine::Entity*> On(const std::string& layer, cadengine::EntityKind kind) {
        std::vector<cadengine::Entity*> found;
        for (const auto& e : Doc().Model().entities)
            if (e->layer == layer && e->Kind() == kind) found.push_back(e.get());
        return found;
    }
    template <class T> T& As(const std::string& handle) {
        return *cadengine::As<T>(Doc().FindByHandle(handle));
    }
    // The depends table as "master dependant details" lines.
    std::vector<std::string> DependsRows() const {
        std::vector<std::string> rows;
        const auto& g = grids.gridDepends.VSFlexgrid();
        for (int r = 0; r < g.Rows(); ++r)
            rows.push_back(g.TextMatrix(r, 0) + " " + g.TextMatrix(r, 1) + " " + g.TextMatrix(r, 2));
        return rows;
    }
    int FeatRow(const std::string& text) const {
        for (int r = 1; r < grids.gridFeat.Rows(); ++r)
            if (grids.gridFeat.TextMatrix(r, 0) == text) return r;
        return -1;
    }
    std::string HandleOf(const std::string& text) const {
        return grids.gridFeat.TextMatrix(FeatRow(text), FieldOrder.FeatHandle);
    }

    std::set<std::string> codes_;
    cad::CADctrlWidget cad;
    drawing::SurveyDrawing drawing;
    std::vector<std::string> feedback;
};

} // namespace vn::test
