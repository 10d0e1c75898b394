#pragma once
// The reprocess wizard's logic: three questions (starting position,
// coordinates, rebuild) whose answers set the choices that run, and the stage
// flags those choices make. The choices are plain members, so a script or a
// test sets them as the window would.
#include <cstdint>
#include <string>

namespace drawing {

class frmReprocess {
public:
    // The executed choices.
    bool chkNew = false;      // "Create New Drawing"
    bool chkReCoord = false;  // "Reprocess Coordinates"
    bool chkSelected = false; // "Reprocess Selected Data Only"
    enum class Source { Raw, Features, Elevation } source = Source::Features;
    bool elevationOffered = false; // the elevation definition file exists and is not empty

    // What the user is told when the window is closed without Go (its close
    // box, Escape): after the computations, that the stations moved and the
    // shots did not, and how to move them. Empty: nothing to tell.
    std::string closedWithoutGo;

    // The questions' answers (question 1: Option1 new drawing / Option2 remove
    // survey entities; 2: Option4 re-coordinate / Option3 keep; 3: Option5 raw /
    // Option6 features).
    bool option1 = false, option4 = false, option5 = false;
    int question = 1;
    // The caption of btnNext: "Go" on the last question.
    const char* NextCaption() const { return question == 3 ? "Go" : "Next"; }

    // Presets: 1 re-coordinate and redraw from the features, 2 re-coordinate
    // and rebuild from the raw data, 3 redraw from the features. More than one
    // selected feature-grid row forces the selected-only choice.
    void Configure(int mode, int selectedFeatureRows);
    // Pressing Option1 clears the selected-only choice.
    void ChooseNewDrawing();
    // Next: true when the third Next means Go.
    bool Next();
    void Back();
    // The stage flags of the choices.
    std::int32_t Stages() const;
    // The command line that runs the choices: "reprocess <stages>", with
    // " selected" when the selected features' drawing goes first.
    std::string CommandLine() const;
};

} // namespace drawing
