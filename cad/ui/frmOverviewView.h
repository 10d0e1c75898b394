#pragma once
// The overview pane ("Overview", band "barOverview"): the whole drawing in a
// picture on a light grey ground, the main view's visible window as a
// rectangle that follows every draw pass, a click to centre the main view and
// a drag to zoom it to the dragged window; the right button refits the
// picture. Its logic is frmOverview.
#include "cad/Overview.h"

#include <QImage>
#include <QWidget>

namespace cad {

class CADctrlWidget;

class frmOverviewView final : public QWidget {
public:
    explicit frmOverviewView(CADctrlWidget& cad, QWidget* parent = nullptr);

    void Form_Start();
    // Draws the drawing's extents into the picture and maps it.
    void RefreshOverview();
    // The main view's visible window, after each draw pass.
    void ShowWindowOnOverview();
    frmOverview& Logic() { return logic_; }
    const QImage& Picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    TwipPoint Twips(const QPointF& p) const;
    CADctrlWidget& cad_;
    frmOverview logic_;
    QImage picture_;
};

} // namespace cad
