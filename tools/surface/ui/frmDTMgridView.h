#pragma once
// The "Generate DTM Grid" window on screen: a fixed tool window over the
// grid's logic (frmDTMgrid). A key press in one of the three linked boxes
// marks it; leaving a marked box brings the other two in line. "&Go" writes
// the file, showing its progress in the button's caption, then offers to open
// the file in a second instance of the program.
#include "tools/surface/SurfaceCommands.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace vn::surface {

class frmDTMgrid;

class frmDTMgridView final : public QDialog {
public:
    frmDTMgridView(std::shared_ptr<frmDTMgrid> grid, SurfaceModelTools& tools, QWidget* owner);

    // The button's click, also reachable from tests.
    void Go();
    // Starts the second program instance on the file (replaced by tests).
    std::function<void(const std::string& file)> openInNewInstance;

    QLineEdit* txtInterval;
    QLineEdit* txtNumPoints;
    QLineEdit* txtTotPoints;
    QLineEdit* txtFileSaveAs;
    QLabel* lblShape;
    QPushButton* btnGo;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Show();
    void LeaveBox(QLineEdit* box, int mode);

    std::shared_ptr<frmDTMgrid> grid_;
    SurfaceModelTools& tools_;
};

// Opens the window modeless, owned by the main window; empty without one (headless).
GridWindowOpener GridWindowFor(QWidget* owner);

} // namespace vn::surface
