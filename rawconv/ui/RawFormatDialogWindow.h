// The Qt widgets of the format chooser: a sorted drop-down list of the formats, "OK"
// (enabled only while a format is selected), "Cancel" and "Do not ask me again".
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace rawconv {

class RawFormatDialog;

class RawFormatDialogWindow : public QDialog {
public:
    explicit RawFormatDialogWindow(RawFormatDialog& dialog, QWidget* parent = nullptr);

    QComboBox* FormatList() const { return formatList_; }
    QCheckBox* DoNotAskBox() const { return doNotAsk_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

    void accept() override;
    void reject() override;

private:
    void SelectionChanged(int index);

    RawFormatDialog& dialog_;
    QComboBox* formatList_;
    QCheckBox* doNotAsk_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

} // namespace rawconv
