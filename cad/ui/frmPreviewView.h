#pragma once
// The page preview window ("Custom Preview - Press Right button"): the
// drawing cut into printer pages, one shown at a time with "< Previous" and
// "Next >", and a pop-up menu on the right button ("Setup Printer", "Print
// It", "Auto resize"). Its logic is frmPreview.
#include "cad/PrintLayout.h"

#include <QWidget>

class QLabel;
class QMenu;
class QPrinter;
class QPushButton;
class QAction;

namespace cadengine {
class Document;
}

namespace cad {

class frmPreviewView final : public QWidget {
public:
    frmPreviewView(QPrinter& printer, QWidget* parent = nullptr);

    void setVD(cadengine::Document& doc);
    void UpdateViewMultiPages();
    void GoToPage();
    frmPreview& Logic() { return logic_; }
    QPushButton* cmdPrev() const { return cmdPrev_; }
    QPushButton* cmdNext() const { return cmdNext_; }
    // Run by "Print It".
    std::function<void()> printIt;

protected:
    void resizeEvent(QResizeEvent*) override;
    void closeEvent(QCloseEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowState();
    void SetupPrinter();
    frmPreview logic_;
    QPrinter& printer_;
    cadengine::Document* doc_ = nullptr;
    QLabel* PicPreview_;
    QPushButton* cmdPrev_;
    QPushButton* cmdNext_;
    QLabel* Label1_;
    QMenu* choices_;
    QAction* autoResize_;
};

} // namespace cad
