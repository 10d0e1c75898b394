#pragma once
// The "ATS control" window over the recorder (frmATS): "ATS &ON" opens the serial
// link window, "&Start Recording"/"&Stop Recording", "ATS O&FF"; the "Status"
// frame shows the last position; "new" starts a new string with the code in the
// box. A 300 ms timer reads the simulation file and watches the trigger files.
#include <QTimer>
#include <QWidget>

#include <memory>

#include "compute/frmATS.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace vn::compute {

class frmATScomsWindow;

class frmATSWindow final : public QWidget {
public:
    // The window takes the recorder; its host's changed and close go to the window.
    frmATSWindow(AtsRecorderHost host, AtsFiles files, QWidget* owner = nullptr);
    ~frmATSWindow() override;

    frmATS& Recorder() { return *ats_; }
    QPushButton* btnATSON() const { return on_; }
    QPushButton* btnStartStop() const { return startStop_; }
    QPushButton* btnEND() const { return end_; }
    QPushButton* brnNew() const { return new_; }
    QLineEdit* txtCode() const { return code_; }
    // The serial link window, once "ATS &ON" opened it.
    frmATScomsWindow* Link() const { return link_; }
    void Refresh();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void openLink();

    std::unique_ptr<frmATS> ats_;
    QPushButton* on_;
    QPushButton* startStop_;
    QPushButton* end_;
    QPushButton* new_;
    QLineEdit* code_;
    QLabel *haLabel_, *vaLabel_, *sdLabel_, *ha_, *va_, *sd_;
    QTimer timer_;
    frmATScomsWindow* link_ = nullptr;
};

} // namespace vn::compute
