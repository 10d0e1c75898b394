#pragma once
// The automatic total station recorder ("ATS control"): each new position of a
// moving target (a rail trolley) becomes a raw-grid row and a vertex of the
// polyline being recorded, while an outside calibration program drives the
// recording through trigger files in its folder: "Start.txt" starts it and
// "3D-Name.txt" (whose first line names the program's result file) stops it. On
// stop the result file is copied into the work folder as "test.dat", the project
// is reprocessed and saved as "ATSrun.VN5" in the data root and the window closes.
//
// Positions come from the instrument link (polar observations from the
// instrument station) or, with the setting [ATS] SIM "1", from the simulation
// file "sample.xyz" (fields 1, 2, 3 easting, northing, height), one a tick.
#include <cstdint>
#include <functional>
#include <string>

#include "core/QivPoints.h"

namespace vn::compute {

using Qivutils::pt3d;

struct AtsRecorderHost {
    std::function<void()> verifyRawColumns; // the standard columns with 7, 8, 9 and 99
    std::function<int()> newRawRow;         // appends a raw row; its index
    std::function<void(int row, const std::string& key, const std::string& text)> setRawCell;
    std::function<std::string(const pt3d&)> createPolyline; // open, on "CAD"; its handle
    std::function<void(const std::string& handle, const pt3d&)> appendVertex;
    std::function<void(const pt3d&)> centreView; // at zoom 0
    std::function<void()> reprocessAndZoom;      // re-coordinate, rebuild, redraw; zoom to extents
    std::function<bool(const std::string& path)> saveProject;
    std::function<void(bool shown)> showMainWindow;
    std::function<void()> regen;
    std::function<void(int ms)> wait;
    std::function<void()> beep;
    std::function<void()> changed; // caption, labels or button changed
    std::function<void()> close;   // the window goes
};

// Where the recorder finds its files.
struct AtsFiles {
    std::string triggerFolder;  // the calibration program's folder ([ATS] CALFOLDER)
    std::string simulationFile; // "sample.xyz"
    std::string workFolder;
    std::string dataRoot;
    bool simulate = false; // [ATS] SIM is "1"
};

class frmATS {
public:
    static constexpr int kTimerMs = 300;
    static constexpr std::int32_t kRecordingColour = 0x80FFFF; // RGB(255, 255, 128)
    static constexpr std::int32_t kDataColour = 0x80FF80;      // RGB(128, 255, 128)
    static constexpr double kStationaryDistance = 0.02;

    frmATS(AtsRecorderHost host, AtsFiles files);
    ~frmATS();
    frmATS(const frmATS&) = delete;
    frmATS& operator=(const frmATS&) = delete;

    void Form_Load();
    // Each tick: the next simulated position, then the trigger files.
    void Timer1_Timer();
    void ReadSimulation();
    void CheckTriggers();
    // True when no simulation file is open or its last line has been read.
    bool SimulationAtEnd() const;
    void btnStartStop_Click();
    void brnNew_Click() { strHandle.clear(); }
    void btnEND_Click() { Unload(); }
    void Unload();

    void NewATSdata(bool isRaw, double ha, double va, double sd);
    void SetATScaption(const std::string& text, bool addSpinner);
    bool ProcessTrolleyData();
    bool Recording() const { return recording_; }
    bool Closed() const { return closed_; }

    std::string caption;
    std::string lblHa, lblVa, lblSd;
    std::string lblhalabel = "Ha:", lblValabel = "Va:", lblSdlabel = "Sd:";
    std::string txtCode = "RAIL";
    std::string btnStartStopCaption = "&Start Recording";
    std::int32_t btnStartStopColour = -1; // -1: that of "ATS &ON"
    std::string strHandle;
    pt3d instrumentStation;
    std::string savedProject; // the archive written by the last successful stop

private:
    bool Counts(const std::string& name) const;
    void RecordRow(bool isRaw, double ha, double va, double sd, const pt3d& p);
    void changed() const;
    void Trace(const char* handler) const;

    AtsRecorderHost host_;
    AtsFiles files_;
    int spinner_ = 0;
    bool recording_ = false;
    bool closed_ = false;
    pt3d lastPoint_;
    int simulation_ = -1; // file handle of "sample.xyz"
};

} // namespace vn::compute
