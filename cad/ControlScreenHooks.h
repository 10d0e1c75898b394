#pragma once
// What the CAD control asks of the widget that shows it, beyond the view
// itself (ControlScreen.h): the person at the screen (the survey-point menu,
// the input box, the command line), the rubber-band shape a sheet is placed
// with, a picture of the view, and the screen's own upkeep (a drawing set up
// anew, an input that waits ended, the screen grid drawn after each pass).
// The widget implements it (cad/ui/CADctrlWidget.h); tests answer without a
// screen.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace cad {

struct DynamicShape;

class ControlScreenHooks {
public:
    virtual ~ControlScreenHooks() = default;

    // ---- the screen's upkeep ----
    // The drawing was set up anew: the screen shows its first picture again
    // once the draw pass has run.
    virtual void ReInitialised() = 0;
    // Ends an interactive input that waits for a pick (the plan view and a new
    // selection end it).
    virtual void EndInteractiveInput() = 0;
    // From now on the screen grid is drawn after every draw pass while it is on.
    virtual void DrawScreenGridAfterEachPass() = 0;

    // ---- the person at the screen ----
    // The menu of survey points: the 1-based number of the chosen text (the
    // first when the menu is dismissed).
    virtual std::size_t ChooseSurveyPoint(const std::vector<std::string>& texts) = 0;
    // The user's typed answer to a prompt; empty when cancelled (the input box).
    virtual std::string InputText(const std::string& prompt) = 0;
    // The shell's command line.
    virtual void CommandLine(const std::string& text) = 0;

    // ---- the rubber band and the picture ----
    // Sets up the rubber-band shape a title-block sheet is placed with.
    virtual bool SetupDynamic(std::int16_t kind, const std::string& text) = 0;
    virtual DynamicShape& Shape() = 0;
    // The view at 3200 pixels wide, with its world file.
    virtual void SaveJpg(const std::string& file) = 0;
};

} // namespace cad
