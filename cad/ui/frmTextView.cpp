#include "frmTextView.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace cad {

frmTextView::frmTextView(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), txtText_(new QLineEdit(this)) {
    setObjectName("frmText");
    setWindowTitle("Text Tool");
    txtText_->setObjectName("txtText");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(txtText_);
}

} // namespace cad
