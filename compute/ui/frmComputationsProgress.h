#pragma once
// The "Traverse Analysis" window: runs the traverse search when it is first shown,
// showing its status lines and progress, with a Stop button that asks whether to
// go on while traverses are being chained; it closes itself when the search ends
// and stays open (after the error box) when the search failed.
#include "compute/TraverseSearch.h"

#include <QDialog>

#include <functional>

class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace vn::compute {

class frmComputationsProgress : public QDialog {
public:
    explicit frmComputationsProgress(Computation& c, QWidget* computationsWindow = nullptr);

    // Runs the search in this window, modal over the computations window; without
    // a screen (headless) the search runs without one.
    static void Run(Computation& c, QWidget* computationsWindow);

    TraverseProgress& Progress() { return progress_; }
    // For checks: runs at every yield of the search, after the window is brought up to date.
    std::function<void()> onYield;

    QPlainTextEdit* txtStatus;
    QProgressBar* ProgressBar1;
    QPushButton* btnStop;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    void Form_Activate();
    void btnStop_Click();
    void ShowProgress();

    Computation& c_;
    QWidget* over_;
    TraverseProgress progress_;
    bool activated_ = false;
};

// Makes the reset sequence show the search in the window, over computationsWindow.
void InstallTraverseAnalysisWindow(Computation& c, QWidget* computationsWindow);

} // namespace vn::compute
