#pragma once
// The property pane ("Properties", band "barProp"): the selection's
// properties in a two-column editable tree, "Send To Back" and "Bring To
// Front" below it, and for a single paper-space viewport a frame with its
// scale 1:n (editable), its view centre and an "activate" button. Its logic
// is frmProp.
#include "cad/PropertyPane.h"

#include <QWidget>

#include <functional>
#include <string>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace cad {

class CADctrlWidget;

class frmPropView final : public QWidget {
public:
    explicit frmPropView(CADctrlWidget& cad, QWidget* parent = nullptr);

    void Form_Start();
    // Shows the selection "Click" of the drawing (the document when empty).
    void RefreshNewSelection();
    frmProp& Logic() { return logic_; }
    QTreeWidget* vdProp() const { return vdProp_; }
    QLineEdit* txtViewScale() const { return txtViewScale_; }
    QGroupBox* fraViewPort() const { return fraViewPort_; }
    QTreeWidgetItem* Row(const std::string& name) const;

    // Runs an edit of the drawing as a command runs: an undo entry of its own
    // under the caption, counted as a change of the project. The edit answers
    // whether it changed anything (a request declined did not). The property
    // edits run through it. Optional: without it the edit just runs.
    std::function<void(const std::string& caption, const std::function<bool()>& edit)> projectEdit;
    // "Send To Back" or "Bring To Front" changed the draw order: the program
    // counts it as a change of the project (the drawing's undo history holds
    // no draw order, so it has no undo entry). Optional.
    std::function<void()> drawOrderChanged;

protected:
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowRows();
    void ShowViewportFrame();
    void Form_Resize();
    void ValueEdited(QTreeWidgetItem* item, int column);
    void EditRequested(QTreeWidgetItem* item);
    void Edit(const std::string& caption, const std::function<bool()>& edit);
    CADctrlWidget& cad_;
    frmProp logic_;
    QTreeWidget* vdProp_;
    QWidget* fraFrontBack_;
    QGroupBox* fraViewPort_;
    QPushButton* chkActivate_;
    QLineEdit* txtViewScale_;
    QLineEdit* txtViewCentre_;
    bool filling_ = false;
};

} // namespace cad
