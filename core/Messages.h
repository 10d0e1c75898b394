#pragma once
// The message routine: every question and message to the user goes through
// VN5::ShowMessage, which answers with the standard button code. The Qt dialog
// (platform/ui) and the headless answer queue implement MessageRoutine; with none
// installed the question is written to standard error and answered with the
// message box's default button, so nothing ever waits for a user who is not there.
#include <string>

namespace vb {
// Button sets, icons and default-button flags, added together.
enum MsgBoxStyle : int {
    OKOnly = 0,
    OKCancel = 1,
    AbortRetryIgnore = 2,
    YesNoCancel = 3,
    YesNo = 4,
    RetryCancel = 5,
    Critical = 16,
    Question = 32,
    Exclamation = 48,
    Information = 64,
    DefaultButton2 = 256,
    DefaultButton3 = 512,
};
// Answers.
enum MsgBoxResult : int { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };
} // namespace vb

namespace vn {

inline constexpr const char* kProgramTitle = "Orlith Varnel";

class MessageRoutine {
public:
    virtual ~MessageRoutine() = default;
    virtual int ShowMessage(const std::string& prompt, int buttons, const std::string& title,
                            const std::string& helpFile, long helpContext) = 0;
};
void SetMessageRoutine(MessageRoutine* routine); // nullptr restores the default

// The answer a message box gives when its default button is taken.
int DefaultAnswer(int buttons);

// Whether an answer code is one of the buttons of the set.
bool IsAnswerOf(int buttons, int answer);

// Whether a message box of the set asks nothing (it has one button: it is only
// shown). Headless such a box takes no answer from the answers file.
bool AsksNothing(int buttons);

// The error number of a command refused for the user's input.
inline constexpr long kInputRefused = 1799;

// The user's input cannot be used: the message routine tells the user what is
// wrong (naming the file and, where it applies, the line and what was expected)
// and the command is refused with vn::CommandRefused: counted failed, no
// program-error box, and a failed headless run.
[[noreturn]] void RefuseInput(const std::string& message, long number = kInputRefused,
                              const std::string& source = {});

// The command was given nothing to work on (no pick, an empty reply, no file
// chosen, nothing selected, nothing found where it was picked): it is refused
// as RefuseInput refuses, saying what was missing ("No line was picked;
// nothing was drawn"), on the feedback line alone: the user who ended the
// input needs no message box to answer.
[[noreturn]] void RefuseNothingGiven(const std::string& what, const std::string& source = {});

// The number the user typed in reply to the prompt `field`, read whole in the C
// form (blanks around it allowed). A reply that is not wholly a number ("43,5",
// "12m", "NaN") is never half-read: the user is told ("Datum Level: \"43,5\" is
// not a number") and the command is refused as RefuseInput does.
double TypedNumber(const std::string& field, const std::string& reply);

} // namespace vn

namespace VN5 {
int ShowMessage(const std::string& prompt, int buttons = vb::OKOnly,
                const std::string& title = vn::kProgramTitle, const std::string& helpFile = {},
                long helpContext = 0);
} // namespace VN5
