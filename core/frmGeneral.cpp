/*
 * Holds the state of a dialog that shows one question frame at a time and writes the answer into a
 * string owned by the caller, which must outlive the form. Configure clears that string, shows the
 * chosen frame, fills its controls and sizes the window. The event handlers then write the answer
 * and mark the form unloaded. VisibleFrame ties these steps together, since accepting, scripted
 * answers and the question text all branch on the frame whose Visible flag is set. Form_Load sets
 * a starting width, so it belongs before Configure, whose layout replaces it.
 */
#include "frmGeneral.h"

#include <algorithm>
#include <cmath>

#include "QivText.h"
#include "VbNumber.h"
#include "VnError.h"

namespace {

// Designed sizes of the frames (twips); frame 0's place is where every frame is shown.
struct FrameDesign {
    int width, height;
};
// Indexed by frame number, so the order of the rows matters.
constexpr FrameDesign kDesign[frmGeneral::kFrames] = {
    {3375, 1215}, {3375, 1215}, {3375, 1215}, {3375, 1215}, {3375, 1575}, {3375, 1215}, {3375, 1215},
    {3375, 1215}, {3375, 1575}, {3375, 1935}, {3375, 1215}, {3375, 1215}, {3375, 975},  {3375, 1935},
};
constexpr int kFrameLeft = 45, kFrameTop = 45; // so that Accept, at the frame width + 90, clears the frame
constexpr int kTwipsPerCharacter = 105;
constexpr const char* kZeroLevel = "0.000";

} // namespace

frmGeneral::frmGeneral(std::string& reply, std::function<int(const std::string&)> measureLabel)
    : reply_(reply), measureLabel_(std::move(measureLabel)) {
    // Calling an empty std::function throws, so a fallback is installed here and FitFrameToPrompt
    // can measure without a check.
    if (!measureLabel_)
        measureLabel_ = [](const std::string& caption) {
            return static_cast<int>(caption.size()) * kTwipsPerCharacter;
        };
    // The frames start staggered by 240 twips each; Form_Load later stacks them all on frame 0.
    for (int i = 0; i < kFrames; ++i)
        fraQuestion[i] = {kFrameLeft + i * 240, kFrameTop + i * 240, kDesign[i].width, kDesign[i].height,
                          false};
    fraQuestion[0].Visible = true;
    HScrollStraigten = {0, 100, 0, true};
}

void frmGeneral::Form_Load() {
    vn::GuardedEvent("Form_Load", [&] {
        Width = 4845;
        for (int i = 1; i < kFrames; ++i) {
            fraQuestion[i].Top = fraQuestion[0].Top;
            fraQuestion[i].Left = fraQuestion[0].Left;
        }
    });
}

void frmGeneral::Form_Activate() {
    vn::GuardedEvent("Form_Activate", [&] { ReplyTakesFocus = fraQuestion[8].Visible; });
}

int frmGeneral::VisibleFrame() const {
    for (int i = 0; i < kFrames; ++i)
        if (fraQuestion[i].Visible) return i;
    return -1;
}

void frmGeneral::Configure(int frame, const std::string& prompt, const std::string& defaultText) {
    vn::Guarded("Configure", 138, [&] {
        reply_.clear();
        // Checked before any frame is hidden, so a bad number leaves the current frame showing,
        // though the reply is already empty.
        if (frame < 0 || frame >= kFrames)
            vn::Raise(9, "There is no question frame " + std::to_string(frame) + ".");
        for (gen::Frame& f : fraQuestion) f.Visible = false;
        gen::Frame& shown = fraQuestion[static_cast<std::size_t>(frame)];
        shown.Visible = true;
        HelpContextID = kDesignedHelpContext + frame;

        switch (frame) {
        case 0:
            lblPrompt.Caption = prompt;
            txtReply = {defaultText, true, true};
            FitFrameToPrompt(shown, prompt);
            break;
        case 4:
            txtFeature.Text = prompt;
            break;
        case 8:
            lblPrompt2.Caption = prompt;
            txtReply2 = {defaultText, true, true};
            FitFrameToPrompt(shown, prompt);
            break;
        case 9:
            LoadList(cboFeats, prompt);
            txtH.Text.clear();
            txtV.Text.clear();
            break;
        case 10:
            LoadList(cboFeats2, prompt);
            // An empty default keeps the caption the label already has.
            if (!defaultText.empty()) Label27.Caption = defaultText;
            break;
        case 12: {
            // Disabled while set, so that setting it does not answer the dialog.
            HScrollStraigten.Enabled = false;
            // The text becomes a whole number before being held to the bar's range: "250" ends as
            // 100, and text without a leading number as 0.
            const int value = vb::ClampedInt(vb::RoundHalfEven(vb::Val(defaultText)));
            HScrollStraigten.Value = std::clamp(value, HScrollStraigten.Min, HScrollStraigten.Max);
            HScrollStraigten_Change();
            HScrollStraigten.Enabled = true;
            break;
        }
        case 13:
            ShowLevel(prompt);
            break;
        default:
            break;
        }
        LayOut(shown);
    });
}

// Widens the frame when the prompt would not fit, and never narrows it. At 105 twips a character,
// 40 characters measure 4200, more than 3375 - 90, so the frame becomes 4380 wide.
void frmGeneral::FitFrameToPrompt(gen::Frame& frame, const std::string& prompt) {
    const int labelWidth = measureLabel_(prompt);
    if (labelWidth > frame.Width - 90) frame.Width = labelWidth + 180;
}

// Must run after any widening, because the buttons and the window follow the frame's width. A
// frame of 3375 puts Accept at 3465 and, with a button 1095 wide, makes the window 4710.
void frmGeneral::LayOut(const gen::Frame& frame) {
    btnGo.Left = frame.Width + 90;
    btnCancel.Left = btnGo.Left;
    Height = frame.Height + 600;
    Width = btnCancel.Left + btnCancel.Width + 150;
}

void frmGeneral::LoadList(gen::ComboBox& combo, const std::string& list) {
    vn::Guarded("LoadList", 137, [&] {
        combo.List.clear();
        combo.Text.clear();
        const int commas = static_cast<int>(std::count(list.begin(), list.end(), ','));
        // A list with n commas has n + 1 fields, hence the inclusive bound; "A,,B" is read as
        // three fields and the empty one is dropped.
        for (int n = 0; n <= commas; ++n) {
            std::string field = Qivutils::GetCommaField(n, list);
            if (!field.empty()) combo.List.push_back(std::move(field));
        }
    });
}

void frmGeneral::ShowLevel(const std::string& level) {
    const bool dtm = level == "DTM";
    optDTM.Value = dtm;
    optFix.Value = !dtm;
    chkPrompt.Value = level == "PROMPT" ? 1 : 0;
    // The box gets a usable level even when the setting is not one, so switching to a fixed level
    // starts from 0.000.
    txtLevel.Text = dtm || level == "PROMPT" || level.empty() ? kZeroLevel : level;
    RefreshLevelControls();
}

// The level can be edited only with the fixed option chosen and the prompt box clear. Disabling
// keeps the text, so it returns unchanged when enabled again.
void frmGeneral::RefreshLevelControls() {
    chkPrompt.Enabled = optFix.Value;
    const bool levelOn = optFix.Value && chkPrompt.Value == 0;
    txtLevel.Enabled = levelOn;
    lblLevel.Enabled = levelOn;
}

std::string frmGeneral::GetLevelReply() const {
    // Tested first because the prompt box can still be ticked, though disabled, after a switch to
    // DTM.
    if (optDTM.Value) return "DTM";
    if (chkPrompt.Value == 1) return "PROMPT";
    return txtLevel.Text;
}

std::string frmGeneral::AcceptedReply() const {
    switch (VisibleFrame()) {
    case 0:
        return txtReply.Text;
    case 8:
        // The tick state follows the text after a bar, as in "abc|1".
        return txtReply2.Text + "|" + std::to_string(chkFollowThrough.Value);
    case 9:
        return cboFeats.Text + "," + txtH.Text + "," + txtV.Text;
    case 10:
        return cboFeats2.Text;
    case 12:
        return std::to_string(HScrollStraigten.Value);
    case 13:
        return GetLevelReply();
    default:
        return reply_;
    }
}

std::string frmGeneral::Question() const {
    switch (VisibleFrame()) {
    case 0:
        return lblPrompt.Caption;
    case 4:
        return "Select Feature (or Feature Type) to align selected points to.";
    case 8:
        return lblPrompt2.Caption;
    case 9:
        return "Feature, Hor. Offset, Ver. Offset";
    case 10:
        return Label27.Caption;
    case 12:
        return "Straighten Factor";
    case 13:
        return "Level";
    default:
        return kCaption;
    }
}

void frmGeneral::AnswerWith(const std::string& answer) {
    const int frame = VisibleFrame();
    if (frame == 4) {
        txtFeature.Text = answer;
        btnGo_Click();
    } else if (frame == 0 && btnMyRuler.Visible && answer == kRulerReply) {
        btnMyRuler_Click();
    } else {
        // The answer is stored as given, without passing through the frame's controls or being
        // checked against a list or range.
        reply_ = answer;
        Unload();
    }
}

void frmGeneral::btnGo_Click() {
    vn::GuardedEvent("btnGo_Click", [&] {
        if (VisibleFrame() == 4) {
            // Raised before Unload is reached, so the dialog stays open when the alignment cannot
            // run.
            if (!AlignSelectedpointsToString)
                vn::Raise(91, "The tools window is not available to align the points.");
            AlignSelectedpointsToString(txtFeature.Text);
        } else {
            reply_ = AcceptedReply();
        }
        Unload();
    });
}

void frmGeneral::btnCancel_Click() {
    // The reply is left alone, so after Configure a cancelled question reads as empty text.
    vn::GuardedEvent("btnCancel_Click", [&] { Unload(); });
}

void frmGeneral::btnMyRuler_Click() {
    vn::GuardedEvent("btnMyRuler_Click", [&] {
        reply_ = kRulerReply;
        Unload();
    });
}

void frmGeneral::chkPrompt_Click() {
    RefreshLevelControls();
}
// The two options are plain fields with nothing linking them, so each handler sets both to keep
// exactly one chosen.
void frmGeneral::optDTM_Click() {
    optDTM.Value = true;
    optFix.Value = false;
    RefreshLevelControls();
}
void frmGeneral::optFix_Click() {
    optFix.Value = true;
    optDTM.Value = false;
    RefreshLevelControls();
}

// Moving the enabled bar accepts the dialog at once, with the bar's value as the reply.
void frmGeneral::HScrollStraigten_Change() {
    if (HScrollStraigten.Enabled) btnGo_Click();
}
