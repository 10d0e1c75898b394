#pragma once
// The serial link window: "Start" runs the link (configure, "Continue", listen,
// close down); the last decoded message, the status field and the command log
// are shown. "Q" stops the link; the first close request stops it, the next
// one closes the window.
#include <QWidget>

#include <memory>

#include "compute/frmATScoms.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vn::compute {

class frmATScomsWindow final : public QWidget {
public:
    // newData receives each decoded measurement.
    frmATScomsWindow(std::unique_ptr<AtsPort> port, std::function<void(const AtsMeasurement&)> newData,
                     QWidget* owner = nullptr);
    ~frmATScomsWindow() override;

    frmATScoms& Link() { return *link_; }
    QPushButton* btnStart() const { return start_; }
    QPushButton* btnContinue() const { return continue_; }
    QLineEdit* txtBuffer() const { return buffer_; }
    QLineEdit* txtStatus() const { return status_; }
    QPlainTextEdit* txtConversation() const { return conversation_; }
    void Refresh();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<AtsPort> port_;
    std::unique_ptr<frmATScoms> link_;
    QPushButton* start_;
    QPushButton* continue_;
    QLineEdit* buffer_;
    QLineEdit* status_;
    QPlainTextEdit* conversation_;
    bool continued_ = false;
};

} // namespace vn::compute
