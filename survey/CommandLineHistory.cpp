#include "CommandLineHistory.h"

#include "survey/hosts/RecentCommandsMenu.h"

void CommandLineHistory::Update(const std::string& command, RecentCommandsMenu* menu) {
    Forget(command, nullptr);
    history_.insert(0, "," + command + ",");
    if (menu) ShiftLastCommandMenu(*menu, command);
}

void CommandLineHistory::Forget(const std::string& command, RecentCommandsMenu* menu) {
    const std::string entry = "," + command + ",";
    for (auto at = history_.find(entry); at != std::string::npos; at = history_.find(entry, at))
        history_.erase(at, entry.size());
    if (menu) DropFromLastCommandMenu(*menu, command);
}

std::optional<CommandLineHistory::Completion> CommandLineHistory::Complete(const std::string& typed) const {
    if (typed.empty() || typed.find(',') != std::string::npos || history_.empty()) return std::nullopt;
    if (typed == " ") {
        const std::string newest = history_.substr(1, history_.find(',', 1) - 1);
        return Completion{newest, static_cast<int>(newest.size()), 0};
    }
    const auto at = history_.find("," + typed);
    if (at == std::string::npos) return std::nullopt;
    const auto end = history_.find(',', at + 1);
    const std::string command = history_.substr(at + 1, end - at - 1);
    return Completion{command, static_cast<int>(typed.size()),
                      static_cast<int>(command.size() - typed.size())};
}

void ShiftLastCommandMenu(RecentCommandsMenu& menu, const std::string& command) {
    int from = RecentCommandsMenu::kItems - 1;
    for (int i = 0; i < RecentCommandsMenu::kItems - 1; ++i)
        if (menu.Caption(i) == command) {
            from = i;
            break;
        }
    for (int i = from; i >= 1; --i) {
        const std::string caption = menu.Caption(i - 1);
        menu.SetCaption(i, caption);
        menu.SetVisible(i, !caption.empty());
    }
    menu.SetCaption(0, command);
    menu.SetVisible(0, true);
}

void DropFromLastCommandMenu(RecentCommandsMenu& menu, const std::string& command) {
    for (int i = 0; i < RecentCommandsMenu::kItems; ++i) {
        if (menu.Caption(i) != command) continue;
        for (int j = i; j < RecentCommandsMenu::kItems; ++j) {
            const std::string next = j + 1 < RecentCommandsMenu::kItems ? menu.Caption(j + 1) : std::string();
            menu.SetCaption(j, next);
            menu.SetVisible(j, !next.empty());
        }
        return;
    }
}
