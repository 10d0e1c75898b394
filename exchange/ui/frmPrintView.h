#pragma once
// The title-block print dialog on screen: a small tool window on top, "Title
// Block" and "Scale" lists and the "Single" tick, then (when "Single" is not
// ticked) "Array Size", "Overlap %" and the layout "Name". Each user change goes
// to frmPrint, which interrupts the title-block command's pick.
#include <QWidget>

#include <memory>

#include "exchange/frmPrint.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace vn::exchange {

class frmPrintView final : public QWidget {
public:
    frmPrintView(frmPrint& logic, QWidget* owner = nullptr);

    QComboBox* cboTB() const { return tb_; }
    QComboBox* cboScale() const { return scale_; }
    QComboBox* cboArray() const { return array_; }
    QCheckBox* chkSingle() const { return single_; }
    QLineEdit* txtOverlap() const { return overlap_; }
    QLineEdit* Text1() const { return name_; }
    // Shows the logic's lists, choices and height.
    void Refresh();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    template <class Handler> void guarded(const char* name, Handler handler);

    frmPrint& logic_;
    QComboBox* tb_ = nullptr;
    QComboBox* scale_ = nullptr;
    QComboBox* array_ = nullptr;
    QCheckBox* single_ = nullptr;
    QLineEdit* overlap_ = nullptr;
    QLineEdit* name_ = nullptr;
    bool refreshing_ = false;
};

// The dialog the CAD control's title-block command opens: on screen the window
// over the logic (owned by the main window), headless the logic alone.
std::unique_ptr<cad::TitleBlockDialog> OpenTitleBlockDialog(QWidget* owner);

} // namespace vn::exchange
