#pragma once
// "Coordinate Transformations": the pair table, the Translation, Rotation and
// Scale boxes with their Fix ticks, "2D Transformation", "Compute" and "Apply"
// over the window's logic (frmCoordTrans).
#include "compute/frmCoordTrans.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QLineEdit;
class QTableWidget;

namespace vn::compute {

class frmCoordTransWindow : public QWidget {
    Q_OBJECT
public:
    explicit frmCoordTransWindow(QWidget* owner = nullptr);

    frmCoordTrans& Logic() { return logic_; }
    // Apply: the command wiring moves the drawing; the window then closes.
    std::function<void(const frmCoordTrans&)> applied;

    void NewPick(double x, double y, double z);
    void Compute();
    void Apply();
    void ShowState(); // the logic into the widgets

private:
    void TakeEdits(); // the widgets into the logic
    void Report(const std::string& message);

    frmCoordTrans logic_;
    QTableWidget* grd_;
    QCheckBox *chk2D_, *chkDelta_, *chkRotation_, *chkScale_;
    QLineEdit *txtdeltas_, *txtRotation_, *txtScale_;
    bool showing_ = false;
};

} // namespace vn::compute
