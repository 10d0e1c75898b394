#pragma once
// The CAD control's selection: the current selection "Click" built by keyword,
// by a pick box or by triangle number, narrowed, shown, listed in the feedback
// log and queried. It takes the drawing, the screen and the steps that stay
// with the control (ending an input that waits for a pick, the menu of survey
// points, the feedback log).
#include "ControlFunctions.h"
#include "ControlScreen.h"
#include "core/hosts/CadSelectionPort.h"

#include "platform/cadengine/Document.h"
#include "platform/cadengine/Entities.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace cad {

// The layer of the sections' lines in the plan.
inline constexpr const char* kSectionLineLayer = "$XSECT";

// What the selection asks of the control and of the person at the screen.
struct SelectionSteps {
    std::function<void()> endInteractiveInput; // a new selection ends an input waiting for a pick
    // The menu of survey points: the 1-based number of the chosen text (the
    // first when the menu is dismissed).
    std::function<std::size_t(const std::vector<std::string>& texts)> chooseSurveyPoint;
    std::function<void(const std::string& line)> feedback;
};

class ControlSelection final : public CadSelectionPort {
public:
    // screen is the control's pointer, set once the widget or a test gives it.
    ControlSelection(cadengine::Document& drawing, ControlScreen* const& screen, ControlFunctions& functions,
                     SelectionSteps steps)
        : drawing_(drawing), screen_(screen), functions_(functions), steps_(std::move(steps)) {}

    cadengine::SelectionSet& Click(); // found or made
    // Keyword "CLR", "WINDOW", "JUSTWINDOW", "XWINDOW", "INVERSE", "ALL",
    // "ALLBARTEXT", "LAYER", "ENTTYPES"; the number selected.
    std::int32_t doSelect(const std::string& keyword, const std::string& param) override;
    std::int32_t cadSelect(const std::vector<double>& p, const std::string& filter) override;
    void AddToSelection(std::int16_t what, const std::string& id) override;
    void AcadSelect() override;
    bool SelectTwoStrings(const std::string& handle1, const std::string& handle2) override;
    void MatchVDGridSelection() override;
    std::string GetSelectionInfo(const std::string& keyword) override;
    std::vector<std::string> SelectedHandles() override;
    void SelectHandles(const std::vector<std::string>& handles) override;
    bool GetSelectionInsertionPoint(std::vector<double>& point) override;
    // The functions on the selection (ControlFunctions.h).
    void doSelectionFunction(std::int32_t function, const std::string& arg) override {
        functions_.doSelectionFunction(function, arg);
    }
    void MoveSelection(double dx, double dy) override { functions_.MoveSelection(dx, dy); }
    void Copy(bool cut) override { functions_.Copy(cut); }
    void Paste(const std::string& layer, bool explode) override { functions_.Paste(layer, explode); }
    void ToBack(bool back) override { functions_.ToBack(back); }
    void ClearSelection(bool redraw);
    void ShowSelection() override; // highlight and grips of "Click", and a redraw
    void CopySelection(cadengine::SelectionSet& set, bool toClick);
    void ReduceSelection(cadengine::SelectionSet& set, const std::string& mode, const std::string& window);
    void FurtherFilter(cadengine::SelectionSet& a, const cadengine::SelectionSet& b);
    bool isinSelection(const cadengine::SelectionSet& set, const cadengine::Entity& e) const;
    // Lets the user choose one of several survey points; the set keeps only
    // the chosen one.
    void MultiSelectMenu(cadengine::SelectionSet& set);
    // Removes, last member first, every member that is not a point entity.
    static void RemoveAllNonSurveyPoints(cadengine::SelectionSet& set);
    // The section lines of a set (layer kSectionLineLayer: a section's own line
    // and its highlighted copy). No survey point stands for them, yet a click
    // of the survey selection that finds no survey point picks them, so that
    // they can be erased where they show.
    static std::vector<cadengine::Entity*> SectionLines(const cadengine::SelectionSet& set);
    void AcceptSingleObject(cadengine::SelectionSet& set);
    void ListSelection(const cadengine::SelectionSet& set);

    // The answer of "HASSELTRIS": a selected triangle of the surface model was
    // drawn (set by the control).
    std::function<bool()> selectedTrianglesDrawn;
    bool cadSelectMode = false; // the click mode is a CAD selection mode
    // The feature grid's point id and menu text for a point entity's handle
    // ("" when it has no node), and the matching of grid rows to a handle;
    // clearGridRows unselects every row of the survey grids (MatchVDGridSelection
    // then selects those of "Click": the grids hold its selection, nothing more).
    std::function<std::string(const std::string&handle)> surveyNodeText, surveyNodeDescription;
    std::function<void(const std::string& handle)> selectGridRow;
    std::function<void()> clearGridRows;

private:
    ControlScreen& Screen() const { return *screen_; }
    void Feedback(const std::string& line) { steps_.feedback(line); }
    std::vector<cadengine::Entity*> InPickBox(cadengine::Point3 at, double d);

    cadengine::Document& drawing_;
    ControlScreen* const& screen_;
    ControlFunctions& functions_;
    SelectionSteps steps_;
    bool inverseRunning_ = false;
};

} // namespace cad
