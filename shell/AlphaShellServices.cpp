#include "AlphaShellServices.h"

#include "core/SettingsStore.h"
#include "frmAlpha.h"
#include "frmStatus.h"

#include <utility>

// A proposed file name takes the place of the start folder of the next save
// dialog (the dialog opens in its folder with the name filled in).
std::string AlphaShellServices::SelectFile(const std::string& kindOrFilter, bool open,
                                           const std::string& folderKey) {
    return SelectFileTitled({}, kindOrFilter, open, folderKey);
}

std::string AlphaShellServices::SelectFileTitled(const std::string& title, const std::string& kindOrFilter,
                                                 bool open, const std::string& folderKey) {
    if (open || dialogTag_.empty()) return alpha_.SelectFile(kindOrFilter, open, folderKey, title);
    std::string proposed = std::exchange(dialogTag_, {});
    // A bare name goes into the folder remembered under the key.
    if (proposed.find('/') == std::string::npos && !folderKey.empty())
        proposed = VN5::VN5GetINI("FOLDERS", folderKey) + "/" + proposed;
    return alpha_.SelectFile(kindOrFilter, open, proposed, title);
}

void AlphaShellServices::AddFeedBack(const std::string& text) {
    status_.AddFeedBack(text);
}

void AlphaShellServices::DisableAllUndo() {
    alpha_.Undo().DisableAllUndo();
}

void AlphaShellServices::EnableAllUndo() {
    alpha_.Undo().EnableAllUndo();
}

void AlphaShellServices::SetCommandLine(const std::string& text) {
    status_.SetCommandLine(text);
}

void AlphaShellServices::CommandChangedNothing() {
    alpha_.changedNothing_ = true;
}
