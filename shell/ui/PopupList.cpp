#include "PopupList.h"

#include "core/Messages.h"
#include "core/QivText.h"
#include "core/VbNumber.h"
#include "platform/headless/AnswerQueue.h"
#include "survey/frmLib.h"

#include <QCursor>
#include <QMenu>
#include <cmath>
#include <optional>

namespace vn::shell {

std::string ChooseFromPopup(const std::string& commaList, const std::string& question, QWidget* window,
                            const std::function<void(const std::string& line)>& tell) {
    const std::vector<std::string> entries = Qivutils::NonEmptyFields(commaList);
    if (entries.empty()) {
        VN5::ShowMessage("No Matches");
        return {};
    }
    if (vn::ui::IsHeadless() || !window) {
        const std::string answer = vn::ui::AnswerQueue::Instance().Take("Menu", question, "");
        // An entry's number is read whole and must be whole: "2,5", "2m" or "2.5"
        // is no entry's number (2.5 once picked the second entry).
        const std::optional<double> n = vb::ParseNumber(answer);
        if (n && *n >= 1 && *n <= double(entries.size()) && *n == std::floor(*n) &&
            answer == vb::NumberText(*n))
            return entries[size_t(*n) - 1];
        for (const std::string& entry : entries)
            if (entry == answer) return entry;
        if (answer.empty()) return {};
        const std::string refused = question + ": \"" + answer + "\" is not in the list; nothing changed";
        if (!tell) vn::RefuseInput(refused, vn::kInputRefused, "ChooseFromPopup");
        vn::RefuseNothingGiven(refused, "ChooseFromPopup");
    }
    QMenu menu(window);
    for (const std::string& entry : entries) menu.addAction(QString::fromStdString(entry));
    QAction* chosen = menu.exec(QCursor::pos());
    return chosen ? chosen->text().toStdString() : std::string();
}

std::string SelectFeature(frmLib& library, int types, QWidget* window,
                          const std::function<void(const std::string& line)>& tell) {
    return ChooseFromPopup(library.GetFeatureList(types), "Select Feature", window, tell);
}

} // namespace vn::shell
