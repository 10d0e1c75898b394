#include "CTesselCtrl.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>

#include "BatterIntercept.h"
#include "DifferenceModel.h"
#include "DrawingStream.h"
#include "EdgeEdits.h"
#include "EditScript.h"
#include "FailureCodes.h"
#include "LocalRetriangulation.h"
#include "ModelBoundary.h"
#include "ModelFileSet.h"
#include "ModelFiles.h"
#include "PointDump.h"
#include "PointLocation.h"
#include "Sections.h"
#include "SharedRoutines.h"
#include "TesselConstants.h"
#include "TextFormat.h"
#include "TriangleEdits.h"
#include "Triangulation.h"
#include "Volumes.h"

namespace TESSELLib {
namespace {

constexpr double kVolumeFailure = -999.0;

enum BatchMode { kRetriangulate = 0, kIndexAndTriangulate = 1, kSilent = 2 };

constexpr double kFanStep = kPi / 9.0; // 20 degrees

// The room for a GetTriangleInfo answer when the host states none: that of the
// 64-character string it passes, less the NUL that ends the answer.
constexpr size_t kDefaultAnswerRoom = 63;

// Writes a GetTriangleInfo answer into the string the host passed. A string with
// characters states the room: the answer is written in place, ended by a NUL, and
// the string keeps its length, so that one string serves call after call. An empty
// string (or none) states no room: it becomes the answer, up to the default room.
// An answer that does not fit is not cut (a cut number would read as another
// value): the string is left as it was, a report line says so, and the call fails.
bool Answer(ModelState& m, Variant& vInfo, const std::string& text) {
    std::string held = vInfo.HoldsString() ? vInfo.AsString() : std::string();
    size_t room = held.empty() ? kDefaultAnswerRoom : held.size() - 1;
    if (text.size() > room) {
        ReportLine(m, Text() << "answer longer than " << static_cast<long long>(room)
                             << " characters: " << text << '\n');
        return false;
    }
    if (held.empty())
        held = text;
    else
        held.replace(0, text.size() + 1, text + '\0');
    vInfo.SetString(std::move(held));
    return true;
}

// A method stopped by an exception (no memory for a model, a failed library call)
// reports what stopped it and shows its code, like any other failure.
template <class Result> Result Abandon(ModelState& m, Result failure, FailureCode code, const char* what) {
    try {
        ReportLine(m, Text() << "error. " << what << '\n');
        FailWithCode(m, code);
    } catch (...) {
        CloseModelFiles(m); // nothing more can be said
    }
    return failure;
}

// With VN_TESSEL_TRACE set, a line on the standard error for each triangulation
// of a model again: followed in place, or triangulated whole and why.
void TraceRetriangulation(ModelState& m, bool local) {
    if (!local) ++m.wholeTriangulations;
    static const bool trace = std::getenv("VN_TESSEL_TRACE") != nullptr;
    if (!trace) return;
    if (local)
        std::fprintf(stderr, "Tessel: the model followed its points in place (%ld in place, %ld whole)\n",
                     m.localUpdates, m.wholeTriangulations);
    else
        std::fprintf(stderr, "Tessel: the model triangulated whole: %s (%ld in place, %ld whole)\n",
                     m.wholeBecause.c_str(), m.localUpdates, m.wholeTriangulations);
}

} // namespace

bool CTesselCtrl::AskYesNo(const std::string& text) {
    return messageBox_ ? messageBox_(text) : true;
}

void CTesselCtrl::FireProgressEvent(const std::string& text) {
    if (events_) events_->Progress(text);
}

template <class Result> Result CTesselCtrl::RefuseDuringDrawing(Result failure) const {
    std::fprintf(stderr, "Tessel: %s - a call from inside a drawing event was refused while %s is drawn\n",
                 FailureText(kCalledDuringDrawing).c_str(), drawnModel_.c_str());
    return failure;
}

template <class Result, class Body> Result CTesselCtrl::Run(Result failure, FailureCode code, Body body) {
    if (drawing_) return RefuseDuringDrawing(failure);
    ModelState& m = Model();
    m.host = this;
    Result result = failure;
    try {
        result = body(m);
    } catch (const std::exception& e) {
        result = Abandon(m, failure, code, e.what());
    } catch (...) {
        result = Abandon(m, failure, code, "unknown failure");
    }
    CloseModelFiles(m);
    m.host = nullptr;
    return result;
}

bool CTesselCtrl::Accept(ModelState& m, const ModelFileSet& set) {
    if (set.Valid()) return true;
    ShowMessage(m, "#The path is empty or longer than 255 characters: " + set.Given());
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
    return Run<int32_t>(0, kTriangulationMemory, [&](ModelState& m) -> int32_t {
        int32_t mode = vParams.AsLong();
        bool silent = mode == kSilent;
        if (silent) mode = kIndexAndTriangulate;
        ModelFileSet set(szXYZ);
        if (!Accept(m, set)) return 0;
        DeleteDebugLog();
        if (mode == kIndexAndTriangulate) {
            if (!silent) FireProgress(m, "Indexing Points...");
            // A failed indexing has shown its code; triangulating what it left
            // behind would report a partial model as a success.
            if (!IndexPointDump(m, set, true)) return 0;
        }
        if (mode == kRetriangulate) {
            // A few points in or out are followed in place; anything else, the whole model.
            const bool local = RetriangulateLocally(m, set) == LocalResult::kDone;
            TraceRetriangulation(m, local);
            if (!local && !RetriangulateKeepingHidden(m, set)) return 0;
        } else {
            ForgetPointChanges(m);
            if (!silent) FireProgress(m, "Triangulating...");
            if (!Triangulate(m, set)) return 0;
        }
        ShowMessage(m, "Triangles Formed");
        if (!silent) FireProgress(m, "$");
        return 1;
    });
}

int32_t CTesselCtrl::GetTriangleInfo(const std::string& strDTM, const std::string& strXY, Variant& vInfo) {
    if (drawing_) return TriangleInfoOfDrawnModel(strDTM, strXY, vInfo);
    return Run<int32_t>(0, kModelNotOpened, [&](ModelState& m) -> int32_t {
        ModelFileSet set(strDTM);
        if (!Accept(m, set)) return 0;
        if (!OpenModel(m, set)) {
            FailWithCode(m, kModelNotOpened);
            return 0;
        }
        return TriangleInfo(m, strXY, vInfo);
    });
}

// The drawing keeps its model open: the look-up reads it as it is and leaves the
// files open for the drawing. Another model cannot be opened meanwhile.
int32_t CTesselCtrl::TriangleInfoOfDrawnModel(const std::string& strDTM, const std::string& strXY,
                                              Variant& vInfo) {
    if (ModelFileSet(strDTM).Name("TRI") != ModelFileSet(drawnModel_).Name("TRI"))
        return RefuseDuringDrawing(0);
    try {
        return TriangleInfo(Model(), strXY, vInfo);
    } catch (...) {
        return RefuseDuringDrawing(0);
    }
}

int32_t CTesselCtrl::TriangleInfo(ModelState& m, const std::string& strXY, Variant& vInfo) {
    if (strXY == "ZEXTENTS") {
        if (m.ntri == 0) return 0;
        return Answer(m, vInfo, Text() << Fixed{m.extents.zmin, 3} << ',' << Fixed{m.extents.zmax, 3}) ? 1
                                                                                                       : 0;
    }
    if (strXY == "PICKED") { // how many triangles are picked
        long picked = 0;
        for (size_t k = 0; k < std::min(m.tri.Count(), static_cast<size_t>(std::max(m.ntri, 0))); ++k)
            picked += m.tri.At(k).Has(kPicked) ? 1 : 0;
        return Answer(m, vInfo, Text() << picked) ? 1 : 0;
    }
    double x = CsvNumber(0, strXY), y = CsvNumber(1, strXY);
    if (!LocatePoint(m, x, y)) return 0;
    SlopeFigures f = SlopeAtPoint(m, x, y);
    bool hidden = CurrentHidden(m);
    Text text;
    text << m.walk.current.mut;
    for (double value : {f.level, f.gradient, f.bearing, f.slopeArea, f.volume})
        text << ',' << Fixed{value, 3};
    if (!Answer(m, vInfo, text)) return 0;
    return hidden ? -1 : 1;
}

double CTesselCtrl::doCalcVolToDatum2(const std::string& strDTM, double dDatum) {
    return Run<double>(kVolumeFailure, kModelNotOpened, [&](ModelState& m) -> double {
        ModelFileSet set(strDTM);
        if (!Accept(m, set)) return kVolumeFailure;
        std::remove(set.Name("RPT").c_str());
        if (!OpenModel(m, set)) {
            FailWithCode(m, kModelNotOpened);
            return kVolumeFailure;
        }
        if (dDatum < -998.0) return kVolumeFailure;
        // A model without triangles, or one whose records cannot be read, has no
        // volume: it fails rather than answering 0 as if the volume were nil.
        VolumeSums sums;
        if (m.ntri == 0 || !SumVolumesToDatum(m, dDatum, sums)) return kVolumeFailure;
        ReportVolumes(m, dDatum, sums);
        return sums.net;
    });
}

double CTesselCtrl::doCalcVolToDatum3(const std::string&, double, const std::string&) {
    return 0.0;
}

int32_t CTesselCtrl::GetXsect(const std::string& strModel, const std::string& strXYXY) {
    return Run<int32_t>(-1, kModelNotOpened, [&](ModelState& m) -> int32_t {
        ModelFileSet set(strModel);
        if (!Accept(m, set)) return -1;
        return WriteSection(m, set, strXYXY);
    });
}

void CTesselCtrl::ExtractBoundary(const std::string& szDTM, const std::string& szNewDTM, int16_t) {
    Run<bool>(false, kModelNotOpened, [&](ModelState& m) {
        ModelFileSet model(szDTM);
        return Accept(m, model) && ExtractBoundaryDump(m, model, ModelFileSet(szNewDTM));
    });
}

int32_t CTesselCtrl::GenISOModel(const std::string& szSurface1, const std::string& szSurface2,
                                 const std::string& szISO, Variant&) {
    return Run<int32_t>(-1, kModelNotOpened, [&](ModelState& m) -> int32_t {
        const ModelFileSet surface1(szSurface1), surface2(szSurface2), iso(szISO);
        if (!Accept(m, surface1) || !Accept(m, surface2) || !Accept(m, iso)) return -1;
        switch (BuildDifferenceModel(m, surface1, surface2, iso)) {
        case DifferenceResult::kDone:
        case DifferenceResult::kStopped:
            return 1;
        case DifferenceResult::kBoundary1Failed:
            ShowMessage(m, "#Bounty 1 err");
            return -1;
        case DifferenceResult::kBoundary2Failed:
            ShowMessage(m, "#Bounty 2 err");
            return -1;
        case DifferenceResult::kMergeFailed:
            break;
        }
        ShowMessage(m, "#TwoTri err");
        return -1;
    });
}

int32_t CTesselCtrl::CleanISOModel(const std::string& szModel) {
    return Run<int32_t>(-1, kModelNotOpened, [&](ModelState& m) -> int32_t {
        ModelFileSet set(szModel);
        if (!Accept(m, set)) return -1;
        ForgetPointChanges(m);
        // A model that cannot be opened has nothing to clean: it fails like a failed clean.
        if (!OpenModel(m, set) || !CleanModel(m)) {
            ShowMessage(m, "#Exile err");
            return -1;
        }
        return CloseModelFiles(m) ? 1 : -1;
    });
}

int32_t CTesselCtrl::doCalcBatterIntercept(const std::string& strDTM, const std::string& strBatterFile,
                                           double dCut, double dFill, int32_t iMode) {
    return Run<int32_t>(0, kModelNotOpened, [&](ModelState& m) -> int32_t {
        ModelFileSet set(strDTM);
        if (!Accept(m, set)) return 0;
        std::remove(set.Name("RPT").c_str());
        BatterSettings& b = m.batter;
        if (ShowMessage(m, Text() << "Startspray " << int{b.spray} << " club " << int{b.club} << " damax "
                                  << Fixed{b.damax, 3}) == kAnswerStop)
            return 1;
        if (!OpenModel(m, set)) {
            FailWithCode(m, kModelNotOpened);
            return 0;
        }
        b.club = (iMode & 1) != 0;
        b.spray = (iMode & 2) != 0;
        b.damax = (iMode & 4) != 0 ? kFanStep : 0.0;
        if (b.spray && b.damax < 1e-9) b.damax = kFullTurn;
        ShowMessage(m, Text() << "GOspray " << int{b.spray} << " club " << int{b.club} << " damax "
                              << Fixed{b.damax, 3});
        // A refusal names what is wrong in the report and to the user, then fails
        // with the stage's code.
        auto refuse = [&](FailureCode code, const std::string& reason) {
            ReportLine(m, "error. " + reason + "\n");
            ShowMessage(m, "#" + reason);
            FailWithCode(m, code);
            return 0;
        };
        BatterFile file = ReadBatterFile(strBatterFile);
        if (!file.error.empty()) return refuse(kBatterStringUnreadable, file.error);
        if (dCut == 0.0 || dFill == 0.0)
            return refuse(kBatterStringUnreadable, Text() << "a batter grade of 0 (cut " << Fixed{dCut, 6}
                                                          << ", fill " << Fixed{dFill, 6} << ")");
        const BatterOptions options{dCut, dFill, b.club, b.spray, b.damax};
        BatterRun run;
        std::string reason;
        if (!ComputeBatter(m, file.points, options, run, reason)) return refuse(kBatterFailed, reason);
        ShowMessage(m, Text() << "Facets " << static_cast<int32_t>(run.facets.size()));
        ShowMessage(m, "Plumed");
        if (!WriteBatterReport(m, run)) return 0;
        ShowMessage(m, "Bashed");
        return CloseModelFiles(m) ? 1 : 0;
    });
}

int32_t CTesselCtrl::ExportTriangles(const std::string& szXYZ, int16_t, const std::string& szLimits) {
    return Run<int32_t>(0, kModelNotOpened, [&](ModelState& m) -> int32_t {
        ModelFileSet set(szXYZ);
        if (!Accept(m, set)) return 0;
        const DrawingWindow window{CsvNumber(0, szLimits), CsvNumber(1, szLimits), CsvNumber(3, szLimits),
                                   CsvNumber(4, szLimits)};
        m.reportsSuppressed = true; // the drawing adds no model summary to the report
        const bool opened = OpenModel(m, set);
        m.reportsSuppressed = false;
        // A model that cannot be opened has no drawing: that is a failure, never an
        // empty drawing reported as complete.
        if (!opened) {
            FailWithCode(m, kModelNotOpened);
            return 0;
        }
        static _DTesselEvents nowhere;
        // The host's handlers may call back into the control: see Run and GetTriangleInfo.
        drawing_ = true;
        drawnModel_ = szXYZ;
        struct DrawingEnds {
            bool& flag;
            ~DrawingEnds() { flag = false; }
        } ends{drawing_};
        const int32_t result = StreamModelDrawing(m, Drawing(), window, events_ ? *events_ : nowhere);
        FireProgress(m, "#CC");
        return result;
    });
}

DrawingSettings CTesselCtrl::Drawing() const {
    DrawingSettings s;
    s.triangles = displayFlags_[1];
    s.contours = displayFlags_[2];
    s.interval = displayValues_[3];
    s.smoothing = displayValues_[4];
    s.bands = displayFlags_[5];
    s.arrows = displayFlags_[6];
    s.labels = displayFlags_[7];
    return s;
}

void CTesselCtrl::Record(const ModelFileSet& set, std::string_view verb, int32_t first,
                         std::string_view second, const std::string& text) {
    if (!replaying_) AppendScriptLine(set, verb, first, second, text);
}

int32_t CTesselCtrl::SelectTriangle(const std::string& strModel, int32_t iFunc, const std::string& strArg) {
    return Run<int32_t>(0, kModelNotOpened, [&](ModelState& m) -> int32_t {
        ModelFileSet set(strModel);
        if (!Accept(m, set)) return 0;
        std::remove(set.Name("RPT").c_str());
        if (!OpenModel(m, set)) {
            FailWithCode(m, kModelNotOpened);
            return 0;
        }
        if (ShowMessage(m, "\n!Files Reopened!\n\n") == kAnswerStop) return 1;
        if (!SelectTriangles(m, iFunc, strArg) || !CloseModelFiles(m)) return 0;
        Record(set, kScriptSelect, iFunc, "0", strArg);
        return 1;
    });
}

int32_t CTesselCtrl::SetTriangleProperty(const std::string& strModel, int32_t iFunc, int32_t lTriNum,
                                         const std::string& strSet) {
    return Run<int32_t>(0, kModelNotOpened, [&](ModelState& m) -> int32_t {
        ModelFileSet set(strModel);
        if (!Accept(m, set)) return 0;
        if (!OpenModel(m, set)) {
            FailWithCode(m, kModelNotOpened);
            return 0;
        }
        // A triangle named by number is recorded with its first edge, which a replay
        // after a new triangulation finds again.
        std::string triangle = std::to_string(lTriNum);
        if (lTriNum > 0 && lTriNum <= m.ntri && ReadTriangle(m, lTriNum))
            triangle = TriangleField(lTriNum, m.triangle.pent1, m.triangle.pent2);
        const int32_t changed = ChangeTriangles(m, iFunc, lTriNum, strSet);
        if (changed < 0 || !CloseModelFiles(m)) {
            FailWithCode(m, kModelNotOpened);
            return 0;
        }
        ShowMessage(m, Text() << "cnt " << changed << " changed ");
        Record(set, kScriptProperty, iFunc, triangle, strSet);
        return 1;
    });
}

int32_t CTesselCtrl::SetPointSetting2(const std::string& szModel, int32_t lPtID, int16_t iSet,
                                      Variant& vValue) {
    return Run<int32_t>(-1, kModelNotOpened, [&](ModelState& m) -> int32_t {
        ModelFileSet set(szModel);
        if (!Accept(m, set)) return -1;
        if (!OpenModel(m, set)) {
            FailWithCode(m, kModelNotOpened);
            return -1;
        }
        const int32_t result = ApplyToPoint(m, set, lPtID, iSet, vValue, nullptr);
        return CloseModelFiles(m) ? result : -1;
    });
}

std::vector<int32_t> CTesselCtrl::SetPointSettings(const std::string& model,
                                                   const std::vector<PointEdit>& edits) {
    // Past a few points a search of every point for each costs more than one
    // index of them all.
    constexpr size_t kIndexedFrom = 16;
    std::vector<int32_t> answers(edits.size(), -1);
    if (edits.empty()) return answers;
    Run<bool>(false, kModelNotOpened, [&](ModelState& m) {
        ModelFileSet set(model);
        if (!Accept(m, set)) return false;
        if (!OpenModel(m, set)) {
            FailWithCode(m, kModelNotOpened);
            return false;
        }
        const size_t numbered = static_cast<size_t>(
            std::count_if(edits.begin(), edits.end(), [](const PointEdit& e) { return e.point >= 0; }));
        std::optional<PointsByNumber> byNumber;
        if (numbered >= kIndexedFrom) byNumber.emplace(m);
        for (size_t i = 0; i < edits.size(); ++i) {
            const Variant value(edits[i].value);
            answers[i] = ApplyToPoint(m, set, edits[i].point, static_cast<int16_t>(edits[i].setting), value,
                                      byNumber ? &*byNumber : nullptr);
        }
        if (!CloseModelFiles(m)) std::fill(answers.begin(), answers.end(), -1);
        return true;
    });
    return answers;
}

int32_t CTesselCtrl::ApplyToPoint(ModelState& m, const ModelFileSet& set, int32_t lPtID, int16_t iSet,
                                  const Variant& vValue, const PointsByNumber* byNumber) {
    const int32_t pent = AddressPoint(m, lPtID, byNumber);
    // A point's link copies leave, come back and move with it: left behind,
    // an erased point would stay in the model where its copy stands.
    const std::vector<int32_t> copies = pent > 0 && (iSet == kPointModelled || iSet == kPointPosition)
                                            ? LinkCopiesOf(m, pent, byNumber)
                                            : std::vector<int32_t>{};
    // The next triangulation follows the points changed (LocalRetriangulation.h).
    static const bool trace = std::getenv("VN_TESSEL_TRACE") != nullptr;
    if (trace)
        std::fprintf(stderr, "Tessel: point %d (%d) setting %d in %s\n", static_cast<int>(lPtID),
                     static_cast<int>(pent), static_cast<int>(iSet), set.Spelled("TRI").c_str());
    if (pent > 0) NotePointChange(m, set, pent);
    for (int32_t copy : copies) NotePointChange(m, set, copy);
    int32_t result = pent < 0 ? -1 : ApplyPointSetting(m, pent, iSet, vValue);
    for (int32_t copy : copies)
        if (result >= 0 && ApplyPointSetting(m, copy, iSet, vValue) < 0) result = -1;
    return result;
}

// The triangle of the model that holds the directed edge from -> to; 0 when none.
int32_t CTesselCtrl::TriangleByEdge(const std::string& szModel, int32_t from, int32_t to) {
    return Run<int32_t>(0, kModelNotOpened, [&](ModelState& m) -> int32_t {
        ModelFileSet set(szModel);
        if (!Accept(m, set) || !OpenModel(m, set)) return 0;
        return TriangleWithEdge(m, from, to);
    });
}

int32_t CTesselCtrl::FlipTriangle(const std::string& szSurface, double x, double y, Variant) {
    return Run<int32_t>(0, kModelNotOpened, [&](ModelState& m) -> int32_t {
        ModelFileSet set(szSurface);
        if (!Accept(m, set)) return 0;
        if (!OpenModel(m, set)) {
            FailWithCode(m, kModelNotOpened);
            return 0;
        }
        ForgetPointChanges(m); // the edge's points change: the next triangulation is whole
        auto ask = [&] { return AskYesNo("Already a BreakLine! Remove ?"); };
        switch (EditEdgeAt(m, x, y, ask)) {
        case EdgeEditResult::kIllegalPick:
            ShowMessage(m, "#Illegal Edge Pick");
            return 0;
        case EdgeEditResult::kLinkSearchFailed:
            FailWithCode(m, kLinkSearchFailed);
            return 0;
        case EdgeEditResult::kFlipFailed:
            FailWithCode(m, kFlipFailed);
            ShowMessage(m, "#Flipping Error");
            return 0;
        case EdgeEditResult::kRemoveFailed:
            FailWithCode(m, kBreaklineRemovalFailed);
            ShowMessage(m, "#Removing Error");
            return 0;
        case EdgeEditResult::kDone:
            break;
        }
        if (!CloseModelFiles(m)) return 0;
        Record(set, kScriptFlip, 0, "0", Text() << Fixed{x, 3} << ',' << Fixed{y, 3});
        return 1;
    });
}

void CTesselCtrl::ReplayLine(const std::string& szDTM, const std::string& line, int16_t iMode) {
    const std::string_view verb = CsvField(0, line);
    const int32_t function = LeadingWhole(CsvField(1, line));
    const std::string text(CsvRest(3, line));
    if (verb == kScriptSelect) {
        SelectTriangle(szDTM, function, text);
    } else if (verb == kScriptProperty && (iMode == kReplayEverything || function == kMaterial)) {
        const std::string_view triangle = CsvField(2, line);
        int32_t mut = LeadingWhole(triangle), from = 0, to = 0;
        if (TriangleFieldEdge(triangle, from, to)) mut = TriangleByEdge(szDTM, from, to);
        if (mut != 0) SetTriangleProperty(szDTM, function, mut, text);
    } else if (verb == kScriptFlip && iMode == kReplayEverything) {
        FlipTriangle(szDTM, CsvNumber(3, line), CsvNumber(4, line), Variant());
    }
}

void CTesselCtrl::ReplayScript3(const std::string& szDTM, int16_t iMode) {
    std::vector<std::string> lines;
    bool read = false;
    try {
        ModelFileSet set(szDTM);
        read = set.Valid() && ReadScript(set, lines);
    } catch (...) {
        read = false;
    }
    if (!read) {
        if (messageBox_) messageBox_("No Script (1)");
        return;
    }
    replaying_ = true;
    try {
        // An empty line (a blank left by an editor) is skipped, not the end of the script.
        for (const std::string& line : lines)
            if (!line.empty()) ReplayLine(szDTM, line, iMode);
    } catch (...) {
        // Nothing reaches the host; the edits replayed so far stay.
    }
    replaying_ = false;
}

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
