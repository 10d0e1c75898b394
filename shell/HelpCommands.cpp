/*
 * Finds the user's guide or the configured help address and opens it, and registers the help
 * commands with the keyword table. HelpDesk tries its open function first; for the guide's own
 * page it falls back to the built-in viewer, and when nothing can show the page the command is
 * refused with an exception. With no open function set, the address is only reported through tell
 * and the command succeeds.
 */
#include "HelpCommands.h"

#include "VersionStamp.h"
#include "core/AppFolders.h"
#include "core/Messages.h"
#include "core/QivFiles.h"
#include "core/SettingsStore.h"
#include "platform/grid/Grid.h"

#include <cctype>
#include <filesystem>

namespace vn::shell {

namespace {

constexpr long kHelpRefused = 1;

// The prefix must be in lower case, since only the text is lowered. The cast matters because
// tolower is undefined for negative char values.
bool StartsWithNoCase(const std::string& text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

std::string FileAddress(const std::string& path) {
    return "file://" + path;
}

// How to read the guide when the program cannot show it.
std::string HowToReadTheGuide() {
    return std::string("The user's guide is the Markdown files of docs/guide in the source folder: open ") +
           VN_SOURCE_TREE + "/docs/guide/index.md with any text editor or viewer.";
}

// A message box (standard error headless) that says how to read the guide,
// then the command fails with the same words.
[[noreturn]] void RefuseGuide(const std::string& why) {
    // The box comes before the throw so that the user sees the advice whatever the caller does
    // with the exception. Being noreturn, this lets OpenGuide carry on below its checks without a
    // return.
    const std::string text = why + "\n\n" + HowToReadTheGuide();
    VN5::ShowMessage(text, vb::OKOnly + vb::Exclamation, "Help");
    throw vn::CommandRefused(kHelpRefused, why + ". " + HowToReadTheGuide(), "Help");
}

} // namespace

std::string HelpGuidePath() {
    // With the error code passed, is_regular_file gives false instead of throwing when a path
    // can't be examined. The copy beside the program wins over the one in the source tree.
    std::error_code ec;
    for (const std::string& candidate :
         {vn::ProgramFolder() + "/help/index.html", std::string(VN_SOURCE_TREE) + "/docs/help/index.html"})
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    return {};
}

// An empty result has two meanings: with error set, the setting is unusable; with error still
// empty, no address is set and the guide is missing. OpenOnline words its refusal by this.
std::string HelpOnlineAddress(std::string& error) {
    const std::string address = VN5::VN5GetINI("Help", "OnlineAddress");
    if (address.empty()) {
        const std::string guide = HelpGuidePath();
        return guide.empty() ? guide : FileAddress(guide);
    }
    if (StartsWithNoCase(address, "http://") || StartsWithNoCase(address, "https://") ||
        StartsWithNoCase(address, "file://"))
        return address;
    if (address.front() == '/') return FileAddress(address);
    error = "the setting [Help] OnlineAddress \"" + address + "\" is not a web or file address";
    return {};
}

void HelpDesk::Open(const std::string& address) {
    if (!open) {
        if (tell) tell("Help: " + address);
        return;
    }
    if (!open(address)) throw vn::CommandRefused(kHelpRefused, "no program opened " + address, "Help");
}

void HelpDesk::OpenGuide() {
    const std::string guide = HelpGuidePath();
    if (guide.empty())
        RefuseGuide("The user's guide's page is missing: neither " + vn::ProgramFolder() +
                    "/help/index.html nor " + VN_SOURCE_TREE + "/docs/help/index.html");
    if (!open) {
        if (tell) tell("Help: " + guide);
        return;
    }
    if (open(guide)) return;
    // The viewer is the last resort, so without one the refusal names the page that could not be
    // opened.
    if (!view) RefuseGuide("No web browser opened the user's guide (" + guide + ")");
    view(guide);
    if (tell)
        tell("Help: no web browser opened the guide; it is shown in the program's viewer (" + guide + ")");
}

void HelpDesk::OpenOnline() {
    std::string error;
    const std::string address = HelpOnlineAddress(error);
    if (address.empty())
        throw vn::CommandRefused(kHelpRefused, error.empty() ? "the user's guide is missing" : error, "Help");
    // The guide's own page (the default address) falls back to the viewer as
    // "helphelp" does; any other address is the desktop's to open.
    if (open && view && address == FileAddress(HelpGuidePath())) {
        if (open(address)) return;
        view(HelpGuidePath());
        if (tell) tell("Help: no web browser opened the guide; it is shown in the program's viewer");
        return;
    }
    Open(address);
}

// The handlers hold copies of the shared pointer, so the desk lives as long as they do. The grid
// is fetched each time "varbld" runs, so the number shown is that of the grid at that moment, not
// at registration.
void RegisterHelpCommands(CommandKeywordTable& table, std::shared_ptr<HelpDesk> desk,
                          std::function<const vn::grid::Grid&()> rawGrid) {
    table.Register("helphelp", [desk](const std::string&) { desk->OpenGuide(); });
    table.Register("helponline", [desk](const std::string&) { desk->OpenOnline(); });
    table.Register("varbld", [rawGrid = std::move(rawGrid)](const std::string&) {
        VN5::ShowMessage(std::to_string(StoredVersionStamp(rawGrid())), vb::OKOnly, vn::kProgramTitle);
    });
}

} // namespace vn::shell
