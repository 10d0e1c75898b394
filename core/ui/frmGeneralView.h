#pragma once
// The general prompt dialog on screen: the widgets of frmGeneral, placed as its
// twips say (15 to the pixel). Every click goes to the logic class, and the
// widgets are refreshed from it; the dialog closes when the logic unloads it.
#include <QDialog>
#include <array>
#include <functional>
#include <string>

#include "core/frmGeneral.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

class frmGeneralView : public QDialog {
    Q_OBJECT
public:
    explicit frmGeneralView(frmGeneral& logic, QWidget* parent = nullptr);

    // Shows a configured dialog modally and returns when it is closed. Headless
    // (or with no application), the answer comes from the answer queue instead.
    static void ShowModal(frmGeneral& logic, QWidget* parent = nullptr);

    // A label's width in twips for its caption, in the dialog's font.
    static std::function<int(const std::string&)> LabelMeasure();

    // Puts the logic's state into the widgets.
    void Refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildFrames();
    void Connect();
    void Pull();                             // widgets into the logic
    void Run(void (frmGeneral::*handler)()); // pull, run the handler, refresh or close
    void PlaceFrame(int index, QGroupBox* frame);

    frmGeneral& logic_;
    bool refreshing_ = false;
    std::array<QGroupBox*, frmGeneral::kFrames> frames_{};
    QPushButton *btnGo_, *btnCancel_, *btnMyRuler_ = nullptr;
    QLabel *lblPrompt_ = nullptr, *lblPrompt2_ = nullptr, *Label27_ = nullptr, *lblLevel_ = nullptr;
    QLineEdit *txtReply_ = nullptr, *txtFeature_ = nullptr, *txtReply2_ = nullptr, *txtH_ = nullptr,
              *txtV_ = nullptr, *txtLevel_ = nullptr;
    QCheckBox *chkFollowThrough_ = nullptr, *chkPrompt_ = nullptr;
    QComboBox *cboFeats_ = nullptr, *cboFeats2_ = nullptr;
    QScrollBar* HScrollStraigten_ = nullptr;
    QRadioButton *optFix_ = nullptr, *optDTM_ = nullptr;
};
