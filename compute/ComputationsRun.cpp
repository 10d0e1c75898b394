#include "ComputationsRun.h"

#include "Accept.h"
#include "CompSettingsTable.h"
#include "ControlExtraction.h"
#include "LeastSquares.h"
#include "Reports.h"
#include "StationSolving.h"
#include "TableEditing.h"
#include "TraverseAdjustment.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/ProgramLog.h"
#include "core/ProgressSteps.h"
#include "core/SettingsStore.h"
#include "core/VnError.h"
#include "core/clsGeodesy.h"
#include "core/hosts/ShellServices.h"

#include <algorithm>

namespace vn::compute {

using namespace modVarnelComps;

namespace {

bool ImportSetting(const char* key) {
    return VN5::VN5GetINI("ImportSettings", key) == "1";
}

// A large job's tables hold a row an observation or more: they are let go a
// block of rows at a time, with the window's turn between, before the run's
// other state goes at once.
void ReleaseTables(CompTables& t) {
    constexpr int kRowsPerTurn = 2048;
    for (vn::grid::Grid* g :
         {&t.gridCONTROL, &t.VSHA, &t.VSHDist, &t.VSVDist, &t.VSLevel, &t.STNGrid, &t.VSRoutes, &t.VSTrav})
        for (int rows = g->Rows(), keep = std::max(1, g->FixedRows()); rows > keep;) {
            vn::KeepWindowAlive();
            rows = std::max(keep, rows - kRowsPerTurn);
            g->SetRows(rows);
        }
}

} // namespace

bool ComputationsRun::StartComputations(bool& interact) {
    try {
        clsGeodesy geodesy;
        GeodesyScaleSource scale(geodesy);
        Computation c(rawGrid_(), vn::App().CompSettings, module_, &scale);
        Prepare(c);
        c.run.bInteract = interact || ImportSetting("ManualTraverse");
        if (c.run.bInteract && window) {
            window(c);
        } else {
            Run(c);
            // "Return to Computations" at the accept step: the run goes on in the window.
            if (!c.run.bDone && c.run.bInteract && window) window(c);
        }
        ReleaseTables(c.tables);
        // The run's notes (stations left without coordinates, fixed stations kept) in the feedback.
        if (ShellServices* shell = vn::App().pShell)
            for (const std::string& note : c.feedback) shell->AddFeedBack(note);
        // Cancelled, or sent back with no window to go on in: nothing was accepted.
        return c.run.bWrittenBack;
    } catch (const vn::CommandRefused&) {
        // The user's input (a tolerance file with a number that is not one)
        // stopped the run, and the user was told why: the command fails, with no
        // program-error box after the message and no "Control OK".
        throw;
    } catch (...) {
        if (vn::DebugFlag()) throw;
        vn::RecordPendingError(std::current_exception(), "StartComputations");
        VN5::ShowMessage("Varnel 5 Computations encountered an error", vb::OKOnly, vn::kProgramTitle);
        vn::Err().Clear();
    }
    return true;
}

// The run's flags, pages, files and libraries.
void ComputationsRun::Prepare(Computation& c) {
    const vn::AppGlobals& app = vn::App();
    c.run.bAdjustLSQ = ImportSetting("AdjustLSQ");
    c.run.bAdjustMinorLoops = ImportSetting("AdjustMinorLoops");
    c.chkReduceMinor = c.run.bAdjustMinorLoops;
    c.workFolder = app.strWorkFolder;
    c.dataRoot = app.strMyData;
    c.localTolPath = app.strLocalTol;
    c.projectFile = app.strProjectFile;
    c.strTempReport = app.strWorkFolder + "/TempReport.html";
    c.strTempTrav = app.strWorkFolder + "/TempTrav.html";
    c.strTempLSQ = app.strWorkFolder + "/TempLSQ.html";
    c.netadjPath = netadjPath_;
    c.tolFailuresDialog = tolFailuresDialog;
    // Without the resection library the stations it would place stay unsolved.
    if (mensor_.Load(mensorPath_))
        c.mensor = mensor_.Control();
    else
        INIutils::WriteLog(mensor_.Error());
}

// The stages on the status bar: the control read and meaned, the stations
// solved (a bar of its own), the traverses, the least squares, the report and
// the coordinates accepted into the survey.
void ComputationsRun::Run(Computation& c) {
    const vn::ProgressSteps bar("Computing the control", 6);
    GetSettings(c, true);
    GetRawData(c);
    bar.Step(1);
    // The reset empties the traverse, least-squares and report pages the last
    // run left in the work folder (and resets the stations), so this run's
    // report lists only its own traverses.
    btnReset_Click_Handler(c);
    bar.Step(2);
    if (c.run.bAutoAdjustTraverse) btnAdjust_Click_Handler(c);
    bar.Step(3);
    if (c.run.bAdjustLSQ) btnLsq_Click_Handler(c);
    bar.Step(4);
    LoadReports(c);
    std::string report; // the data root's "Report.html"
    if (MakeReport(c, report)) {
        lastReport_ = report;
        if (reportWritten) reportWritten(report);
    }
    bar.Step(5);
    btnAccept_Click_Handler(c);
    bar.Step(6);
}

} // namespace vn::compute
