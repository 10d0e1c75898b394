#pragma once
// The text tool window ("Text Tool"): one text box, kept above the other
// windows from the moment it loads. Nothing in the program opens it yet.
#include <QWidget>

class QLineEdit;

namespace cad {

class frmTextView final : public QWidget {
public:
    explicit frmTextView(QWidget* parent = nullptr);
    QLineEdit* txtText() const { return txtText_; }

private:
    QLineEdit* txtText_;
};

} // namespace cad
