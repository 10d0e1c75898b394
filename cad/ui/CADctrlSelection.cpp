// The widget's side of the selection: the survey-point menu at the cursor, and
// the end of the view's interactive input when a selection starts.
#include "CADctrlWidget.h"
#include "core/VbNumber.h"
#include "platform/headless/AnswerQueue.h"

#include <QCursor>
#include <QMenu>

namespace cad {

std::size_t CADctrlWidget::ChooseSurveyPoint(const std::vector<std::string>& texts) {
    if (vn::ui::IsHeadless()) {
        const std::string answer = vn::ui::AnswerQueue::Instance().Take("Menu", "Which survey point?", "1");
        const double n = vb::Val(answer);
        return n >= 1 && n <= double(texts.size()) ? std::size_t(n) : 1;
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
