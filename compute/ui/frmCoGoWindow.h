#pragma once
// "COGO Input": the Create, Report and Radius tabs and the "Select COGO Mode"
// frame over the window's logic (frmCoGo).
#include "compute/frmCoGo.h"

#include <QWidget>

#include <functional>
#include <map>

class QLabel;
class QLineEdit;
class QTabWidget;
class QFrame;
class QPushButton;

namespace vn::compute {

class frmCoGoWindow : public QWidget {
    Q_OBJECT
public:
    explicit frmCoGoWindow(QWidget* owner = nullptr);

    frmCoGo& Logic() { return logic_; }
    // The mode frame's buttons run these commands through the command line.
    std::function<void(const std::string&)> runCommand;
    // The ".." button's line pick in the drawing: true with both points taken
    // (optional: without it the button does nothing).
    std::function<bool(pt3d& first, pt3d& second)> pickReportLine;

    void ShowModeFrame(bool show);
    // "Connection Report": the Report tab, its ".." button shown, the focus in Ref 1.
    void ShowAsConnectionReport();
    void NewPick(double x, double y, double z);
    void ShowState();

private:
    QWidget* CreateTab();
    QWidget* ReportTab();
    QWidget* RadiusTab();
    QLineEdit* Box(QWidget* parent, std::string* text);

    frmCoGo logic_;
    QTabWidget* tabFunc_;
    QTabWidget* tabMethod_;
    QFrame* fraFuncSelect_;
    std::map<QLineEdit*, std::string*> boxes_;
    std::map<QLineEdit*, ReportBox> reportBoxes_;
    QLabel *lblNum_, *lblMin_, *lblMax_, *lblRad_;
    QWidget* ref2Row_ = nullptr;
    QLineEdit* reportRef1_ = nullptr;
    QPushButton* pickReport_ = nullptr;
};

} // namespace vn::compute
