#pragma once
// The find window on screen: the text, the kind list, the direction and start
// choices, "&Cancel" and "Go" (the default button) over frmFind. Owned by the
// main window, not modal; "Go" moves the raw grid's current row.
#include <QDialog>

#include "shell/frmFind.h"

class QComboBox;
class QLineEdit;
class QRadioButton;

class frmFindView : public QDialog {
public:
    frmFindView(frmGrids& grids, QWidget* parent = nullptr);
    frmFind& Logic() { return logic_; }
    // Puts a text in the box (which chooses "&First Record").
    void SetText(const std::string& text);
    void Go();

private:
    void Refresh();
    frmFind logic_;
    QLineEdit* txtFind_;
    QComboBox* cboWhat_;
    QRadioButton *forward_, *backwards_, *first_, *current_;
};
