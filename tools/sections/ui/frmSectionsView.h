#pragma once
// The sections view, "Sections View": the docked pane that shows the section
// on show, with the chainage scroll bar and "Fly" above the picture and the
// buttons below it. It holds no section data: the scroll bar and each button
// call the sections window's logic (SectionViewButtons, frmSections).
#include "SectionPicture.h"

#include <QPointF>
#include <QWidget>

#include <functional>
#include <string>

class QCheckBox;
class QPushButton;
class QScrollBar;

namespace vn::sections {

class SectionViewButtons;
class frmSections;

// The picture of the section on show, drawn at the widget's size. The wheel
// zooms about the pointer, a drag with the left or middle button pans, and a
// double click shows the whole section again; the zoom stays from section to
// section.
class SectionPreview : public QWidget {
public:
    SectionPreview(const frmSections& sections, QWidget* parent);
    const SectionZoom& Zoom() const { return zoom_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    const frmSections& sections_;
    SectionZoom zoom_;
    QPointF dragFrom_;
};

class frmSectionsView : public QWidget {
public:
    frmSectionsView(SectionViewButtons& buttons, QWidget* parent = nullptr);

    // Places the controls for the pane's size (nothing while it is smaller
    // than 300 x 133 pixels: the previous layout stays).
    void Form_Resize();
    // Shows the state of the sections: the scroll range and value, the
    // toggle, and the section on show repainted.
    void Refresh();
    void SetFlyCaption(const QString& caption);

    // "Settings" shows the sections window.
    std::function<void()> showSettings;
    // Runs a command line as typed: "Add To Plan" and "Close", which change
    // the drawing, run their keywords through it, so each press has its undo
    // entry and counts as a change of the project. Optional: without it they
    // call the buttons' logic.
    std::function<void(const std::string& line)> runCommand;

    QScrollBar* scrlChainage;
    QPushButton* btnFly;
    SectionPreview* VDPreview;
    QPushButton* btnSettings;
    QPushButton* chkSections; // a check box drawn as a button
    QPushButton* btnVolumes;
    QPushButton* btnSave;
    QPushButton* btnAddToPlan;
    QPushButton* btnOK;
    QPushButton* btnExport;
    QPushButton* Command1;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Press(const std::function<void()>& button);
    void AsCommand(const char* keyword, const std::function<void()>& direct);
    void btnOK_Click();
    void chkSections_Click();
    void ShowToggle(bool crossSections);
    SectionViewButtons& buttons_;
};

} // namespace vn::sections
