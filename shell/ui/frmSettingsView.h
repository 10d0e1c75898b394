#pragma once
// The settings editor on screen over frmSettings: the outline of files,
// sections and keys (names and values edited in place), the remark shown under
// the mouse, the popup menu of section, key and remark commands, Save and
// Cancel. The right mouse button on Save opens the system settings file in the
// outside text editor.
#include <QDialog>

#include "shell/frmSettings.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class frmSettingsView : public QDialog {
public:
    frmSettingsView(frmSettings& logic, QWidget* parent = nullptr);
    // The outline from the logic's rows.
    void Refill();
    QTreeWidget* Tree() const { return tree_; }

private:
    void ShowMenu(const QPoint& at);
    void Edited(QTreeWidgetItem* item, int column);
    void RemarkBox();

    frmSettings& logic_;
    QTreeWidget* tree_;
    QLabel* lblRemark_;
    QPlainTextEdit* txtRemark_;
    QPushButton* btnSaveRemark_;
    bool filling_ = false;
};
