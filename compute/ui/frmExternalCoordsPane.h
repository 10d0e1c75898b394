#pragma once
// The "External Coord Source" pane (band "barExternalCoords"): in the frame
// "SCS 900" the boxes "Easting", "Northing", "Level" and "Message", "Show As
// Cursor" and "Start SCS900". While the message is "SCS Initialised" a 200 ms
// timer takes the feed's positions and marks the transformed position in the
// drawing with a circle.
#include <QTimer>
#include <QWidget>

#include "compute/frmExternalCoords.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
namespace cad {
class CADctrlWidget;
}

namespace vn::compute {

class frmExternalCoordsPane final : public QWidget {
public:
    frmExternalCoordsPane(frmExternalCoords& logic, QWidget* parent = nullptr);

    QLineEdit* txtE() const { return e_; }
    QLineEdit* txtN() const { return n_; }
    QLineEdit* txtZ() const { return z_; }
    QLineEdit* txtMsg() const { return msg_; }
    QCheckBox* chkShowAsCursor() const { return cursor_; }
    QPushButton* btnStartSCS900() const { return start_; }
    const QTimer& TmrRefresh() const { return timer_; }
    // The logic's boxes shown again.
    void Refresh();

private:
    void edited();

    frmExternalCoords& logic_;
    QLineEdit *e_, *n_, *z_, *msg_;
    QCheckBox* cursor_;
    QPushButton* start_;
    QTimer timer_;
    bool refreshing_ = false;
};

// The pane over the logic, with its cursor circle drawn over the drawing view.
frmExternalCoordsPane* MakeExternalCoordsPane(frmExternalCoords& logic, cad::CADctrlWidget& cad,
                                              QWidget* parent);

} // namespace vn::compute
