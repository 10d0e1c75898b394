/*
 * Asks which surveys to import and gives back one flag per survey, in the order of the list passed
 * in. On screen the flags are read from the check boxes of a modal table; headless they come from
 * a list of names. Either way a cancel returns no vector, which callers can tell from a vector
 * whose flags are all false.
 */
#include "LeicaImportDialog.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

#include <sstream>

#include "platform/headless/AnswerQueue.h"
#include "platform/ui/Cp1252.h"

namespace vn::exchange {

namespace {

constexpr int kMargin = 4;
constexpr int kButtonGap = 10;

// Names must match the first field exactly, spaces included. A name that fits no survey is
// ignored, and one shared by several ticks them all: for surveys A, B, A the answer "A,C" gives
// true, false, true.
std::vector<bool> TicksFromAnswer(const std::string& answer, const std::vector<LeicaSurveyFields>& surveys) {
    std::vector<bool> ticks(surveys.size());
    std::istringstream names(answer);
    for (std::string name; std::getline(names, name, ',');)
        for (std::size_t row = 0; row < surveys.size(); ++row)
            if (surveys[row][0] == name) ticks[row] = true;
    return ticks;
}

} // namespace

LeicaImportDialog::LeicaImportDialog(const std::vector<LeicaSurveyFields>& surveys, QWidget* parent)
    : QDialog(parent), grid_(new QTableWidget(static_cast<int>(surveys.size()), 5, this)),
      go_(new QPushButton("OK", this)) {
    setWindowTitle("Leica Import");
    grid_->setObjectName("grdLeica");
    go_->setObjectName("btnGo");
    grid_->setHorizontalHeaderLabels({"", "Survey", "Date", "Surveyor", "Note"});
    grid_->verticalHeader()->hide();
    for (int row = 0; row < static_cast<int>(surveys.size()); ++row) {
        auto* tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        tick->setCheckState(Qt::Unchecked);
        grid_->setItem(row, 0, tick);
        // Column 0 holds the tick, so the survey's fields sit one column to the right of their
        // index.
        for (int col = 1; col < 5; ++col) {
            auto* cell =
                new QTableWidgetItem(vn::ui::ToQString(surveys[static_cast<std::size_t>(row)][col - 1]));
            cell->setFlags(Qt::ItemIsEnabled);
            grid_->setItem(row, col, cell);
        }
    }
    grid_->resizeColumnsToContents();
    connect(go_, &QPushButton::clicked, this, &QDialog::accept);
    resize(520, 300);
}

std::vector<bool> LeicaImportDialog::Ticks() const {
    std::vector<bool> ticks;
    for (int row = 0; row < grid_->rowCount(); ++row)
        ticks.push_back(grid_->item(row, 0)->checkState() == Qt::Checked);
    return ticks;
}

// The button is placed first because the table's height is taken from its top. In a window 300
// high, a button 24 high starts at 266 and the table ends at 262.
void LeicaImportDialog::resizeEvent(QResizeEvent*) {
    const QSize button = go_->sizeHint();
    go_->setGeometry(width() - button.width() - kButtonGap, height() - button.height() - kButtonGap,
                     button.width(), button.height());
    grid_->setGeometry(kMargin, kMargin, width() - 2 * kMargin, go_->y() - 2 * kMargin);
}

std::optional<std::vector<bool>> AskLeicaSurveys(QWidget* parent,
                                                 const std::vector<LeicaSurveyFields>& surveys) {
    if (vn::ui::IsHeadless()) {
        const std::string answer = vn::ui::AnswerQueue::Instance().Take(
            "Leica Import", "surveys to import (names, comma-separated)", "");
        if (answer == "CANCEL") return std::nullopt;
        return TicksFromAnswer(answer, surveys);
    }
    LeicaImportDialog dialog(surveys, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Ticks();
}

} // namespace vn::exchange
