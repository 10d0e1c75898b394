#include "MessageBoxRoutine.h"

#include "AnswerQueue.h"
#include "Cp1252.h"
#include "VbNumber.h"
#include "VnError.h"

#include <QApplication>
#include <QMessageBox>

#include <array>
#include <utility>

namespace vn::ui {
namespace {

constexpr std::array<std::pair<int, const char*>, 7> kButtonNames{{{vb::OK, "OK"},
                                                                   {vb::Cancel, "Cancel"},
                                                                   {vb::Abort, "Abort"},
                                                                   {vb::Retry, "Retry"},
                                                                   {vb::Ignore, "Ignore"},
                                                                   {vb::Yes, "Yes"},
                                                                   {vb::No, "No"}}};

QMessageBox::StandardButton QtButtonOf(int answer) {
    switch (answer) {
    case vb::OK:
        return QMessageBox::Ok;
    case vb::Cancel:
        return QMessageBox::Cancel;
    case vb::Abort:
        return QMessageBox::Abort;
    case vb::Retry:
        return QMessageBox::Retry;
    case vb::Ignore:
        return QMessageBox::Ignore;
    case vb::Yes:
        return QMessageBox::Yes;
    default:
        return QMessageBox::No;
    }
}

int AnswerOfQtButton(int qtButton) {
    for (auto [answer, name] : kButtonNames)
        if (QtButtonOf(answer) == qtButton) return answer;
    return vb::Cancel;
}

QMessageBox::Icon IconOf(int buttons) {
    switch (buttons & 0x70) {
    case vb::Critical:
        return QMessageBox::Critical;
    case vb::Question:
        return QMessageBox::Question;
    case vb::Exclamation:
        return QMessageBox::Warning;
    case vb::Information:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// The buttons of a set, in the order the message box shows them.
std::vector<int> AnswersOf(int buttons) {
    std::vector<int> set;
    for (int answer : {vb::OK, vb::Abort, vb::Retry, vb::Ignore, vb::Yes, vb::No, vb::Cancel})
        if (vn::IsAnswerOf(buttons, answer)) set.push_back(answer);
    return set;
}

int ShowOnScreen(const std::string& prompt, int buttons, const std::string& title) {
    QMessageBox box(IconOf(buttons), ToQString(title), ToQString(prompt));
    for (int answer : AnswersOf(buttons)) box.addButton(QtButtonOf(answer));
    box.setDefaultButton(QtButtonOf(vn::DefaultAnswer(buttons)));
    if (vn::IsAnswerOf(buttons, vb::Cancel)) box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    if (!clicked) return vn::IsAnswerOf(buttons, vb::Cancel) ? vb::Cancel : vn::DefaultAnswer(buttons);
    return AnswerOfQtButton(box.standardButton(clicked));
}

int AnswerFromQueue(const std::string& prompt, int buttons, const std::string& title) {
    const int fallback = vn::DefaultAnswer(buttons);
    std::string text = AnswerQueue::Instance().Take("Message [" + title + "]", prompt, ButtonName(fallback));
    if (std::optional<int> answer = ParseButtonAnswer(text, buttons)) return *answer;
    std::string note =
        "Message answer \"" + text + "\" is not one of its buttons; " + ButtonName(fallback) + " taken";
    vn::GetProgramLog().WriteLog(note);
    return fallback;
}

} // namespace

std::optional<int> ParseButtonAnswer(const std::string& text, int buttons) {
    std::string word = vb::Trim(text);
    std::optional<int> answer;
    if (std::optional<double> code = vb::ParseNumber(word)) {
        answer = static_cast<int>(*code);
    } else {
        for (auto [value, name] : kButtonNames)
            if (vb::EqualsNoCase(word, name)) answer = value;
    }
    if (answer && vn::IsAnswerOf(buttons, *answer)) return answer;
    return std::nullopt;
}

std::string ButtonName(int answer) {
    for (auto [value, name] : kButtonNames)
        if (value == answer) return name;
    return std::to_string(answer);
}

int MessageBoxRoutine::ShowMessage(const std::string& prompt, int buttons, const std::string& title,
                                   const std::string&, long) {
    if (IsHeadless() || qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return AnswerFromQueue(prompt, buttons, title);
    return ShowOnScreen(prompt, buttons, title);
}

void InstallMessageRoutine() {
    static MessageBoxRoutine routine;
    vn::SetMessageRoutine(&routine);
}

} // namespace vn::ui
