#include "Messages.h"

#include "VbNumber.h"
#include "VnError.h"

#include <iostream>
#include <vector>

namespace vn {
namespace {

MessageRoutine* gRoutine = nullptr;

std::vector<int> ButtonsOf(int buttons) {
    switch (buttons & 7) {
    case vb::OKCancel:
        return {vb::OK, vb::Cancel};
    case vb::AbortRetryIgnore:
        return {vb::Abort, vb::Retry, vb::Ignore};
    case vb::YesNoCancel:
        return {vb::Yes, vb::No, vb::Cancel};
    case vb::YesNo:
        return {vb::Yes, vb::No};
    case vb::RetryCancel:
        return {vb::Retry, vb::Cancel};
    default:
        return {vb::OK};
    }
}

} // namespace

void SetMessageRoutine(MessageRoutine* routine) {
    gRoutine = routine;
}

int DefaultAnswer(int buttons) {
    std::vector<int> set = ButtonsOf(buttons);
    std::size_t index = static_cast<std::size_t>((buttons >> 8) & 3);
    return set[index < set.size() ? index : 0];
}

bool IsAnswerOf(int buttons, int answer) {
    for (int b : ButtonsOf(buttons))
        if (b == answer) return true;
    return false;
}

double TypedNumber(const std::string& field, const std::string& reply) {
    const std::optional<double> value = vb::ParseNumber(reply);
    if (!value) RefuseInput(field + ": \"" + reply + "\" is not a number");
    return *value;
}

} // namespace vn

namespace VN5 {

int ShowMessage(const std::string& prompt, int buttons, const std::string& title, const std::string& helpFile,
                long helpContext) {
    if (vn::gRoutine) return vn::gRoutine->ShowMessage(prompt, buttons, title, helpFile, helpContext);
    int answer = vn::DefaultAnswer(buttons);
    std::cerr << "[" << title << "] " << prompt << " -> " << answer << "\n";
    return answer;
}

} // namespace VN5

namespace vn {

void RefuseInput(const std::string& message, long number, const std::string& source) {
    VN5::ShowMessage(message, vb::OKOnly + vb::Exclamation, kProgramTitle);
    throw CommandRefused(number, message, source);
}

void RefuseNothingGiven(const std::string& what, const std::string& source) {
    throw CommandRefused(kInputRefused, what, source);
}

} // namespace vn
