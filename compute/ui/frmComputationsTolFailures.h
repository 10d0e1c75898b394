#pragma once
// The "Computations Warning" box of the accept step: the tolerance summary or
// one failed control observation in a scrolling text, "Accept" (the default) and
// "Return to &Computations", with the boxes "&Accept All" and "&Reset Circle".
// Its answers go into the run's flags; its close box is refused, saying why,
// and its place is kept in section [frmComputationsTolFailures] of the user
// settings file.
#include "compute/Computation.h"

#include <QDialog>

#include <string>

class QCheckBox;
class QPushButton;
class QTextEdit;

namespace vn::compute {

class ComputationsRun;

class frmComputationsTolFailures : public QDialog {
public:
    frmComputationsTolFailures(CompRunState& run, const std::string& text, bool resetVisible,
                               bool resetEnabled, QWidget* owner = nullptr);
    ~frmComputationsTolFailures() override;

    // Shows the box modally over owner and leaves the answer in c.run; without a
    // screen (headless) the message routine asks instead.
    static void Ask(Computation& c, const std::string& text, bool resetVisible, bool resetEnabled,
                    QWidget* owner);

    QTextEdit* txtMessage;
    QPushButton* OKButton;     // "Accept"
    QPushButton* CancelButton; // "Return to &Computations"
    QCheckBox* chkAcceptAll;
    QCheckBox* chkResetCircle;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void reject() override; // Escape: refused like the close box

private:
    void OKButton_Click();
    void CancelButton_Click();
    void PlaceParts();

    CompRunState& run_;
};

// Makes the accept step of every run show the box on screen (the automatic
// run of an import included), modal over the window in front or over owner.
void InstallTolFailuresDialog(ComputationsRun& run, QWidget* owner);

} // namespace vn::compute
