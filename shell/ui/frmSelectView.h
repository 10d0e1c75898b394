#pragma once
// The drawing selection window on screen over frmSelect: the method list, the
// "+", "-" and "*" buttons and the results box. Owned by the main window, not
// modal; pressing "-" first puts an Escape into the command line, which ends a
// pick that is waiting.
#include <QDialog>

#include "shell/frmSelect.h"

class QComboBox;
class QPlainTextEdit;

class frmSelectView : public QDialog {
public:
    frmSelectView(cadengine::Document& drawing, QWidget* parent = nullptr);
    frmSelect& Logic() { return logic_; }
    std::function<void()> escapeCommandLine;
    void Operate(char operation);

private:
    frmSelect logic_;
    QComboBox* cmbMethod_;
    QPlainTextEdit* txtResults_;
};
