// The format chooser's logic, and how it meets the user.
#include "RawFormatDialog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <strings.h>

#include "ConversionMessages.h"
#include "RawHelpers.h"
#include "ui/RawFormatDialogView.h"

namespace rawconv {

namespace {

// The name does more than label a list entry: Remember saves it and OnInitDialog looks for it
// again. Renaming a format therefore leaves choices saved under the old name without a match, and
// the user is asked anew.
struct FormatName {
    std::string_view name;
    int code;
};

// Names must be unique, but codes need not be: two names lead to 11. The order here is free, since
// OnInitDialog sorts the names. Geodimeter gives 0, a real choice for which FindRawFormatCode has
// no row, so callers must tell it from the -1 of a cancelled dialog.
constexpr FormatName kFormatNames[] = {
    {"Geodimeter", 0},
    {"Nikon AP700", 1},
    {"Corvane 700", 2},
    {"NSS", 3},
    {"Leica (Kelvard)", 5},
    {"Eclipse", 6},
    {"SDR22", 7},
    {"Leica", 8},
    {"Husky", 9},
    {"Leica(ACAD)", 11},
    {"Leica(Brastow)", 11},
    {"Trimble DC", 12},
    {"Pocket Surveyor FLD", 15},
    {"Leica(Dorrim)", 16},
    {"Leica Coordinates", 30},
    {"PanTerra XIT", 37},
    {"Tamsford", 43},
    {"Trellin (Leica)", 45},
    {"Trellin (5600)", 46},
    {"Leica (Tiverne + Ossary)", 63},
    {"Leica (Umbry)", 64},
    {"Leica (Quillet)", 66},
};

// Compared exactly, case included, unlike the format name on the line before it.
constexpr std::string_view kDontShow = "DontShow";

// The lengths are compared first, so strncasecmp stays within both views, which need not end in a
// zero byte.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// The list's order: by name without regard to case, as the list control sorts.
bool ListOrder(const std::string& a, const std::string& b) {
    // Names that differ only in case fall back to byte order, so two different names never count
    // as equal.
    int c = strcasecmp(a.c_str(), b.c_str());
    return c != 0 ? c < 0 : a < b;
}

// The user answers through the host's chooser callback.
void AskThroughCallback(RawFormatDialog& dialog, const HostCallbacks& callbacks) {
    // These pointers borrow from the dialog's own strings, so its list must not change until the
    // callback has returned.
    std::vector<const char*> names;
    for (const std::string& name : dialog.Names()) names.push_back(name.c_str());
    int doNotAsk = dialog.DoNotAsk() ? 1 : 0;
    const int chosen = callbacks.chooser(names.data(), static_cast<int>(names.size()), dialog.Selection(),
                                         &doNotAsk, callbacks.user);
    // The selection and the tick box are set before OnOK, because OnOK saves both.
    dialog.Select(chosen);
    dialog.SetDoNotAsk(doNotAsk != 0);
    // An index past the list has become -1 in Select, so OnOK refuses it and the dialog is
    // cancelled like one with a negative answer. It never stays open after the callback.
    if (chosen < 0 || !dialog.OnOK()) dialog.OnCancel();
}

void AskTheUser(RawFormatDialog& dialog) {
    if (ShowRawFormatDialogView(dialog)) return;
    const HostCallbacks callbacks = RegisteredCallbacks();
    if (callbacks.chooser) {
        AskThroughCallback(dialog, callbacks);
        return;
    }
    std::fprintf(stderr, "Please select Data Format: no screen and no chooser to ask; cancelled\n");
    dialog.OnCancel();
}

} // namespace

RawFormatDialog::RawFormatDialog(std::string choiceFile) : choiceFile_(std::move(choiceFile)) {}

void RawFormatDialog::OnInitDialog() {
    names_.clear();
    for (const FormatName& format : kFormatNames) names_.emplace_back(format.name);
    std::sort(names_.begin(), names_.end(), ListOrder);

    RawInput file;
    // Leaves the dialog open with nothing preselected, so the user is asked.
    if (choiceFile_.empty() || !file.Open(choiceFile_)) return;
    const std::string remembered = ReadRawLine(file);
    auto match = std::find_if(names_.begin(), names_.end(),
                              [&](const std::string& name) { return EqualIgnoringCase(name, remembered); });
    Select(match == names_.end() ? -1 : static_cast<int>(match - names_.begin()));
    if (ReadRawLine(file) == kDontShow) {
        // Set even when the remembered name is no longer in the list, so the box is already ticked
        // when the user is asked.
        doNotAsk_ = true;
        // Without a remembered name there is nothing to confirm: the user chooses.
        if (selection_ >= 0) OnOK();
    }
}

void RawFormatDialog::Select(int index) {
    // An index past either end clears the selection instead of keeping the earlier one.
    selection_ = index >= 0 && index < static_cast<int>(names_.size()) ? index : -1;
}

bool RawFormatDialog::OnOK() {
    // Also refuses once the dialog is confirmed or cancelled, so a second OK does not save again.
    if (!CanConfirm()) return false;
    chosenName_ = names_[static_cast<std::size_t>(selection_)];
    state_ = State::confirmed;
    Remember();
    return true;
}

void RawFormatDialog::OnCancel() {
    // A cancel that arrives after OK, or a second one, changes nothing.
    if (state_ != State::open) return;
    state_ = State::cancelled;
    chosenName_ = kCancelled;
}

void RawFormatDialog::Remember() const {
    if (choiceFile_.empty()) return;
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(choiceFile_).parent_path(), ignored);
    RawOutput file;
    if (!file.Create(choiceFile_)) return; // a choice that cannot be remembered is still used
    WriteRawLine(file, chosenName_);
    // The file is rewritten whole, so confirming with the box unticked drops an earlier
    // "DontShow".
    if (doNotAsk_) WriteRawLine(file, kDontShow);
    file.Close();
}

// The match is exact, which suffices because the chosen name is copied from this same list.
int RawFormatCodeOfName(std::string_view name) {
    for (const FormatName& format : kFormatNames)
        if (format.name == name) return format.code;
    return -1;
}

std::string RememberedChoiceFile() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative path here is ignored and the HOME folder is tried instead.
    if (config && config[0] == '/') return std::string(config) + "/varnel/TMMode.txt";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return std::string(home) + "/.config/varnel/TMMode.txt";
    return {};
}

int ChooseRawFormat() {
    std::string unused;
    return ChooseRawFormat(unused);
}

int ChooseRawFormat(std::string& chosenName) {
    RawFormatDialog dialog(RememberedChoiceFile());
    dialog.OnInitDialog();
    // A remembered "DontShow" may have confirmed the dialog during OnInitDialog; then nobody is
    // asked.
    if (dialog.GetState() == RawFormatDialog::State::open) AskTheUser(dialog);
    // On cancel the caller's chosenName is left as it was.
    if (dialog.GetState() != RawFormatDialog::State::confirmed) return -1;
    chosenName = dialog.ChosenName();
    return RawFormatCodeOfName(chosenName);
}

} // namespace rawconv
