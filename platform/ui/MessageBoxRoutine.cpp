#include "MessageBoxRoutine.h"

#include "Cp1252.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "platform/headless/AnswerQueue.h"

#include <QApplication>
#include <QMessageBox>

#include <array>
#include <utility>

namespace vn::ui {
namespace {

// Every answer with its name in answer files and logs and its Qt button, in the
// order the message box shows them.
struct Button {
    int answer;
    const char* name;
    QMessageBox::StandardButton qt;
};
constexpr std::array<Button, 7> kButtons{{{vb::OK, "OK", QMessageBox::Ok},
                                          {vb::Abort, "Abort", QMessageBox::Abort},
                                          {vb::Retry, "Retry", QMessageBox::Retry},
                                          {vb::Ignore, "Ignore", QMessageBox::Ignore},
                                          {vb::Yes, "Yes", QMessageBox::Yes},
                                          {vb::No, "No", QMessageBox::No},
                                          {vb::Cancel, "Cancel", QMessageBox::Cancel}}};

QMessageBox::StandardButton QtButtonOf(int answer) {
    for (const Button& b : kButtons)
        if (b.answer == answer) return b.qt;
    return QMessageBox::NoButton;
}

int AnswerOfQtButton(QMessageBox::StandardButton qt) {
    for (const Button& b : kButtons)
        if (b.qt == qt) return b.answer;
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

int ShowOnScreen(const std::string& prompt, int buttons, const std::string& title) {
    QMessageBox box(IconOf(buttons), ToQString(title), ToQString(prompt));
    for (const Button& b : kButtons)
        if (vn::IsAnswerOf(buttons, b.answer)) box.addButton(b.qt);
    box.setDefaultButton(QtButtonOf(vn::DefaultAnswer(buttons)));
    if (vn::IsAnswerOf(buttons, vb::Cancel)) box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    if (!clicked) return vn::IsAnswerOf(buttons, vb::Cancel) ? vb::Cancel : vn::DefaultAnswer(buttons);
    return AnswerOfQtButton(box.standardButton(clicked));
}

int AnswerFromQueue(const std::string& prompt, int buttons, const std::string& title) {
    const int fallback = vn::DefaultAnswer(buttons);
    // A box that is only shown asks nothing: the answers are the questions'.
    if (vn::AsksNothing(buttons)) {
        std::string note = "Message [" + title + "]: " + prompt + " (shown; it asks nothing)";
        vn::GetProgramLog().WriteLog(note);
        return fallback;
    }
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
        answer = vb::ClampedInt(*code);
    } else {
        for (const Button& b : kButtons)
            if (vb::EqualsNoCase(word, b.name)) answer = b.answer;
    }
    if (answer && vn::IsAnswerOf(buttons, *answer)) return answer;
    return std::nullopt;
}

std::string ButtonName(int answer) {
    for (const Button& b : kButtons)
        if (b.answer == answer) return b.name;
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
