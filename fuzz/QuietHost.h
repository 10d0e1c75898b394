#pragma once
// A message routine that answers every box with its default button and shows
// nothing, for the readers that tell the user about a bad file.
#include "core/Messages.h"
#include "core/VnError.h"

namespace fuzz {

class QuietMessages final : public vn::MessageRoutine {
public:
    int ShowMessage(const std::string&, int buttons, const std::string&, const std::string&, long) override {
        return vn::DefaultAnswer(buttons);
    }
};

} // namespace fuzz

namespace fuzz {

// A program log that keeps nothing: readers log each refusal, and a fuzzer
// refuses thousands of inputs a second.
class QuietLog final : public vn::ProgramLog {
public:
    void WriteLog(std::string&) override {}
    void ShowErrorBox(const std::string&) override {}
};

} // namespace fuzz
