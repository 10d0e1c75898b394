#pragma once
// The survey data model's windows beyond the grid window, made once by the
// program's start-up: the library editor (with its visualisation editor) and
// the survey properties pane, and the hooks of the grid window's raw and
// feature grids that open them. Headless there are no windows: the library
// command then runs the editor's open and accept without showing anything.
#include <functional>
#include <memory>

#include "core/CommandKeywordTable.h"

#include "survey/LibraryEditor.h"
#include "survey/SurveyEdits.h"
#include "survey/VisualisationEditor.h"
#include "survey/frmSurveyProp.h"

class QDockWidget;
class QWidget;
class frmGridsView;
class frmLibView;
class frmSurveyPropView;

class SurveyWindows {
public:
    // mainWindow: the owner of the windows; null when headless.
    SurveyWindows(frmGrids& grids, QWidget* mainWindow);
    ~SurveyWindows();

    LibraryEditor& Editor() { return editor_; }
    frmSurveyProp& Properties() { return properties_; }
    // Opens the library editor window; false when there is no screen.
    bool ShowLibrary();
    // The symbol page the library editor's visualisation table opens (see
    // frmLibView::SymbolPageChooser); nothing to set when there is no screen.
    void SetSymbolPage(
        std::function<std::string(QWidget* parent, const std::string& kind, const std::string& current)>
            chooser);
    // Docks the survey properties pane (hidden until asked for) and wires the
    // grid window's raw and feature grids to the editors they open; runCommand
    // runs a command line of the program (the raw grid's target-height editor
    // and field-code editors are its "gridedit 6" and "gridedit 4").
    void Dock(frmGridsView& gridsView, const std::function<QDockWidget*(QWidget&)>& addPane,
              std::function<void(const std::string&)> runCommand);
    // The pane shown for the feature grid's current row (nothing without one or
    // without rows); headless the pane's logic is filled and marked shown.
    // Whether it was shown.
    bool ShowSurveyProperties();
    // Fills the pane again from the current row while it is shown (after a
    // selection in the survey grids).
    void RefreshSurveyProperties();
    // Fills the pane again from the point it shows, while it is shown (after
    // an undo or redo).
    void RereadSurveyProperties();
    // Empties the pane of the project that was replaced, then fills it from
    // the new project's current row while it is shown.
    void SurveyPropertiesOfANewProject();

private:
    bool PropertiesShown() const;

    frmGrids& grids_;
    QWidget* mainWindow_;
    LibraryEditor editor_;
    VisualisationEditor vis_;
    survey::SurveyEdits edits_;
    frmSurveyProp properties_;
    frmLibView* libraryView_ = nullptr;
    frmSurveyPropView* propertiesView_ = nullptr;
    QDockWidget* propertiesBand_ = nullptr;
};

// "toolsurveyprop", the main window's menu item "Survey &Properties": shows the
// survey properties pane for the feature grid's current row.
void RegisterSurveyWindowCommands(vn::CommandKeywordTable& table, SurveyWindows& windows);
