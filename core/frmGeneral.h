#pragma once
// The general prompt dialog "Varnel Office": one question frame at a time of the
// array fraQuestion, all lying at the same place, with Accept and Cancel to the
// right of the visible frame. The caller configures it with a frame number, a
// prompt and a default, shows it, and reads the answer (the reply text given at
// construction: the program's strGeneralReply) after it closes.
//
// This class holds the dialog's state and logic and works without a screen;
// frmGeneralView (core/ui) shows it. Sizes are in twips (15 to the pixel).
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace gen {

struct Frame {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool Visible = false;
};
struct Label {
    std::string Caption;
    bool Enabled = true;
};
struct TextBox {
    std::string Text;
    bool Enabled = true;
    bool AllSelected = false; // the whole text is selected, so typing replaces it
};
struct CheckBox {
    int Value = 0; // 0 clear, 1 ticked
    bool Enabled = true;
};
struct OptionButton {
    bool Value = false;
};
struct ComboBox {
    std::vector<std::string> List;
    std::string Text;
};
struct ScrollBar {
    int Min = 0, Max = 100, Value = 0;
    bool Enabled = true;
};
struct Button {
    int Left = 0, Width = 1095;
    bool Visible = true;
};

} // namespace gen

class frmGeneral {
public:
    static constexpr int kFrames = 14;
    static constexpr const char* kCaption = "Varnel Office";
    static constexpr const char* kRulerReply = "GETDIST";
    static constexpr long kDesignedHelpContext = 1000;

    // The reply text the dialog answers into; measureLabel gives a label's width
    // in twips for its caption (the view measures with its font; without one a
    // caption is taken at 105 twips a character).
    explicit frmGeneral(std::string& reply, std::function<int(const std::string&)> measureLabel = {});

    // Prepares the loaded dialog for a question (error 138).
    void Configure(int frame, const std::string& prompt, const std::string& defaultText);
    // Empties the combo box and adds every non-empty comma field of the list (error 137).
    void LoadList(gen::ComboBox& combo, const std::string& list);
    // Frame 13 for a level setting: "DTM", "PROMPT" or a level.
    void ShowLevel(const std::string& level);
    void RefreshLevelControls();
    std::string GetLevelReply() const;

    // Event handlers: a failure is logged under the handler's name and shown; the dialog stays open.
    void Form_Load();
    void Form_Activate();
    void btnGo_Click();
    void btnCancel_Click();
    void btnMyRuler_Click();
    void chkPrompt_Click();
    void optDTM_Click();
    void optFix_Click();
    void HScrollStraigten_Change();

    // The frame on show (-1 before Configure).
    int VisibleFrame() const;
    // What Accept would answer now (frame 4 answers nothing: the reply as it is).
    std::string AcceptedReply() const;
    // The question of the frame on show, as a log line or a script sees it.
    std::string Question() const;
    // Answers without a user (headless): the text becomes the reply as Accept
    // would set it; on frame 4 it is the feature to align to; on frame 0 with
    // the ruler shown, "GETDIST" is the ruler button.
    void AnswerWith(const std::string& answer);

    // Frame 4's Accept: the tools window's alignment of the selected points to
    // a feature's string. Set by the program once the tools window exists.
    std::function<void(const std::string& feature)> AlignSelectedpointsToString;

    // Dialog state.
    int Width = 4845, Height = 0;
    long HelpContextID = kDesignedHelpContext;
    bool Unloaded = false;        // Accept, Cancel or the ruler closed it
    bool ReplyTakesFocus = false; // set by Form_Activate when txtReply2 is on show
    std::array<gen::Frame, kFrames> fraQuestion;

    gen::Button btnGo, btnCancel, btnMyRuler;
    // Frame 0
    gen::Label lblPrompt;
    gen::TextBox txtReply;
    // Frame 4
    gen::TextBox txtFeature;
    // Frame 8
    gen::Label lblPrompt2;
    gen::TextBox txtReply2;
    gen::CheckBox chkFollowThrough;
    // Frame 9
    gen::ComboBox cboFeats;
    gen::TextBox txtH, txtV;
    // Frame 10
    gen::ComboBox cboFeats2;
    gen::Label Label27{"Select a New Feature "};
    // Frame 12
    gen::ScrollBar HScrollStraigten;
    // Frame 13
    gen::OptionButton optFix, optDTM;
    gen::CheckBox chkPrompt;
    gen::TextBox txtLevel;
    gen::Label lblLevel{"Level"};

private:
    void FitFrameToPrompt(gen::Frame& frame, const std::string& prompt);
    void LayOut(const gen::Frame& frame);
    void Unload() { Unloaded = true; }

    std::string& reply_;
    std::function<int(const std::string&)> measureLabel_;
};
