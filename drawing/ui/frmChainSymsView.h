#pragma once
// The chainage symbols window on screen: the boxes and options of
// frmChainSyms, modeless, writing each edit back to the form before Go.
#include <QDialog>
#include <memory>

#include "drawing/DrawingCommands.h"
#include "drawing/frmChainSyms.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace drawing {

class frmChainSymsView final : public QDialog {
public:
    frmChainSymsView(std::shared_ptr<frmChainSyms> form, QWidget* parent = nullptr);
    ~frmChainSymsView() override;

    // The form's state shown again (after a pick or an activation).
    void Refresh();
    // Go: the boxes written to the form, the symbols placed.
    int Go();
    frmChainSyms& Form() { return *form_; }

private:
    void WireHooks();
    void takeBoxes();
    std::shared_ptr<frmChainSyms> form_;
    QLineEdit *txtSym_, *txtMaster_, *txtAlign_, *txtInterval_, *txtSize_;
    QCheckBox *chkAuto_, *chkScaled_;
    QGroupBox* frame2_;
    QRadioButton *optForward_, *optRev_, *optTad_;
    QPushButton* btnSymSelect_;
};

// The opener of the window, owned by the main window; empty without one (headless).
ChainSymbolsWindow ChainSymbolsWindowFor(QWidget* owner);

} // namespace drawing
