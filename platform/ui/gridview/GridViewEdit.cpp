// The grid view's in-cell editor: a line edit, or a combo box for a column with a
// combo list. StartEdit may refuse it, ChangeEdit follows every change, Enter
// commits through ValidateEdit, Escape cancels; a commit writes the grid's cell.
#include "ComboList.h"
#include "GridView.h"
#include "platform/ui/Cp1252.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <limits>

namespace vn::ui {

using vn::grid::GridSetting;

// Opens the editor on the current cell after the grid's settings and then the host have agreed; a
// refusal leaves no editor behind. A null typed edits the existing text, otherwise typed replaces
// it, except in a combo box that is not editable.
bool GridView::StartEditing(const QString* typed) {
    if (editor_) return true;
    const int row = grid_.Selection().Row(), col = grid_.Selection().Col();
    if (grid_.Setting(GridSetting::Editable) == 0 || !grid_.Setting(GridSetting::Enabled) ||
        row < grid_.FixedRows() || col < grid_.FixedCols() || row >= grid_.Rows() || col >= grid_.Cols() ||
        grid_.Columns().Hidden(col))
        return false;
    bool cancel = false;
    if (events.StartEdit) events.StartEdit(row, col, cancel);
    if (cancel) return false;
    ShowCell(row, col);
    editRow_ = row, editCol_ = col;
    const std::string& list = grid_.Columns().ComboList(col);
    const std::string current(grid_.TextView(row, col));
    if (!list.empty()) {
        const ComboList combo = ComboList::Parse(list);
        comboEditor_ = new QComboBox(viewport());
        comboEditor_->setEditable(combo.editable);
        // Filled in step with the items, so that CommitEdit can turn the chosen index back into a
        // code.
        comboCodes_.clear();
        for (const ComboItem& item : combo.items) {
            comboEditor_->addItem(ToQString(item.text));
            comboCodes_.push_back(item.code);
        }
        const int index = combo.IndexOfCode(current);
        comboEditor_->setCurrentIndex(index);
        // A cell value that is not in the list has no index, so its own text is put into the edit
        // field and is not lost.
        if (index < 0 && combo.editable) comboEditor_->setEditText(ToQString(current));
        if (typed && combo.editable) comboEditor_->setEditText(*typed);
        editor_ = comboEditor_;
        // Connected only after the list is filled and the first text set, so that opening the
        // editor does not count as a change.
        connect(comboEditor_, &QComboBox::currentIndexChanged, this, &GridView::editorChanged);
        if (combo.editable) {
            connect(comboEditor_, &QComboBox::editTextChanged, this, &GridView::editorChanged);
            // The text field inside an editable combo box is a widget of its own; a filter on the
            // combo box alone would miss keys sent to it.
            comboEditor_->lineEdit()->installEventFilter(this);
        }
    } else {
        lineEditor_ = new QLineEdit(viewport());
        lineEditor_->setFrame(false);
        lineEditor_->setMaxLength(std::numeric_limits<int>::max()); // never cut a long cell text
        lineEditor_->setText(typed ? *typed : ToQString(current));
        editor_ = lineEditor_;
        connect(lineEditor_, &QLineEdit::textChanged, this, &GridView::editorChanged);
    }
    editor_->setFont(fontFor(false, false));
    editor_->installEventFilter(this);
    placeEditor();
    editor_->show();
    editor_->setFocus();
    viewport()->update();
    emit editStateChanged();
    // The typed text went in before the signals were connected, so its change is announced by
    // hand.
    if (typed) editorChanged();
    return true;
}

std::string GridView::EditText() const {
    if (lineEditor_) return FromQString(lineEditor_->text());
    if (comboEditor_) return FromQString(comboEditor_->currentText());
    return {};
}

bool GridView::CommitEdit() {
    if (!editor_) return true;
    bool cancel = false;
    if (events.ValidateEdit) events.ValidateEdit(editRow_, editCol_, cancel);
    // The handler may itself have closed the editor, for instance through CancelEdit; there is
    // then nothing left to write.
    if (cancel || !editor_) return false;
    std::string value = EditText();
    if (comboEditor_) {
        const int index = comboEditor_->currentIndex();
        // An index can stay on an item while the user alters its text, so the text is compared
        // too. If an item shows Red and has code 1, choosing it writes 1, while changing it to
        // Redd writes Redd.
        const bool typedOwn = comboEditor_->isEditable() &&
                              (index < 0 || comboEditor_->currentText() != comboEditor_->itemText(index));
        if (!typedOwn && index >= 0 && index < static_cast<int>(comboCodes_.size()))
            value = comboCodes_[index];
    }
    // The grid may have shrunk while the editor was open. The text is then dropped, but the editor
    // still closes and the call returns true.
    if (editRow_ < grid_.Rows() && editCol_ < grid_.Cols())
        grid_.SetTextMatrix(editRow_, editCol_, std::move(value));
    closeEditor();
    return true;
}

void GridView::CancelEdit() {
    closeEditor();
}

void GridView::closeEditor() {
    if (!editor_) return;
    QWidget* editor = editor_;
    // Cleared before the widget is touched, because hiding it and moving the focus can send events
    // back here, which must find no open editor.
    editor_ = nullptr, lineEditor_ = nullptr, comboEditor_ = nullptr;
    editor->removeEventFilter(this);
    editor->hide();
    // Deletion waits for the event loop: Enter and Escape arrive through the editor's own event,
    // which is still being delivered at this point.
    editor->deleteLater();
    editRow_ = editCol_ = -1;
    setFocus();
    viewport()->update();
    emit editStateChanged();
}

void GridView::placeEditor() {
    if (!editor_) return;
    const QRect cell = CellRect(editRow_, editCol_);
    // An editor scrolled off screen is only hidden; it keeps its text and comes back when its cell
    // does.
    editor_->setVisible(!cell.isEmpty());
    if (!cell.isEmpty()) editor_->setGeometry(cell.adjusted(0, 0, -1, -1));
}

void GridView::editorChanged() {
    if (!editor_) return;
    emit editStateChanged();
    if (events.ChangeEdit) events.ChangeEdit();
}

bool GridView::eventFilter(QObject* watched, QEvent* event) {
    if (!editor_ || event->type() != QEvent::KeyPress)
        return QAbstractScrollArea::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        CommitEdit();
        // Consumed even when the host refused the commit, so the editor widget never acts on Enter
        // itself.
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        CancelEdit();
        return true;
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

} // namespace vn::ui
