#pragma once
// A feature tree built from coded shots with coordinates, with the drawing, the
// surface model and the surface tools recorded: the fixture of the selection,
// string edit and feature flag tests.
#include <fstream>
#include <string>
#include <vector>

#include "RawGridFixture.h"
#include "testsupport/RecordingCADctrl.h"
#include "testsupport/RecordingDrawingGeneration.h"
#include "testsupport/RecordingTesselHost.h"

namespace vn::test {

class SurveyEditFixture : public RawGridFixture {
protected:
    SurveyEditFixture() {
        Feature("KERB", "1");
        Code("KERB", "KB");
        Feature("CL", "1");
        Code("CL", "CL");
        Feature("TREE", "0");
        Code("TREE", "TR");
        Feature("WALL", "1");
        Code("WALL", "WL");
        grids.rcol("6", true);
        grids.rcol("373839", true);
        App().pCAD = &cad;
        App().Tessel = &surface;
        grids.SetDrawing(&drawing);
        grids.SetSurfaceTools(&tools);
    }
    ~SurveyEditFixture() override {
        App().pCAD = nullptr;
        App().Tessel = nullptr;
        App().ProjectSettings.ModelSettings.strModelFile.clear();
    }

    int Shot(const std::string& id, const std::string& code, double x = 0, double y = 0) {
        return Raw("", {{"5", id}, {"4", code}, {"373839", Qivutils::Pt3DToCSV({x, y, 0})}});
    }
    // Builds the tree and gives each string the handle "S<its first point id>"
    // and each point the handle "P<its id>".
    void Build() {
        grids.CreateFeatureGrid(true);
        OrlithGrid& f = grids.gridFeat;
        for (int row = 1; row < f.Rows(); ++row) {
            if (f.RowOutlineLevel(row) == 3)
                f.SetTextMatrix(row, FieldOrder.FeatHandle, "P" + f.TextMatrix(row, 0));
            if (f.RowOutlineLevel(row) == 2 && row + 1 < f.Rows())
                f.SetTextMatrix(row, FieldOrder.FeatHandle, "S" + f.TextMatrix(row + 1, 0));
        }
    }
    // "<text>|<mark>|<points>" for every string row, in tree order.
    std::string Strings() const {
        std::string out;
        const OrlithGrid& f = grids.gridFeat;
        for (int row = 1; row < f.Rows(); ++row) {
            if (f.RowOutlineLevel(row) != 2) continue;
            out += f.TextMatrix(row, 0) + "|" + f.TextMatrix(row, FieldOrder.FeatModel2) + "|";
            for (int p = row + 1; p < f.Rows() && f.RowOutlineLevel(p) == 3; ++p)
                out += f.TextMatrix(p, 0) + ",";
            out += " ";
        }
        return out;
    }
    int PointRow(const std::string& id) const {
        for (int row = 1; row < grids.gridFeat.Rows(); ++row)
            if (grids.gridFeat.RowOutlineLevel(row) == 3 && grids.gridFeat.TextMatrix(row, 0) == id)
                return row;
        return -1;
    }
    std::string FeatCell(const std::string& id, int col) const {
        return grids.gridFeat.TextMatrix(PointRow(id), col);
    }
    // The selected rows of a grid as "r,r,".
    static std::string Selected(const OrlithGrid& g) { return SelectionSync::SaveGridSelection(g); }
    static int SelectedCount(const OrlithGrid& g) { return g.SelectedRows(); }
    std::vector<std::string> Prompts() const {
        std::vector<std::string> out;
        for (const auto& m : messages.messages) out.push_back(m.prompt);
        return out;
    }
    void UseSurfaceModel() {
        std::string file = folder.root() + "/SURFACE1.TRI";
        std::ofstream(file) << "model";
        App().ProjectSettings.ModelSettings.strModelFile = file;
    }

    RecordingCADctrl cad;
    RecordingTesselHost surface;
    RecordingDrawingGeneration drawing;
    RecordingSurfaceTools tools;
};

} // namespace vn::test
