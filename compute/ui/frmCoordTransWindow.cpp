/*
 * Puts a window over logic_, which holds the pairs, the parameters and the current cell, while the
 * widgets only mirror it. Each action follows the same path: TakeEdits copies the widgets into the
 * logic, the logic works, Report shows its message and ShowState rebuilds the widgets. Parameter
 * boxes go to the logic as the user types. The flag showing_ keeps the table's own signals from
 * feeding a rebuild back into the logic.
 */
#include "frmCoordTransWindow.h"

#include "core/Messages.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vn::compute {

namespace {

// The box and tick come back through references to the caller's member pointers, which hold
// nothing valid until this call.
QGroupBox* ParameterFrame(const char* title, QLineEdit*& box, QCheckBox*& fix, QWidget* parent) {
    auto* frame = new QGroupBox(title, parent);
    auto* layout = new QHBoxLayout(frame);
    box = new QLineEdit(frame);
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance("0000.000 , 0000.000 , 000.000") / 2);
    fix = new QCheckBox("Fix", frame);
    layout->addWidget(box);
    layout->addWidget(fix);
    return frame;
}

QString QText(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

// Qt::Window makes this a separate top-level window even with an owner, which still deletes it as
// its child.
frmCoordTransWindow::frmCoordTransWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
    setWindowTitle("Coordinate Transformations");
    setObjectName("frmCoordTrans");
    auto* layout = new QVBoxLayout(this);
    grd_ = new QTableWidget(0, 5, this);
    grd_->setHorizontalHeaderLabels(
        {"Use", "Old Coordinate", "New Coordinate", "Computed Coordinates", "Residuals"});
    grd_->verticalHeader()->hide();
    layout->addWidget(grd_, 1);
    chk2D_ = new QCheckBox("2D Transformation", this);
    layout->addWidget(chk2D_);
    auto* frames = new QHBoxLayout;
    frames->addWidget(ParameterFrame("Translation", txtdeltas_, chkDelta_, this), 2);
    frames->addWidget(ParameterFrame("Rotation", txtRotation_, chkRotation_, this), 1);
    frames->addWidget(ParameterFrame("Scale", txtScale_, chkScale_, this), 1);
    // Must follow ParameterFrame, whose narrower minimum it replaces, so that three full
    // coordinates fit.
    txtdeltas_->setMinimumWidth(
        txtdeltas_->fontMetrics().horizontalAdvance("0000000.000 , 0000000.000 , 000.000"));
    auto* compute = new QPushButton("Compute", this);
    auto* apply = new QPushButton("Apply", this);
    frames->addWidget(compute);
    frames->addWidget(apply);
    layout->addLayout(frames);
    connect(compute, &QPushButton::clicked, this, &frmCoordTransWindow::Compute);
    connect(apply, &QPushButton::clicked, this, &frmCoordTransWindow::Apply);
    // textEdited fires for typing only, so the setText calls in ShowState don't write the shown
    // text back into the logic.
    connect(txtdeltas_, &QLineEdit::textEdited, this,
            [this](const QString& t) { logic_.SetDeltas(t.toStdString()); });
    connect(txtRotation_, &QLineEdit::textEdited, this,
            [this](const QString& t) { logic_.SetRotation(t.toStdString()); });
    connect(txtScale_, &QLineEdit::textEdited, this,
            [this](const QString& t) { logic_.SetScale(t.toStdString()); });
    connect(grd_, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (showing_) return;
        // The logic gets the new cell contents before it is told which cell changed.
        TakeEdits();
        logic_.CellChanged(row, column);
        Report(logic_.lastMessage);
        ShowState();
    });
    connect(grd_, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        // Rebuilding the table can move the current cell; without this test that would overwrite
        // the position ShowState restores at its end.
        if (showing_) return;
        logic_.currentRow = row;
        logic_.currentColumn = column;
    });
    // Lets the logic ask during its iterations without knowing the window; only an answer of 6
    // returns true.
    logic_.askDiverging = [](int k) {
        return VN5::ShowMessage("Iteration " + std::to_string(k) +
                                    " is Diverging.  \nDo you want to try another iteration?",
                                324) == 6;
    };
    resize(760, 330);
    ShowState();
}

void frmCoordTransWindow::TakeEdits() {
    // Bounded by both counts, because the table and the logic may differ in length until the next
    // ShowState.
    for (int r = 0; r < grd_->rowCount() && r < static_cast<int>(logic_.rows.size()); ++r) {
        CoordTransRow& row = logic_.rows[r];
        // A cell without an item leaves the row's value alone. Columns 3 and 4 are results and are
        // never read back.
        if (auto* use = grd_->item(r, 0)) row.use = use->checkState() == Qt::Checked;
        if (auto* old = grd_->item(r, 1)) row.oldText = old->text().toStdString();
        if (auto* now = grd_->item(r, 2)) row.newText = now->text().toStdString();
    }
    // These ticks have no signal connected, so a change takes effect with the next action that
    // calls TakeEdits.
    logic_.chk2D = chk2D_->isChecked();
    logic_.chkDelta = chkDelta_->isChecked();
    logic_.chkRotation = chkRotation_->isChecked();
    logic_.chkScale = chkScale_->isChecked();
}

void frmCoordTransWindow::ShowState() {
    // Must be cleared again on the way out: left true, it would make the window ignore all later
    // table edits.
    showing_ = true;
    grd_->setRowCount(static_cast<int>(logic_.rows.size()));
    for (int r = 0; r < grd_->rowCount(); ++r) {
        const CoordTransRow& row = logic_.rows[r];
        auto* use = new QTableWidgetItem;
        use->setCheckState(row.use ? Qt::Checked : Qt::Unchecked);
        // The table owns its items, and setItem deletes the one it replaces, so no item pointer
        // may be kept across a rebuild.
        grd_->setItem(r, 0, use);
        const std::string* texts[] = {&row.oldText, &row.newText, &row.computed, &row.residual};
        for (int c = 1; c <= 4; ++c) {
            // Column 0 is the tick, hence the offset: column 1 takes texts[0], the old coordinate,
            // and column 4 takes texts[3], the residual.
            auto* item = new QTableWidgetItem(QText(*texts[c - 1]));
            if (c > 2) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            grd_->setItem(r, c, item);
        }
    }
    grd_->resizeColumnsToContents();
    const std::pair<QLineEdit*, std::string> boxes[] = {{txtdeltas_, logic_.txtdeltas()},
                                                        {txtRotation_, logic_.txtRotation()},
                                                        {txtScale_, logic_.txtScale()}};
    for (const auto& [box, text] : boxes) {
        box->setText(QText(text));
        // Shows the start of a long value, as setText leaves the cursor at its end.
        box->setCursorPosition(0);
    }
    // Comes after the rows exist again, and while showing_ still mutes the signal it raises.
    grd_->setCurrentCell(logic_.currentRow, logic_.currentColumn);
    showing_ = false;
}

void frmCoordTransWindow::Report(const std::string& message) {
    if (!message.empty()) VN5::ShowMessage(message, 0);
}

void frmCoordTransWindow::NewPick(double x, double y, double z) {
    // Without this, ticks changed since the last action would not count for the new pick.
    TakeEdits();
    logic_.NewPick(x, y, z);
    Report(logic_.lastMessage);
    ShowState();
}

void frmCoordTransWindow::Compute() {
    TakeEdits();
    // The text is taken before btnGo_Click, so the clipboard holds the state the computation
    // starts from.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(QText(logic_.ClipboardText()));
    logic_.btnGo_Click();
    Report(logic_.lastMessage);
    ShowState();
}

void frmCoordTransWindow::Apply() {
    TakeEdits();
    // The handler runs before the window closes and may be unset; then Apply just closes.
    if (applied) applied(logic_);
    close();
}

} // namespace vn::compute
