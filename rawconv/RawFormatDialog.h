// The format chooser: the state and logic of the "Please select Data Format" dialog,
// and ChooseRawFormat, which shows it and maps the chosen name to a raw format code.
//
// The last choice is remembered in "TMMode.txt" (line 1 the name, line 2 "DontShow"
// when the user asked not to be asked again) in the per-user folder
// $XDG_CONFIG_HOME/varnel. The dialog is shown by its Qt view (ui/) when the process
// has a QApplication with a screen, else through the host's chooser callback.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rawconv {

class RawFormatDialog {
public:
    enum class State { open, confirmed, cancelled };
    static constexpr std::string_view kCancelled = "CANCEL";

    // choiceFile: the remembered choice file; empty for none.
    explicit RawFormatDialog(std::string choiceFile);

    // Fills the list (sorted), preselects the remembered name (ignoring case) and, when
    // line 2 is exactly "DontShow" and a name was preselected, confirms at once.
    void OnInitDialog();

    const std::vector<std::string>& Names() const { return names_; }
    int Selection() const { return selection_; } // -1: nothing selected
    void Select(int index);                      // out of range: nothing selected
    bool DoNotAsk() const { return doNotAsk_; }
    void SetDoNotAsk(bool doNotAsk) { doNotAsk_ = doNotAsk; }

    // OK is available only while a name is selected.
    bool CanConfirm() const { return state_ == State::open && selection_ >= 0; }
    // Confirms: remembers the choice and closes. False (and nothing done) when no name
    // is selected.
    bool OnOK();
    // Cancels: the chosen name becomes "CANCEL"; the remembered choice is untouched.
    void OnCancel();

    State GetState() const { return state_; }
    const std::string& ChosenName() const { return chosenName_; }

private:
    void Remember() const;

    std::string choiceFile_;
    std::vector<std::string> names_;
    int selection_ = -1;
    bool doNotAsk_ = false;
    State state_ = State::open;
    std::string chosenName_;
};

// The code of a format name of the list (case matters); -1 for a name not in it.
int RawFormatCodeOfName(std::string_view name);

// "TMMode.txt" in $XDG_CONFIG_HOME/varnel (default ~/.config/varnel); empty when
// neither variable gives a folder.
std::string RememberedChoiceFile();

// Shows the dialog and returns the chosen code, or -1 when the user cancelled;
// the second form also gives the chosen format's name.
int ChooseRawFormat();
int ChooseRawFormat(std::string& chosenName);

} // namespace rawconv
