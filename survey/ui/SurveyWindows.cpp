#include "SurveyWindows.h"

#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/hosts/CadEntitiesPort.h"
#include "core/ui/InputBox.h"
#include "frmGridsView.h"
#include "frmLibView.h"
#include "frmSurveyPropView.h"
#include "survey/frmGrids.h"

#include <QDockWidget>
#include <QWidget>
#include <QWindow>

SurveyWindows::SurveyWindows(frmGrids& grids, QWidget* mainWindow)
    : grids_(grids), mainWindow_(mainWindow), editor_(grids.Library(), grids), vis_(editor_), edits_(grids),
      properties_(grids, edits_) {
    editor_.drawingReplaced = [] {
        if (CadEntitiesPort* cad = vn::App().CadEntities()) cad->Regen();
    };
    if (!mainWindow_) return;
    libraryView_ = new frmLibView(editor_, vis_, mainWindow_);
    // A tool window of the main window, as the other tool windows are: the
    // window manager keeps it above the main window, which stays usable.
    libraryView_->setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    libraryView_->hide();
}

SurveyWindows::~SurveyWindows() = default;

void SurveyWindows::SetSymbolPage(
    std::function<std::string(QWidget* parent, const std::string& kind, const std::string& current)>
        chooser) {
    if (libraryView_) libraryView_->SetSymbolPage(std::move(chooser));
}

// The library window stays above the main window (after a question or file
// dialog of the main window too). Its link to the main window is made at each
// opening: its own native window may be made before the main window has one.
bool SurveyWindows::ShowLibrary() {
    if (!libraryView_) return false;
    libraryView_->winId();
    if (QWindow* main = mainWindow_->window()->windowHandle())
        libraryView_->windowHandle()->setTransientParent(main);
    libraryView_->Open();
    libraryView_->raise();
    libraryView_->activateWindow();
    return true;
}

void SurveyWindows::Dock(frmGridsView& gridsView, const std::function<QDockWidget*(QWidget&)>& addPane,
                         std::function<void(const std::string&)> runCommand) {
    propertiesView_ = new frmSurveyPropView(properties_);
    propertiesBand_ = addPane(*propertiesView_);
    if (propertiesBand_) propertiesBand_->hide();
    RawGridHooks& raw = gridsView.RawScreen().hooks;
    raw.ask = [](const std::string& prompt, std::string& defaultText) {
        return VN5::myInputBox(prompt, defaultText, true);
    };
    if (runCommand) {
        raw.editTargetHeight = [runCommand] { runCommand("gridedit 6"); };
        raw.editFieldCode = [runCommand] { runCommand("gridedit 4"); };
    }
    gridsView.FeatureScreen().hooks.showProperties = [this] { ShowSurveyProperties(); };
}

bool SurveyWindows::ShowSurveyProperties() {
    const OrlithGrid& f = grids_.gridFeat;
    if (f.Rows() < 2 || f.Row() < 1) return false;
    if (propertiesView_)
        propertiesView_->init();
    else
        properties_.init();
    if (propertiesBand_) propertiesBand_->show();
    properties_.Visible = true;
    return true;
}

bool SurveyWindows::PropertiesShown() const {
    if (!properties_.Visible) return false;
    return !propertiesBand_ || propertiesBand_->isVisible();
}

void SurveyWindows::RefreshSurveyProperties() {
    if (!PropertiesShown()) return;
    if (propertiesView_)
        propertiesView_->init();
    else
        properties_.init();
}

void SurveyWindows::RereadSurveyProperties() {
    if (!PropertiesShown()) return;
    properties_.Reread();
    if (propertiesView_) propertiesView_->Refresh();
}

void SurveyWindows::SurveyPropertiesOfANewProject() {
    properties_.Clear();
    if (propertiesView_) propertiesView_->Refresh();
    RefreshSurveyProperties();
}

void RegisterSurveyWindowCommands(vn::CommandKeywordTable& table, SurveyWindows& windows) {
    // With no point current the pane stays closed, and the user is told how to
    // choose the point it shows.
    table.Register("toolsurveyprop", [&windows](const std::string&) {
        if (!windows.ShowSurveyProperties())
            vn::RefuseNothingGiven("No survey point is current: click a point in the drawing or its row in "
                                   "the grids, and Survey Properties shows it");
    });
}
