#pragma once
// "startats": a new empty project, then the automatic total station recorder.
// On screen the "ATS control" window opens without waiting. Headless the
// simulation file is played once through: "Start.txt" is checked before the
// first line and "3D-Name.txt" after the last, so a script run records every
// simulated position and, with both trigger files present, saves the run.
#include <functional>

#include "compute/frmATS.h"
#include "core/CommandKeywordTable.h"

class QWidget;

namespace vn::compute {

// What the recorder needs of the program; newSurvey starts the empty project.
struct AtsProgram {
    std::function<void()> newSurvey;
    std::function<AtsRecorderHost()> recorderHost;
};

// The recorder's files from the settings: [ATS] CALFOLDER (default
// "<data root>/DM-cal"), the simulation file "<data root>/sample.xyz" when
// [ATS] SIM is "1".
AtsFiles AtsFilesFromSettings();

void RegisterAtsCommands(CommandKeywordTable& table, AtsProgram program, QWidget* owner);

} // namespace vn::compute
