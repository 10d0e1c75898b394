/*
 * Shows the settings of a grid generator and writes the grid on request. Show copies grid_ into
 * the widgets; leaving an edited number box sends all three numbers back, has them recalculated
 * and shows the result. Go hands over the save name and interval, has the grid written and offers
 * to open the file.
 */
#include "frmDTMgridView.h"

#include "core/Messages.h"
#include "core/VnError.h"
#include "core/hosts/CadViewsPort.h"
#include "tools/surface/frmDTMgrid.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

namespace vn::surface {

namespace {

constexpr const char* kEdited = "*";

QLineEdit* TextBox(QWidget* parent, const char* name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    return box;
}

} // namespace

frmDTMgridView::frmDTMgridView(std::shared_ptr<frmDTMgrid> grid, SurfaceModelTools& tools, QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), grid_(std::move(grid)),
      tools_(tools) {
    setWindowTitle("Generate DTM Grid");
    setAttribute(Qt::WA_DeleteOnClose);
    txtInterval = TextBox(this, "txtInterval");
    txtNumPoints = TextBox(this, "txtNumPoints");
    txtTotPoints = TextBox(this, "txtTotPoints");
    txtFileSaveAs = TextBox(this, "txtFileSaveAs");
    lblShape = new QLabel(this);
    btnGo = new QPushButton(this);
    btnGo->setObjectName("btnGo");
    auto* form = new QFormLayout;
    form->addRow("Current Model Shape:", lblShape);
    form->addRow("Specify Interval", txtInterval);
    form->addRow("Specify Number of Points", txtNumPoints);
    form->addRow("Specify Total Number of Points", txtTotPoints);
    form->addRow("Save As", txtFileSaveAs);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(btnGo);
    // The save name takes no part in the recalculation, so its box is not watched; Go reads it.
    for (QLineEdit* box : {txtInterval, txtNumPoints, txtTotPoints}) box->installEventFilter(this);
    connect(btnGo, &QPushButton::clicked, this, [this] { Go(); });
    openInNewInstance = [](const std::string& file) {
        QProcess::startDetached(QCoreApplication::applicationFilePath(), {QString::fromStdString(file)});
    };
    // Show comes before the size is fixed, so that sizeHint counts the label and button texts.
    Show();
    setFixedSize(sizeHint());
}

void frmDTMgridView::Show() {
    txtInterval->setText(QString::fromStdString(grid_->txtInterval));
    txtNumPoints->setText(QString::fromStdString(grid_->txtNumPoints));
    txtTotPoints->setText(QString::fromStdString(grid_->txtTotPoints));
    txtFileSaveAs->setText(QString::fromStdString(grid_->txtFileSaveAs));
    lblShape->setText(QString::fromStdString(grid_->lblShape));
    btnGo->setText(QString::fromStdString(grid_->btnGoCaption));
}

bool frmDTMgridView::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    // A key press leaves the mark whether or not it changes the text, while setText from Show
    // leaves none.
    if (box && event->type() == QEvent::KeyPress) box->setProperty("tag", kEdited);
    // The mode tells Recalc which box was left: 1 the interval, 2 the number of points, 3 the
    // total.
    if (box && event->type() == QEvent::FocusOut && box->property("tag").toString() == kEdited)
        LeaveBox(box, box == txtInterval ? 1 : box == txtNumPoints ? 2 : 3);
    return QDialog::eventFilter(watched, event);
}

// The mark goes first, so leaving the box again without a key press does not recalculate.
void frmDTMgridView::LeaveBox(QLineEdit* box, int mode) {
    box->setProperty("tag", QString());
    grid_->txtInterval = txtInterval->text().toStdString();
    grid_->txtNumPoints = txtNumPoints->text().toStdString();
    grid_->txtTotPoints = txtTotPoints->text().toStdString();
    grid_->Recalc(mode);
    Show();
}

void frmDTMgridView::Go() {
    GuardedEvent("btnGo_Click", [&] {
        grid_->txtFileSaveAs = txtFileSaveAs->text().toStdString();
        // Enter can start this with the focus still in the interval box, before LeaveBox has run,
        // so its text is read here too.
        grid_->txtInterval = txtInterval->text().toStdString();
        double llx = 0, lly = 0, urx = 0, ury = 0;
        tools_.Views().GETEXTENTS(llx, lly, urx, ury);
        // The button shows the count while the grid is written, and its own
        // caption again afterwards, whether the write went through or not.
        const auto restoreCaption = [this] { btnGo->setText(QString::fromStdString(grid_->btnGoCaption)); };
        int written = 0;
        try {
            written =
                grid_->Generate(llx, lly, urx, ury, MainModelLevels, [this](const std::string& caption) {
                    btnGo->setText(QString::fromStdString(caption));
                    // setText only schedules a redraw for the event loop, which this handler has
                    // not returned to; repaint draws the count at once.
                    btnGo->repaint();
                });
        } catch (...) {
            // The error then goes on to GuardedEvent, and the question about the finished grid is
            // not asked.
            restoreCaption();
            throw;
        }
        restoreCaption();
        if (VN5::ShowMessage(frmDTMgrid::DoneQuestion(written), vb::YesNo) == vb::Yes && openInNewInstance)
            openInNewInstance(grid_->txtFileSaveAs);
    });
}

// The opener keeps no hold on the window: the owner is its parent, and closing deletes it. Without
// an owner the opener itself is empty.
GridWindowOpener GridWindowFor(QWidget* owner) {
    if (!owner) return {};
    return [owner](std::shared_ptr<frmDTMgrid> grid, SurfaceModelTools& tools) {
        auto* view = new frmDTMgridView(std::move(grid), tools, owner);
        view->show();
    };
}

} // namespace vn::surface
