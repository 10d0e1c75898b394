#pragma once
// The windows of the two profile exports: the outline table with its "Use" or
// "Selected" ticks, the text box under it and the buttons beside it. Ticks and
// typed bearings go to the logic; the buttons run its procedures, each as an
// event whose error is shown in the error box and leaves the window open.
#include <QWidget>

#include <memory>

#include "exchange/ProfileExportCommands.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vn::exchange {

class frmSANDSProfileExportView final : public QWidget {
public:
    frmSANDSProfileExportView(std::unique_ptr<frmSANDSProfileExport> logic, QWidget* owner = nullptr);

    frmSANDSProfileExport& Logic() { return *logic_; }
    QTreeWidget* grd() const { return grd_; }
    QPlainTextEdit* txtOutput() const { return output_; }
    QPushButton* btnCreate() const { return create_; }
    // Shows the logic's table and text again.
    void Fill();

private:
    void cellChanged(QTreeWidgetItem* item, int column);
    void showItalics();

    std::unique_ptr<frmSANDSProfileExport> logic_;
    QTreeWidget* grd_;
    QPlainTextEdit* output_;
    QLineEdit* coordSystem_;
    QLineEdit* datum_;
    QPushButton* create_;
    bool filling_ = false;
};

class frmOptimalView final : public QWidget {
public:
    frmOptimalView(std::unique_ptr<frmOptimal> logic, QWidget* owner = nullptr);

    frmOptimal& Logic() { return *logic_; }
    QTreeWidget* grd() const { return grd_; }
    QPlainTextEdit* txt() const { return txt_; }
    QPushButton* btnCreateOptimal() const { return create_; }
    void Fill();

private:
    void showItalics();

    std::unique_ptr<frmOptimal> logic_;
    QTreeWidget* grd_;
    QPlainTextEdit* txt_;
    QPushButton* create_;
    bool filling_ = false;
};

// The windows the "sands" and "optimal" commands show, owned by the main window.
ProfileExportWindows ProfileExportWindowsFor(QWidget* owner);

} // namespace vn::exchange
