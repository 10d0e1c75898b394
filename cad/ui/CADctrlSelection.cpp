// The widget's side of the selection: the survey-point menu at the cursor, and
// the end of the view's interactive input when a selection starts.
#include "CADctrlWidget.h"
#include "core/Messages.h"
#include "core/VbNumber.h"
#include "platform/headless/AnswerQueue.h"

#include <QCursor>
#include <QMenu>
#include <cmath>
#include <optional>

namespace cad {

std::size_t CADctrlWidget::ChooseSurveyPoint(const std::vector<std::string>& texts) {
    if (vn::ui::IsHeadless()) {
        const std::string answer = vn::ui::AnswerQueue::Instance().Take("Menu", "Which survey point?", "1");
        // The entry's number, read whole: "2.5" or "2,5" is no entry's number
        // (2.5 once picked the second). Said, and the first entry taken.
        const std::optional<double> n = vb::ParseNumber(answer);
        if (n && *n >= 1 && *n <= double(texts.size()) && *n == std::floor(*n)) return std::size_t(*n);
        VN5::ShowMessage("Which survey point?: \"" + answer + "\" is not the number of an entry (1 to " +
                         std::to_string(texts.size()) + "); the first is taken");
        return 1;
    }
    QMenu menu(this);
    for (size_t i = 0; i < texts.size(); ++i)
        menu.addAction(QString::fromStdString(texts[i]))->setData(int(i + 1));
    if (QAction* picked = menu.exec(QCursor::pos() + QPoint(5, 0)))
        return std::size_t(picked->data().toInt());
    return 1;
}

void CADctrlWidget::EndInteractiveInput() {
    view_->Input().EndInput();
}

} // namespace cad
