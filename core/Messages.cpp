#include "Messages.h"

#include "VbNumber.h"
#include "VbNumberFields.h"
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

bool AsksNothing(int buttons) {
    return ButtonsOf(buttons).size() == 1;
}

double TypedNumber(const std::string& field, const std::string& reply) {
    const std::optional<double> value = vb::ParseNumber(reply);
    if (value) return *value;
    // A number beyond what is read (1e300, 1e-400) is one, of the wrong size.
    std::string why = "is not a number";
    if (vb::NumberFault(reply) == "is out of range") {
        const std::size_t exponent = reply.find_first_of("eE");
        const bool small = exponent != std::string::npos && reply.find('-', exponent) == exponent + 1;
        why = small ? "is too close to 0 to be read" : "is too large: a number here reaches 1e15 at most";
    }
    RefuseInput(field + ": \"" + reply + "\" " + why);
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
