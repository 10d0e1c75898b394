#pragma once
// The side-bar palette on screen over frmEditTools: the tab headers, the
// selected page with its links, and the two pins, placed where the logic puts
// them (twips, 15 to a pixel). It lives in the docked band "bandEditTools".
#include <QWidget>

#include <vector>

#include "shell/frmEditTools.h"

class QDockWidget;
class QLabel;
class QMainWindow;
class QToolButton;

class frmEditToolsView : public QWidget {
public:
    frmEditToolsView(frmEditTools& logic, QWidget* parent = nullptr);
    // Connects the logic to its band in the main window.
    void AttachBand(QMainWindow& window, QDockWidget& band);
    // Widgets from the logic's tabs (after loading or re-arranging).
    void Refill();
    QLabel* Link(int tab, std::size_t link) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    frmEditTools& logic_;
    std::vector<QWidget*> headers_, pages_;
    std::vector<std::vector<QLabel*>> links_;
    QToolButton* picPinDown_;
    QToolButton* picPinLeft_;
};
