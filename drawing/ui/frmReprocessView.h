#pragma once
// The reprocess wizard on screen ("Reprocess Wizard"): the three questions of
// frmReprocess one at a time, each a pair of choices, with Back and Next
// (Next reads "Go" on the last question). Go runs the form's command line
// through the command dispatcher, so the run is logged and clears the undo
// history as the typed command does, and closes the window.
#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "drawing/frmReprocess.h"

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace drawing {

class frmReprocessView final : public QDialog {
public:
    using RunCommand = std::function<void(const std::string& line)>;
    frmReprocessView(std::shared_ptr<frmReprocess> form, RunCommand run, QWidget* parent = nullptr);

    // The form's answers and question shown again.
    void Refresh();
    void Next();
    void Back();
    frmReprocess& Form() { return *form_; }

protected:
    // The close box and Escape: the wizard ends without Go, and the user is
    // told what that leaves undone when the form says so.
    void reject() override;

private:
    void takeAnswers();
    bool went_ = false; // Go ran
    std::shared_ptr<frmReprocess> form_;
    RunCommand run_;
    QGroupBox *frame1_, *frame2_, *frame3_;
    QRadioButton *option1_, *option2_, *option3_, *option4_, *option5_, *option6_;
    QCheckBox* chkSelected_;
    QPushButton *btnBack_, *btnNext_;
};

} // namespace drawing
