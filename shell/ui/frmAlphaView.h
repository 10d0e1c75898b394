#pragma once
// The main window on screen: the drawing in the middle, the command line with
// its feedback docked below (band "barStatus"), the caption, placement, the
// general timer and the close box. Its logic is frmAlpha.
#include "shell/MainWindowView.h"
#include "shell/PaintPacer.h"

#include <QMainWindow>
#include <QTimer>
#include <map>
#include <string>
#include <vector>

class QAction;
class QDockWidget;
class QLabel;
class QMenu;
class QProgressBar;
class QToolBar;
namespace vn::shell {
struct Band;
struct Tool;
} // namespace vn::shell
class frmAlpha;
class frmStatusView;

class frmAlphaView final : public QMainWindow, public MainWindowView {
public:
    explicit frmAlphaView(QWidget* parent = nullptr);
    ~frmAlphaView() override;

    // Connects the logic and places the drawing and the command-line pane.
    void Attach(frmAlpha& logic, QWidget& drawing, frmStatusView& statusPane);

    void SetCaption(const std::string& caption) override;
    void SavePlacement() override;
    void LoadPlacement() override;
    std::string SelectFile(const std::string& question, const std::string& filter,
                           const std::string& startFolder, bool open) override;
    std::string ShowFileDialog(const FileDialogRequest& request, int& filterIndex) override;
    void Beep() override;
    void StartGeneralTimer() override;
    void UnloadAllForms() override;
    bool InWorkTurn() const override { return inTurn_; }

    QDockWidget* barStatus() const { return Pane("barStatus"); }
    // Hosts a window of the program in the docked band of that name (a
    // DockedPane); the band's visibility in the layout decides whether it shows.
    QDockWidget* AddPane(const std::string& band, const std::string& caption, QWidget& window,
                         Qt::DockWidgetArea area);
    QDockWidget* Pane(const std::string& band) const;
    // The menus and toolbars from the layout, rebuilt after the current event
    // (a click may change the layout its own menu came from). A command started
    // from a menu or toolbar runs inside that bar's own event handler and takes
    // turns of the event loop (long work, a dialog, a pick): the rebuild waits
    // until the outermost such command has returned, so no bar is deleted while
    // it handles the event that started the command.
    void ScheduleRebuild();
    void RebuildBars();
    QToolBar* Toolbar(const std::string& band) const;
    QMenu* Menu(const std::string& band) const;
    // The status line: the coordinate read-out of the cursor, and the progress
    // bar (position 0 to 1) of a long operation.
    void ShowCoordinates(const std::string& text);
    void ShowProgress(bool visible, double position);
    // The caption of the long operation running ("Computing the control"), at
    // the left of the status line; "" hides it when the operation has ended.
    void ShowStage(const std::string& caption);
    QLabel* Coordinates() const { return coordinates_; }
    QLabel* Stage() const { return stage_; }
    // The autosave timer (one tick a minute; tests shorten it).
    QTimer& AutoSaveTimer() { return timerAutoSave_; }
    QProgressBar* ProgressBar() const { return progress_; }
    // Long work runs on this thread: at most every 100 ms it gives the window
    // its turn, in which the events waiting are handled except input (paints,
    // exposes, a resize or move, timers). Input waits for the event loop, so no
    // other command can start while the work runs; the close box is refused.
    void KeepAlive();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* MakeAction(QWidget* owner, const vn::shell::Tool& tool);
    // Runs a tool's click, the bars kept whole until it has returned.
    void RunToolClick(const vn::shell::Tool& tool);
    bool BarsInUse() const;
    void FillMenu(QMenu& menu, const vn::shell::Band& band, int depth);
    void TakeTurn();
    // A dialog answered while a command runs: the window is painted over it at
    // once, before the work the answer starts.
    void RepaintUnder(const QWidget& dialog);

    frmAlpha* logic_ = nullptr;
    std::vector<QToolBar*> toolbars_;
    bool rebuildPending_ = false;
    bool rebuildWaiting_ = false; // asked for while a bar's command ran
    int barHandlers_ = 0;         // tool clicks of the bars running, nested
    std::vector<QDockWidget*> panes_;
    std::map<std::string, bool> paneBandShown_; // each pane band's visibility as last applied
    QTimer timerGeneral_;
    QTimer timerAutoSave_;
    bool unloading_ = false;
    QLabel* coordinates_ = nullptr;
    QLabel* stage_ = nullptr;
    QProgressBar* progress_ = nullptr;
    vn::shell::PaintPacer paintPacer_;
    bool inTurn_ = false; // the window's turn is being taken (TakeTurn)
};

// The file dialog of the program: the --answers line when headless (the
// question logged), else a Qt dialog. A filter "Text *.x|*.x" is shown as
// "Text (*.x)".
std::string ChooseFile(QWidget* parent, const std::string& question, const std::string& filter,
                       const std::string& startFolder, bool open);
