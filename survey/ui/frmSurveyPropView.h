#pragma once
// The survey properties pane on screen ("Survey Properties"): the controls of
// frmSurveyProp, top to bottom, with the "?" templates menu and the XYZ/RAW
// switch. Refresh() shows the logic's controls; a box that loses the focus, a
// list choice or a tick writes the control back and runs its commit. The
// Enter key moves on to the next control as Tab does.
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class frmSurveyProp;

class frmSurveyPropView final : public QWidget {
public:
    explicit frmSurveyPropView(frmSurveyProp& pane, QWidget* parent = nullptr);

    // init, then shows the logic's controls.
    void init();
    void Refresh();
    QMenu* TemplatesMenu();

    QLineEdit& txtID() { return *txtID_; }
    QLineEdit& txtATTR() { return *txtATTR_; }
    QLineEdit& txtXYZ() { return *txtXYZ_; }
    QComboBox& cboFeats() { return *cboFeats_; }
    QCheckBox& chkSuppSym() { return *chkSuppSym_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLineEdit* textBox(const char* label, int row, QLabel** labelOut = nullptr);
    void commitOnFocusOut(QLineEdit* box, void (frmSurveyProp::*commit)());

    frmSurveyProp& pane_;
    bool filling_ = false;
    QLineEdit *txtID_, *txtTh_, *txtATTR_, *txtXYZ_, *txtRaw_;
    QLabel *lblTh_, *label3_;
    QComboBox *cboFeats_, *cboDTM_, *cboSEG_;
    QCheckBox *chkSuppAnno_, *chkSuppSym_;
};
