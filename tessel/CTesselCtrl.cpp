#include "CTesselCtrl.h"

#include <cstdio>

#include "ModelFileSet.h"
#include "ModelFiles.h"
#include "PointDump.h"
#include "SharedRoutines.h"
#include "TextFormat.h"
#include "Triangulation.h"

namespace TESSELLib {
namespace {

constexpr double kVolumeFailure = -999.0;

enum BatchMode { kRetriangulate = 0, kIndexAndTriangulate = 1, kSilent = 2 };

} // namespace

bool CTesselCtrl::AskYesNo(const std::string& text) {
    return messageBox_ ? messageBox_(text) : true;
}

void CTesselCtrl::FireProgressEvent(const std::string& text) {
    if (events_) events_->Progress(text);
}

template <class Result, class Body> Result CTesselCtrl::Run(Result failure, Body body) {
    ModelState& m = Model();
    m.host = this;
    Result result = failure;
    try {
        result = body();
    } catch (...) {
        result = failure;
    }
    CloseModelFiles();
    m.host = nullptr;
    return result;
}

bool CTesselCtrl::Accept(const ModelFileSet& set) {
    if (set.Valid()) return true;
    ShowMessage("#The path is empty or longer than 255 characters: " + set.Given());
    return false;
}

int32_t CTesselCtrl::SetSetting(int32_t lSet, Variant& vSetting) {
    ModelState& m = Model();
    switch (lSet) {
    case 1:
        m.debugMode = vSetting.AsLong() == 1;
        return 1;
    case 2:
        m.frameFactor = vSetting.AsDouble();
        return 1;
    default:
        return 0;
    }
}

void CTesselCtrl::DisplaySettings(int16_t iParam, Variant& vValue) {
    switch (iParam) {
    case 1:
    case 2:
    case 5:
    case 6:
    case 7:
        displayFlags_[static_cast<size_t>(iParam)] = vValue.AsLong() == 1;
        break;
    case 3:
    case 4:
        displayValues_[static_cast<size_t>(iParam)] = vValue.AsDouble();
        break;
    default:
        break;
    }
}

int32_t CTesselCtrl::BatchTriangulate(const std::string& szXYZ, Variant& vParams) {
    return Run<int32_t>(0, [&]() -> int32_t {
        int32_t mode = vParams.AsLong();
        bool silent = mode == kSilent;
        if (silent) mode = kIndexAndTriangulate;
        ModelFileSet set(szXYZ);
        if (!Accept(set)) return 0;
        DeleteDebugLog();
        if (mode == kIndexAndTriangulate) {
            if (!silent) FireProgress("Indexing Points...");
            // A failed indexing has shown its code; triangulating what it left
            // behind would report a partial model as a success.
            if (!IndexPointDump(set)) return 0;
        }
        if (mode == kRetriangulate) { // keeping the hidden areas needs the model boundary work
            ShowMessage("#Re-triangulating an existing model is not available in this version");
            return 0;
        }
        if (!silent) FireProgress("Triangulating...");
        if (!Triangulate(set)) return 0;
        ShowMessage("Triangles Formed");
        if (!silent) FireProgress("$");
        return 1;
    });
}

int32_t CTesselCtrl::GetTriangleInfo(const std::string& strDTM, const std::string& strXY, Variant& vInfo) {
    return Run<int32_t>(0, [&]() -> int32_t {
        ModelFileSet set(strDTM);
        if (!Accept(set)) return 0;
        if (!OpenModel(set)) {
            FailWithCode(130);
            return 0;
        }
        ModelState& m = Model();
        if (strXY == "ZEXTENTS") {
            if (m.ntri == 0) return 0;
            vInfo.SetString(Text() << Fixed{m.extents.zmin, 3} << ',' << Fixed{m.extents.zmax, 3});
            return 1;
        }
        return 0; // locating a point in the mesh comes with the section work
    });
}

double CTesselCtrl::doCalcVolToDatum2(const std::string& strDTM, double dDatum) {
    return Run<double>(kVolumeFailure, [&]() -> double {
        ModelFileSet set(strDTM);
        if (!Accept(set)) return kVolumeFailure;
        std::remove(set.Name("RPT").c_str());
        if (!OpenModel(set)) {
            FailWithCode(130);
            return kVolumeFailure;
        }
        if (dDatum < -998.0) return kVolumeFailure;
        return kVolumeFailure; // the volume to a datum is not built yet
    });
}

double CTesselCtrl::doCalcVolToDatum3(const std::string&, double, const std::string&) {
    return 0.0;
}

// The methods below answer with their failure values until their work is built.
int32_t CTesselCtrl::GetXsect(const std::string&, const std::string&) {
    return 0;
}
int32_t CTesselCtrl::SelectTriangle(const std::string&, int32_t, const std::string&) {
    return 0;
}
int32_t CTesselCtrl::SetTriangleProperty(const std::string&, int32_t, int32_t, const std::string&) {
    return 0;
}
int32_t CTesselCtrl::doCalcBatterIntercept(const std::string&, const std::string&, double, double, int32_t) {
    return 0;
}
int32_t CTesselCtrl::ExportTriangles(const std::string&, int16_t, const std::string&) {
    return 0;
}
int32_t CTesselCtrl::SetPointSetting2(const std::string&, int32_t, int16_t, Variant&) {
    return -1;
}
void CTesselCtrl::ExtractBoundary(const std::string&, const std::string&, int16_t) {}
int32_t CTesselCtrl::GenISOModel(const std::string&, const std::string&, const std::string&, Variant&) {
    return -1;
}
int32_t CTesselCtrl::CleanISOModel(const std::string&) {
    return -1;
}
int32_t CTesselCtrl::FlipTriangle(const std::string&, double, double, Variant) {
    return 0;
}
void CTesselCtrl::ReplayScript3(const std::string&, int16_t) {}

} // namespace TESSELLib

extern "C" {
TESSELLib::_DTessel* CreateTesselCtrl() {
    try {
        return new TESSELLib::CTesselCtrl();
    } catch (...) {
        return nullptr;
    }
}
void DestroyTesselCtrl(TESSELLib::_DTessel* control) {
    delete control;
}
}
