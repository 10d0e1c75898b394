#pragma once
// The help keywords and the project's version stamp:
//   "helphelp"    the user's guide (help/index.html beside the program, else
//                 docs/help/index.html of the source tree the program was built
//                 from) opened with the desktop's program for it;
//   "helponline"  the address of the setting [Help] OnlineAddress opened, by
//                 default the same guide (shown as "helphelp" shows it);
//                 only http, https and file addresses;
//   "varbld"      a message box with the open project's version stamp.
// On screen without a web browser the guide is shown in the program's own
// viewer; without a screen nothing is opened: the address is written to the
// feedback.
#include "core/CommandKeywordTable.h"

#include <functional>
#include <memory>
#include <string>

namespace vn::grid {
class Grid;
}

namespace vn::shell {

// The guide's file, "" when neither place has it.
std::string HelpGuidePath();
// The address "helponline" opens; "" when it is neither a web nor a file
// address (error then names the setting and its value).
std::string HelpOnlineAddress(std::string& error);

class HelpDesk {
public:
    // Opens an address with the desktop's program for it; false when that
    // could not start. Optional: without it (headless) the address is written
    // to the feedback and the command succeeds.
    std::function<bool(const std::string& address)> open;
    // Shows the guide's page in the program's own viewer, for when no program
    // opened it (no web browser). Optional: without it the command fails
    // with a message saying how to read the guide.
    std::function<void(const std::string& guidePath)> view;
    std::function<void(const std::string& line)> tell;

    void OpenGuide();
    void OpenOnline();

private:
    void Open(const std::string& address);
};

void RegisterHelpCommands(CommandKeywordTable& table, std::shared_ptr<HelpDesk> desk,
                          std::function<const vn::grid::Grid&()> rawGrid);

} // namespace vn::shell
