#pragma once
// The "Batter Intercepts" window on screen over its logic (frmBatters). A
// double click in "Source String" picks the string in the drawing; "&Preview"
// draws the toe lines; the level bar raises or lowers the string (one step
// 0.1); a refused gradient is put back and the reason shown in the window, and
// the button that was pressed with it does nothing.
#include <QDialog>

#include <functional>
#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace vn::surface {

class frmBatters;
class SurfaceModelTools;

class frmBattersView final : public QDialog {
public:
    frmBattersView(std::shared_ptr<frmBatters> batters, SurfaceModelTools& tools, QWidget* owner);

    // The entity picked while the window waits for a string.
    void NewClick(const std::string& handle);

    // Runs an edit of the project as a command runs: an undo entry of its own
    // under the caption, counted as a change (the edit answers whether it
    // changed anything). "Accept" adds its strings through it. Optional:
    // without it the edit just runs.
    std::function<void(const std::string& caption, const std::function<bool()>& edit)> projectEdit;

    QComboBox *cboRefModel, *cboMethod, *cboBatterFeats;
    QLineEdit *txtStr, *txtCut, *txtFill, *txtOff;
    QPushButton *btnAdjustZ, *btnShow, *btnQuickVol, *btnAccept;
    QScrollBar *VScrollLevel, *VScrollCut, *VScrollFill;
    QLabel *lblAdjusted, *lblRefused;
    QCheckBox *chkLeft, *chkRight, *chkAutoPreview;
    QRadioButton *optIntercept, *optFixed, *optRoad;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ReadChoices();
    // The box's edited ratio taken; false when refused (the box put back).
    bool LeaveRatio(QLineEdit* box);
    // Before a button's action: the edited ratios taken; false when one is
    // refused now or was refused as the focus left its box for this button,
    // and the action does not run.
    bool RatiosTakenFor(QPushButton* button);

    // The button the focus went to as a ratio box's refusal was shown.
    QPushButton* refusedOnTheWayTo_ = nullptr;

    std::shared_ptr<frmBatters> batters_;
    SurfaceModelTools& tools_;
};

} // namespace vn::surface
