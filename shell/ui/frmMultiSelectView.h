#pragma once
// The check-box list "Select" on screen over frmMultiSelect: the list, then
// "&Cancel", "&Add" (when the caller shows it) and "OK" (the default button)
// along the bottom right.
#include <QDialog>

#include "shell/frmMultiSelect.h"

class QListWidget;

class frmMultiSelectView : public QDialog {
public:
    frmMultiSelectView(frmMultiSelect& logic, QWidget* parent = nullptr);
    // Shows the loaded list modally; the answer is in the logic's strListResults.
    static void ShowModal(frmMultiSelect& logic, QWidget* parent);
    QListWidget* List() { return list_; }
    void Accept(); // "OK"

private:
    frmMultiSelect& logic_;
    QListWidget* list_;
};
