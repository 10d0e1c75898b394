#pragma once
// The surface model control. Each method copies its paths, opens the model files it
// needs, works on the process-wide model state, closes every file and returns; the
// instance holds only its display settings, the replay flag and its host connection.
#include <array>

#include "DrawingStream.h"
#include "FailureCodes.h"
#include "ModelState.h"
#include "Tessel.h"

namespace TESSELLib {

class ModelFileSet;
class PointsByNumber;

class CTesselCtrl final : public _DTessel, public TesselHost, private ControlHost {
public:
    int32_t GetXsect(const std::string& strModel, const std::string& strXYXY) override;
    int32_t SelectTriangle(const std::string& strModel, int32_t iFunc, const std::string& strArg) override;
    int32_t SetTriangleProperty(const std::string& strModel, int32_t iFunc, int32_t lTriNum,
                                const std::string& strSet) override;
    int32_t GetTriangleInfo(const std::string& strDTM, const std::string& strXY, Variant& vInfo) override;
    int32_t SetSetting(int32_t lSet, Variant& vSetting) override;
    int32_t doCalcBatterIntercept(const std::string& strDTM, const std::string& strBatterFile, double dCut,
                                  double dFill, int32_t iMode) override;
    int32_t ExportTriangles(const std::string& szXYZ, int16_t iMode, const std::string& szLimits) override;
    void DisplaySettings(int16_t iParam, Variant& vValue) override;
    int32_t SetPointSetting2(const std::string& szModel, int32_t lPtID, int16_t iSet,
                             Variant& vValue) override;
    int32_t BatchTriangulate(const std::string& szXYZ, Variant& vParams) override;
    void ExtractBoundary(const std::string& szDTM, const std::string& szNewDTM, int16_t iMode) override;
    int32_t GenISOModel(const std::string& szSurface1, const std::string& szSurface2,
                        const std::string& szISO, Variant& vOpts) override;
    int32_t CleanISOModel(const std::string& szModel) override;
    double doCalcVolToDatum2(const std::string& strDTM, double dDatum) override;
    int32_t FlipTriangle(const std::string& szSurface, double x, double y, Variant vOpts) override;
    double doCalcVolToDatum3(const std::string& strDTM, double dDatum, const std::string& strTitle) override;
    void ReplayScript3(const std::string& szDTM, int16_t iMode) override;

    void Advise(_DTesselEvents* sink) override { events_ = sink; }
    TesselHost& Host() override { return *this; }
    // The main program's form of SetSetting: the value as a double.
    int32_t SetSetting(int32_t setting, double value) override {
        Variant v(value);
        return SetSetting(setting, v);
    }
    void SetMessageBox(MessageBoxCallback callback) override { messageBox_ = std::move(callback); }
    // The main program's forms of the point setting and the batch triangulation.
    int32_t SetPointSetting2(const std::string& model, int32_t point, int32_t setting,
                             const std::string& value) override {
        Variant v(value);
        return SetPointSetting2(model, point, static_cast<int16_t>(setting), v);
    }
    // The settings in one opening of the model (TesselHost.h).
    std::vector<int32_t> SetPointSettings(const std::string& model,
                                          const std::vector<PointEdit>& edits) override;
    int32_t BatchTriangulate(const std::string& model, int32_t parameters) override {
        Variant v(parameters);
        return BatchTriangulate(model, v);
    }

    // Display settings 1..7 (flags 1, 2, 5, 6, 7; doubles 3, 4).
    bool DisplayFlag(int param) const { return displayFlags_.at(static_cast<size_t>(param)); }
    double DisplayValue(int param) const { return displayValues_.at(static_cast<size_t>(param)); }
    bool Replaying() const { return replaying_; }

private:
    bool AskYesNo(const std::string& text) override;
    void FireProgressEvent(const std::string& text) override;

    // Runs a method body on the model state as this control's call: messages and
    // events reach this instance's host, every model file is closed afterwards, and
    // nothing is thrown to the host (an exception gives a report line, the code and
    // the failure value).
    template <class Result, class Body> Result Run(Result failure, FailureCode code, Body body);
    // A call from the host while a drawing streams its events (the host's handler
    // calling back): refused with kCalledDuringDrawing and a log line, since the
    // drawing's worker threads read the open model's files.
    template <class Result> Result RefuseDuringDrawing(Result failure) const;
    // A level look-up of the model being drawn, answered from its open files.
    int32_t TriangleInfoOfDrawnModel(const std::string& strDTM, const std::string& strXY, Variant& vInfo);
    int32_t TriangleInfo(ModelState& m, const std::string& strXY, Variant& vInfo);
    // A path over the length limit is refused with a message naming it.
    bool Accept(ModelState& m, const ModelFileSet& set);
    // Appends an edit to the model's script, unless a script is replaying.
    void Record(const ModelFileSet& set, std::string_view verb, int32_t first, std::string_view second,
                const std::string& text);
    int32_t TriangleByEdge(const std::string& szModel, int32_t from, int32_t to);
    // One point setting on the open model of `set` (SetPointSetting2's steps
    // between the opening and the closing), its points found through byNumber
    // when given.
    int32_t ApplyToPoint(ModelState& m, const ModelFileSet& set, int32_t lPtID, int16_t iSet,
                         const Variant& vValue, const PointsByNumber* byNumber);
    // Replays one script line: SELECT lines always, DO lines in mode 1 or for
    // materials, FLIP lines in mode 1.
    void ReplayLine(const std::string& szDTM, const std::string& line, int16_t iMode);
    static constexpr int16_t kReplayEverything = 1;
    // The display settings as the drawing stream takes them.
    DrawingSettings Drawing() const;

    _DTesselEvents* events_ = nullptr;
    MessageBoxCallback messageBox_;
    std::array<bool, 8> displayFlags_{};
    std::array<double, 8> displayValues_{};
    bool replaying_ = false;
    // Set while ExportTriangles streams: the model base name being drawn.
    bool drawing_ = false;
    std::string drawnModel_;
};

} // namespace TESSELLib
