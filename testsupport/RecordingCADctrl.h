#pragma once
// Recording fake of the CAD drawing control (core/hosts/CADctrl.h) and its drawing
// document. Install it with vn::App().pCAD = &fake.
#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "core/hosts/CADctrl.h"

namespace vn::test {

// The picks of the engine's utility object: each GetPoint, GetPointFrom and
// GetCorner takes the next point and records its prompt; none left means the
// user ended the picking.
class RecordingCADUtility final : public CADUtility {
public:
    bool GetPoint(const std::string& prompt, std::vector<double>& point) override {
        return Take(prompt, point);
    }
    bool GetPointFrom(const std::vector<double>&, const std::string& prompt,
                      std::vector<double>& point) override {
        return Take(prompt, point);
    }
    bool GetCorner(const std::vector<double>&, const std::string& prompt,
                   std::vector<double>& point) override {
        return Take(prompt, point);
    }
    bool GetDistance(const std::vector<double>&, const std::string& prompt, double&) override {
        prompts.push_back(prompt);
        return false;
    }
    std::deque<std::vector<double>> points;
    std::vector<std::string> prompts;

private:
    bool Take(const std::string& prompt, std::vector<double>& point) {
        prompts.push_back(prompt);
        if (points.empty()) return false;
        point = points.front();
        points.pop_front();
        return true;
    }
};

class RecordingCADDocument final : public CADDocument {
public:
    void SetSupportPath(const std::string& folders) override { supportPaths.push_back(folders); }
    cadengine::Document* Engine() override { return engine; }
    cadengine::Document* engine = nullptr; // a test's own engine document, when it needs one
    std::vector<std::string> supportPaths;
    bool HasLayer(const std::string& name) override {
        for (const auto& layer : layers)
            if (layer == name) return true;
        return false;
    }
    std::vector<std::string> layers;
};

// Records the calls of every role; each port the control hands out is this object.
class RecordingCADctrl final : public CADctrl,
                               public CadLayersPort,
                               public CadStylesPort,
                               public CadSelectionPort,
                               public CadViewsPort,
                               public CadFilesPort,
                               public CadPaperSpacePort {
public:
    CadLayersPort& Layers() override { return *this; }
    CadStylesPort& Styles() override { return *this; }
    CadSelectionPort& Selection() override { return *this; }
    CadViewsPort& Views() override { return *this; }
    CadFilesPort& Files() override { return *this; }
    CadPaperSpacePort& PaperSpace() override { return *this; }
    CADDocument* GetVD() override { return &document; }
    double SetPrintingScale(double scale) override {
        printScaleCalls.push_back(scale);
        if (scale != -1) printScale = scale;
        return printScale;
    }

    // Picks: each call takes the next pair; none left means the user abandoned the pick.
    bool getLine(std::vector<double>& first, std::vector<double>& second, const std::string& prompt,
                 long rubberMode, bool only2D) override {
        lineCalls.push_back({prompt, rubberMode, only2D});
        if (linePicks.empty()) return false;
        first = linePicks.front().first;
        second = linePicks.front().second;
        linePicks.pop_front();
        return true;
    }

    // Point picks, a third point and the polyline input take the utility's
    // points (none without one), as the drawing's own picks would.
    bool getPoint(std::vector<double>& point, const std::string& prompt) override {
        return utility && utility->GetPoint(prompt, point);
    }
    bool get3rdPt(const std::vector<double>&, const std::vector<double>& second, std::vector<double>& point,
                  const std::string& prompt, std::int16_t) override {
        return utility && utility->GetPointFrom(second, prompt, point);
    }
    std::string USERpolyline(const std::string& layer, std::int16_t colour, const std::string& style,
                             bool closed, bool) override {
        std::vector<std::vector<double>> vertices;
        std::vector<double> p;
        while (utility && (vertices.empty() ? utility->GetPoint("Start of String", p)
                                            : utility->GetPointFrom(vertices.back(), "Next Point", p)))
            vertices.push_back(p);
        if (vertices.size() < 2) return "";
        return CREATEpoly(vertices, layer, colour, style, closed, "");
    }
    // The active level asked for and the reference point of typed input, in order.
    void ShowActiveZDialog() override { inputCalls.push_back("ShowActiveZDialog"); }
    void SetInitialReferencePoint(const std::string& xyz) override {
        inputCalls.push_back("SetInitialReferencePoint " + xyz);
    }
    std::vector<std::string> inputCalls;

    struct LineCall {
        std::string prompt;
        long rubberMode;
        bool only2D;
    };
    std::deque<std::pair<std::vector<double>, std::vector<double>>> linePicks;
    std::vector<LineCall> lineCalls;

    void UpdateLineStyleDropDown() override { ++lineStyleDropDownRefills; }
    void ApplyLStyle(const std::string&, const std::string& name, const std::string& width,
                     const std::string& handle) override {
        Call("ApplyLStyle " + name + "," + width + " " + handle);
    }
    bool LoadSymbol(const std::string& path, bool recentre) override {
        loadedSymbols.push_back(path);
        (void)recentre;
        return Call("LoadSymbol " + path), true;
    }
    bool UndoGroupOpen() override { return undoGroupOpen; }
    void UndoGroupBegin() override { ++undoGroupBegins; }
    void OutsideTheUndo(const std::function<void()>& change) override { change(); }

    void Redraw() override {
        ++redraws;
        Call("Redraw");
    }

    int lineStyleDropDownRefills = 0;
    int redraws = 0;
    std::vector<std::string> loadedSymbols;
    bool undoGroupOpen = false;
    int undoGroupBegins = 0;

    // Survey entity calls, one text line each ("DeleteFeatureCAD <handle>").
    void MatchFeatGridSelection() override { surveyCalls.push_back("MatchFeatGridSelection"); }
    void DeleteFeatureCAD(const std::string& handle) override {
        surveyCalls.push_back("DeleteFeatureCAD " + handle);
    }
    void DeletePointCAD(const std::string& handle) override {
        surveyCalls.push_back("DeletePointCAD " + handle);
    }
    void TempHideConstruction() override { surveyCalls.push_back("TempHideConstruction"); }
    void TempRestoreConstruction() override { surveyCalls.push_back("TempRestoreConstruction"); }
    void SelectFeature(const std::string& handle) override {
        surveyCalls.push_back("SelectFeature " + handle);
    }
    std::vector<std::string> surveyCalls;

    RecordingCADDocument document;
    double printScale = 500;
    std::vector<double> printScaleCalls;

    // The frame, layer, view and undo members record their name and arguments.
    CADDocument* GetVDTemp() override { return &scratch; }
    CADUtility* GetVDUtility() override { return utility; }
    CADUtility* utility = nullptr; // a test's pick source (RecordingCADUtility), none by default
    std::int32_t VdColorIndexToRGB(std::int16_t index) override {
        return Call("VdColorIndexToRGB", index), 0;
    }
    std::string Version() override { return "recording"; }
    void Regen() override { Call("Regen"); }
    void Refresh() override { Call("Refresh"); }
    std::int32_t SETREDRAW(bool on) override { return Call("SETREDRAW", on), 0; }
    void ProgressBarMax(double steps) override { Call("ProgressBarMax", steps); }
    void ProgressBarPercent(double step) override { Call("ProgressBarPercent", step); }
    void EnableProgressBar(bool on) override { Call("EnableProgressBar", on); }
    std::string SafeLayer(const std::string& name) override { return Call("SafeLayer " + name), name; }
    bool setLayer(const std::string& keyword, const std::string& layer, std::string& value) override {
        return Call("setLayer " + keyword + " " + layer + " " + value), true;
    }
    void EraseLayer(const std::string& name) override { Call("EraseLayer " + name); }
    void DeleteLayer(const std::string& name) override { Call("DeleteLayer " + name); }
    bool visibleLayerToggle(const std::string& handle, const std::string& filter) override {
        return Call("visibleLayerToggle " + handle + " " + filter), true;
    }
    void LayerControl(bool show) override { Call("LayerControl", show); }
    void UpdateLayerDropDown() override { Call("UpdateLayerDropDown"); }
    void ZoomCentre(double x, double y, double z) override { Call("ZoomCentre", x, y, z); }
    void ZoomPrevious() override { Call("ZoomPrevious"); }
    void ZoomWindow(double x1, double y1, double x2, double y2) override {
        Call("ZoomWindow", x1, y1, x2, y2);
    }
    void GETEXTENTS(double& llx, double& lly, double& urx, double& ury) override {
        Call("GETEXTENTS");
        llx = extents[0], lly = extents[1], urx = extents[2], ury = extents[3];
    }
    void GetExtentsZ(double& zLow, double& zHigh) override { Call("GetExtentsZ"), zLow = zHigh = 0; }
    std::string GetExtentsString() override { return Call("GetExtentsString"), ""; }
    void GetScreenExtents(double& llx, double& lly, double& urx, double& ury) override {
        Call("GetScreenExtents");
        llx = extents[0], lly = extents[1], urx = extents[2], ury = extents[3];
    }
    void SetScreenExtents(double llx, double lly, double urx, double ury) override {
        Call("SetScreenExtents", llx, lly, urx, ury);
    }
    void ZoomFactor(double f) override { Call("ZoomFactor", f); }
    void Pan(std::int16_t direction) override { Call("Pan", direction); }
    void LookAt(const std::vector<double>&, const std::vector<double>&) override { Call("LookAt"); }
    void Go3D(std::int16_t mode) override { Call("Go3D", mode); }
    void GoView(std::int16_t view) override { Call("GoView", view); }
    void StartUndoGroup(std::int32_t& id) override { Call("StartUndoGroup", id); }
    void Undo(std::int32_t id) override { Call("Undo", id); }
    void Redo(std::int32_t id) override { Call("Redo", id); }
    void ResetUndo() override { Call("ResetUndo"); }
    bool CannotUndo() override { return false; }
    std::int32_t LastUndoID() override { return 0; }

    std::string CREATEpoly(const std::vector<std::vector<double>>&, const std::string& layer, std::int16_t,
                           const std::string&, bool&, const std::string&) override {
        return Call("CREATEpoly " + layer), NextHandle();
    }
    bool appendPoly(const std::string& handle, const std::vector<double>&) override {
        return Call("appendPoly " + handle), true;
    }
    std::string CREATEline(const std::vector<double>&, const std::vector<double>&, const std::string& layer,
                           std::int16_t) override {
        return Call("CREATEline " + layer), NextHandle();
    }
    std::string CREATEpoint(const std::vector<double>&, const std::string& layer, std::int16_t) override {
        return Call("CREATEpoint " + layer), NextHandle();
    }
    std::string CREATEcircle(const std::vector<double>&, double, const std::string& layer,
                             std::int16_t) override {
        return Call("CREATEcircle " + layer), NextHandle();
    }
    std::string CREATEtext(const std::vector<double>&, const std::string& text, double&, double, std::string&,
                           const std::string&, const std::string& layer, std::int16_t, const std::string&,
                           bool, const std::string&) override {
        return Call("CREATEtext " + text + " " + layer), NextHandle();
    }
    std::string CREATEsymbol(const std::vector<double>&, const std::string& symbol, double, double, double,
                             const std::string& layer, std::int16_t, bool) override {
        return Call("CREATEsymbol " + symbol + " " + layer), NextHandle();
    }
    void DeleteSymbolDef(const std::string& name) override { Call("DeleteSymbolDef " + name); }
    void CREATExref(const std::string& file, double, double, double, const std::string& layer) override {
        Call("CREATExref " + file + " " + layer);
    }
    void DeletebyHandle(const std::string& handle) override { Call("DeletebyHandle " + handle); }
    void REMOVEhandle(const std::string& handle) override { Call("REMOVEhandle " + handle); }
    std::string GetXYZbyhandle(const std::string& handle) override {
        return Call("GetXYZbyhandle " + handle), "";
    }
    std::int32_t GetPolyListByHandle(const std::string& handle, std::vector<std::vector<double>>&) override {
        return Call("GetPolyListByHandle " + handle), 0;
    }
    std::string EntityInfo(std::int16_t what, const std::string& handle) override {
        return Call("EntityInfo " + handle, what), "";
    }
    void group(std::int16_t function) override { Call("group", function); }
    std::int32_t doSelect(const std::string& keyword, const std::string& param) override {
        return Call("doSelect " + keyword + " " + param), 0;
    }
    std::int32_t cadSelect(const std::vector<double>&, const std::string& filter) override {
        return Call("cadSelect " + filter), 0;
    }
    void AddToSelection(std::int16_t what, const std::string& id) override {
        Call("AddToSelection " + id, what);
    }
    void AcadSelect() override { Call("AcadSelect"); }
    bool SelectTwoStrings(const std::string& a, const std::string& b) override {
        return Call("SelectTwoStrings " + a + " " + b), true;
    }
    void MatchVDGridSelection() override { Call("MatchVDGridSelection"); }
    std::string GetSelectionInfo(const std::string& keyword) override {
        return Call("GetSelectionInfo " + keyword), "";
    }
    // The drawing's selection the test gives, by handle.
    std::vector<std::string> SelectedHandles() override { return selected; }
    void SelectHandles(const std::vector<std::string>& handles) override { selected = handles; }
    std::vector<std::string> selected;
    bool GetSelectionInsertionPoint(std::vector<double>&) override {
        return Call("GetSelectionInsertionPoint"), false;
    }
    void doSelectionFunction(std::int32_t function, const std::string& arg) override {
        Call("doSelectionFunction " + arg, function);
    }
    void ChangeProperty(const std::string& handle, const std::string& change, const std::string& value,
                        bool) override {
        Call("ChangeProperty " + handle + " " + change + " " + value);
    }
    void MoveSelection(double dx, double dy) override { Call("MoveSelection", dx, dy); }
    void Copy(bool cut) override { Call("Copy", cut); }
    void Paste(const std::string& layer, bool explode) override { Call("Paste " + layer, explode); }
    void ToBack(bool back) override { Call("ToBack", back); }

    RecordingCADDocument scratch;
    double extents[4] = {0, 0, 12, 9};
    int handleCounter = 0;
    std::string NextHandle() {
        char text[16];
        std::snprintf(text, sizeof text, "%X", ++handleCounter);
        return text;
    }
    std::vector<std::string> calls; // "Name arg arg"

private:
    template <class... A> void Call(std::string name, A... args) {
        ((name += " " + Number(double(args))), ...);
        calls.push_back(name);
    }
    static std::string Number(double v) {
        std::string text = std::to_string(v);
        text.erase(text.find_last_not_of('0') + 1);
        if (!text.empty() && text.back() == '.') text.pop_back();
        return text;
    }
};

} // namespace vn::test
