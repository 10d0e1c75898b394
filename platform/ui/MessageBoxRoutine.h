#pragma once
// The program's message routine: a Qt message box with a screen, the answer
// queue when headless (see AnswerQueue.h). Install it once at start-up; every
// VN5::ShowMessage then goes through it.
#include "core/Messages.h"

#include <optional>
#include <string>

namespace vn::ui {

class MessageBoxRoutine final : public vn::MessageRoutine {
public:
    int ShowMessage(const std::string& prompt, int buttons, const std::string& title,
                    const std::string& helpFile, long helpContext) override;
};

// Installs the one message routine of the program (idempotent).
void InstallMessageRoutine();

// Reads an answer text: a button code ("6") or a button's name ("Yes", any case).
// Nothing when the text is neither or names a button the set does not have.
std::optional<int> ParseButtonAnswer(const std::string& text, int buttons);

// The English name of an answer code ("Yes"), as written to the log.
std::string ButtonName(int answer);

} // namespace vn::ui
