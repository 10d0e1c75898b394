#pragma once
// The report window on screen: the report text (Lucida Console 9.75, both
// scroll bars) over the buttons "Add To Plan", "Save as", "Display", "Create as
// Feature" and "Close" (also Escape), placed by frmNotepad::Form_Resize in
// twips (15 twips a pixel). Not modal; owned by the main window.
#include <QDialog>

#include "shell/frmNotepad.h"

class QPlainTextEdit;
class QPushButton;

class frmNotepadView : public QDialog {
public:
    frmNotepadView(frmNotepad& logic, QWidget* parent = nullptr);
    // Shows the logic's text, buttons and size.
    void Refresh();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Place();
    frmNotepad& logic_;
    QPlainTextEdit* text_;
    QPushButton *addToPlan_, *saveAs_, *display_, *createFeature_, *close_;
};
