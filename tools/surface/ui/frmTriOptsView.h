#pragma once
// The "DTM Display" window on screen over its logic (frmTriOpts). Check boxes
// and options apply at once; a box applies when it is left after typing or
// on Enter; a refused number is put back and the reason shown under the
// boxes, and "OK" then keeps the window open until it is clicked again. The range
// table ("Z Range", "Color") shows each band's colour; a click on a colour
// cell chooses it (the drawing control's colour dialog), an edited level is
// checked before it is stored. Closing saves the controls' state.
#include <QDialog>

#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTableWidget;

namespace vn::surface {

class frmTriOpts;

class frmTriOptsView final : public QDialog {
public:
    frmTriOptsView(std::shared_ptr<frmTriOpts> opts, QWidget* owner);

    QCheckBox *chkTri, *chkDelTri, *chkCont, *chkSmooth, *chkBanding, *chkMaterialView, *chkFlow, *chkIsoEdge;
    QRadioButton *optMajMin, *optRange, *optDTM, *optS2, *optISO, *optALL, *optSingle, *optFull, *optModelAll,
        *optModelScreen;
    QScrollBar* HScrollSmooth;
    QLineEdit *txtMajor, *txtMinor, *txtBands, *txtSingleDatum, *txtFramefactor;
    QPushButton *lblMinorCol, *lblMajorCol, *lblTriON, *lblTriOFF, *lblFrom, *lblTo;
    QTableWidget* gridRanges;
    QFrame* fraRanges;
    QPushButton *btnresetRanges, *btnColors, *btnOK;
    QLabel* lblRefused;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Closing keeps the window's boxes and options, and the four colours, in
    // section [OPTION] of the default settings file.
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowControls();
    void ShowRanges();
    void ReadControls();
    void Apply();
    // Applies a box typed into; false when its number was refused.
    bool LeaveBox(QLineEdit* box);
    void PaintLabel(QPushButton* label, int index);
    void ChooseLabel(QPushButton* label, int& index, bool ranges);
    void CellEdited(int row, int column);

    std::shared_ptr<frmTriOpts> opts_;
    bool filling_ = false;
    bool refusedLeavingForOk_ = false; // a box refused as "OK" took the focus
};

} // namespace vn::surface
