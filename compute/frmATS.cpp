/*
 * Shows incoming instrument points and, while a recording runs, stores them as raw data rows and
 * as the vertices of a polyline. Timer1_Timer feeds in simulated points and watches for trigger
 * files, which press the same start/stop button as the user. Stopping fetches the result file, has
 * the project reprocessed and saved, and closes the window. The outside work goes through the
 * callbacks in host_, each tested before it is called.
 */
#include "frmATS.h"
#include "core/QivText.h"

#include "core/ProgramLog.h"
#include "core/QivAngles.h"
#include "core/QivFiles.h"
#include "core/QivFormat.h"
#include "core/QivGeometry.h"
#include "core/VbNumber.h"
#include "core/VnError.h"

#include <vector>

namespace vn::compute {

namespace {

// Position 0 is a blank; once SetATScaption steps the spinner it goes round positions 1 to 4.
constexpr const char* kSpinner = " |/-\\";

} // namespace

frmATS::frmATS(AtsRecorderHost host, AtsFiles files) : host_(std::move(host)), files_(std::move(files)) {}

// Unload sets the handle to -1 after closing, so the file is not closed twice.
frmATS::~frmATS() {
    if (simulation_ >= 0) Qivutils::CloseFile(simulation_);
}

void frmATS::Trace(const char* handler) const {
    INIutils::WriteLog(std::string("frmATS ") + handler + " Event");
}

void frmATS::changed() const {
    if (host_.changed) host_.changed();
}

bool frmATS::Counts(const std::string& name) const {
    return Qivutils::FileHasData(files_.triggerFolder + "/" + name);
}

void frmATS::Form_Load() {
    Trace("Form_Load");
    Trace("Load");
    strHandle.clear();
    SetATScaption("Waiting", true);
    if (host_.verifyRawColumns) host_.verifyRawColumns();
    if (host_.showMainWindow) host_.showMainWindow(false);
    if (files_.simulate && Qivutils::FileHasData(files_.simulationFile))
        simulation_ = Qivutils::OpenFile(files_.simulationFile, Qivutils::Input, false);
}

void frmATS::Timer1_Timer() {
    Trace("Timer1_Timer");
    ReadSimulation();
    // After Unload a late tick does nothing: the simulation handle is -1 and closed_ is set.
    if (!closed_) CheckTriggers();
}

void frmATS::ReadSimulation() {
    if (simulation_ < 0) return;
    // At its end the file is opened again from the top, so the simulation repeats. If that fails
    // the handle is negative and later ticks return at once.
    if (Qivutils::EndOfFile(simulation_)) {
        Qivutils::CloseFile(simulation_);
        simulation_ = Qivutils::OpenFile(files_.simulationFile, Qivutils::Input, false);
    }
    std::string line;
    if (simulation_ < 0 || !Qivutils::ReadTextLine(simulation_, line)) return;
    const std::vector<std::string> f = Qivutils::SplitFields(line);
    // The first field is skipped and the next three are taken as coordinates; a line with fewer
    // than four fields is ignored.
    if (f.size() >= 4) NewATSdata(false, vb::Val(f[1]), vb::Val(f[2]), vb::Val(f[3]));
}

void frmATS::CheckTriggers() {
    // One file starts a recording and the other ends it, so only the one that fits the present
    // state is looked for.
    if (recording_ ? Counts("3D-Name.txt") : Counts("Start.txt")) btnStartStop_Click();
}

bool frmATS::SimulationAtEnd() const {
    return simulation_ < 0 || Qivutils::EndOfFile(simulation_);
}

void frmATS::btnStartStop_Click() {
    Trace("btnStartStop_Click");
    if (host_.beep) host_.beep();
    if (!recording_) {
        SetATScaption("Starting", true);
        // Reset so that the first point is not measured against the last one of an earlier
        // recording.
        lastPoint_ = {};
        recording_ = true;
        btnStartStopCaption = "&Stop Recording";
        btnStartStopColour = kRecordingColour;
        return changed();
    }
    // Cleared before the result is fetched, so a point that arrives during the wait there is shown
    // but not stored.
    recording_ = false;
    SetATScaption("Stopping", true);
    btnStartStopCaption = "&Start Recording";
    btnStartStopColour = -1;
    changed();
    // On failure the window stays open with the alert, and nothing is reprocessed or saved.
    if (!ProcessTrolleyData()) return SetATScaption("ALERT", true);
    if (host_.reprocessAndZoom) host_.reprocessAndZoom();
    const std::string archive = Qivutils::GetUniqueFileName(files_.dataRoot + "/ATSrun.VN5");
    if (host_.saveProject && host_.saveProject(archive)) savedProject = archive;
    Unload();
}

// An empty text keeps the caption and turns the spinner: "Waiting |" loses its last two characters
// and becomes "Waiting /". It may therefore only follow a caption that was set with a spinner.
void frmATS::SetATScaption(const std::string& text, bool addSpinner) {
    vn::Guarded("SetATScaption", 81, [&] {
        Trace("setatscaption");
        if (!text.empty()) {
            caption = text;
        } else {
            caption = caption.size() >= 2 ? caption.substr(0, caption.size() - 2) : std::string();
            spinner_ = spinner_ % 4 + 1;
        }
        if (addSpinner) caption += std::string(" ") + kSpinner[spinner_];
        changed();
    });
}

// The first line of the name file is the path of the actual data file, which is copied into the
// work folder under a new name. Success is judged by the copy having data.
bool frmATS::ProcessTrolleyData() {
    return vn::Guarded("ProcessTrolleyData", 86, [&] {
        Trace("ProcessTrolleyData");
        if (host_.wait) host_.wait(2000);
        const std::string nameFile = files_.triggerFolder + "/3D-Name.txt";
        const int file = Qivutils::OpenFile(nameFile, Qivutils::Input, true);
        if (file < 0) return false;
        std::string result;
        Qivutils::ReadTextLine(file, result);
        Qivutils::CloseFile(file);
        if (!Qivutils::FileHasData(result)) return false;
        const std::string copy = Qivutils::GetUniqueFileName(files_.workFolder + "/test.dat");
        Qivutils::CopyFiles(result, copy);
        return Qivutils::FileHasData(copy);
    });
}

// For raw input the three values are the two angles and the distance; otherwise they are E, N and
// Z under the same parameter names.
void frmATS::NewATSdata(bool isRaw, double ha, double va, double sd) {
    vn::Guarded("NewATSdata", 82, [&] {
        if (isRaw) {
            lblhalabel = "Ha:", lblValabel = "Va:", lblSdlabel = "Sd:";
            lblHa = Qivutils::RadToDMS(ha), lblVa = Qivutils::RadToDMS(va), lblSd = Qivutils::Format3DP(sd);
        } else {
            lblhalabel = "E", lblValabel = "N", lblSdlabel = "Z";
            lblHa = Qivutils::Format3DP(ha), lblVa = Qivutils::Format3DP(va), lblSd = Qivutils::Format3DP(sd);
        }
        if (!recording_) return SetATScaption("", true);
        btnStartStopColour = kDataColour;
        const pt3d p = isRaw ? Qivutils::PolarPt3D(instrumentStation, ha, va, sd, 1.0) : pt3d{ha, va, sd};
        // Compared with the last stored point, not the last one received, so slow movement adds
        // up: in steps of 0.4 of the limit along a line, the third point is stored. Only the plan
        // distance counts, so a change in height alone is stationary.
        if (Qivutils::PtDist2D(p, lastPoint_) <= kStationaryDistance)
            return SetATScaption("Stationary", true);
        RecordRow(isRaw, ha, va, sd, p);
        lastPoint_ = p;
    });
}

void frmATS::RecordRow(bool isRaw, double ha, double va, double sd, const pt3d& p) {
    if (!host_.newRawRow || !host_.setRawCell) return;
    const int row = host_.newRawRow();
    SetATScaption(std::to_string(row), false);
    // The plus marks the first point of a line. It depends on strHandle still being empty, so it
    // must come before the polyline is created below.
    host_.setRawCell(row, "4", strHandle.empty() ? txtCode + "+" : txtCode);
    host_.setRawCell(row, "5", std::to_string(row));
    if (isRaw) {
        host_.setRawCell(row, "7", Qivutils::RadToDMS(ha));
        host_.setRawCell(row, "8", Qivutils::RadToDMS(va));
        host_.setRawCell(row, "9", Qivutils::Format3DP(sd));
    }
    host_.setRawCell(row, "373839",
                     Qivutils::Format3DP(p.x) + "," + Qivutils::Format3DP(p.y) + "," +
                         Qivutils::Format3DP(p.z));
    host_.setRawCell(row, "99", "TS:\"" + Qivutils::TimeStamp() + "\"");
    if (strHandle.empty()) {
        if (host_.createPolyline) strHandle = host_.createPolyline(p);
        if (host_.centreView) host_.centreView(p);
    } else if (host_.appendVertex) {
        host_.appendVertex(strHandle, p);
    }
}

void frmATS::Unload() {
    if (closed_) return;
    Trace("UnLoad");
    strHandle.clear();
    if (simulation_ >= 0) Qivutils::CloseFile(simulation_);
    simulation_ = -1;
    if (host_.showMainWindow) host_.showMainWindow(true);
    if (host_.regen) host_.regen();
    // Set before the close callback, so that a call back into Unload from there returns at once.
    closed_ = true;
    if (host_.close) host_.close();
}

} // namespace vn::compute
