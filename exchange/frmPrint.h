#pragma once
// The title-block print dialog's logic: the lists of title blocks, scales and
// arrays, the "Single" tick, the overlap and the layout name, and what each
// change of the user sends to the title-block command's running pick. The
// window (ui/frmPrintView) shows it; run headless the logic alone serves the
// command, with the first (or last chosen) title block and a single sheet.
#include <string>
#include <vector>

#include "core/hosts/TitleBlockDialog.h"

namespace vn::exchange {

// A drop-down list: its entries, the chosen one (-1 none) and whether it takes clicks.
struct ComboList {
    std::vector<std::string> entries;
    int index = -1;
    bool enabled = true;
    std::string text; // an editable combo box's text
    std::string tag;  // "*" after a change not yet passed on

    std::string Chosen() const {
        return index >= 0 && index < static_cast<int>(entries.size()) ? entries[index] : "";
    }
};

class frmPrint : public cad::TitleBlockDialog {
public:
    static constexpr int kWidth = 4680;        // twips
    static constexpr int kSingleHeight = 1215; // only the title block and scale rows
    static constexpr int kArrayHeight = 2345;

    ComboList cboTB, cboScale, cboArray;
    bool chkSingle = true;
    std::string txtOverlap = "10";
    std::string txtOverlapTag;
    std::string Text1 = "Varnel";
    int Height = kSingleHeight;
    bool topmost = false;

    // Window events.
    void Form_Load();
    void Form_Unload();
    void cboTB_Click(int index);
    void cboScale_Click(int index);
    void chkSingle_Click(bool ticked);
    void cboArray_Click(int index);
    void cboArray_KeyDown() { cboArray.tag = "*"; }
    void cboArray_LostFocus();
    void txtOverlap_Change(const std::string& text);
    void txtOverlap_LostFocus();

    void loadTBlist();
    void loadScaleList();
    void loadArraylist();
    // The index of the entry with exactly that text, -1 when absent.
    static int FindInCbo(const ComboList& list, const std::string& text);

    // cad::TitleBlockDialog
    void Start(double plotScale) override;
    std::string TitleBlockFile() const override;
    bool isValidMatrix() const override;
    std::string ArrayText() const override { return cboArray.text; }
    double Overlap() const override;
    bool Single() const override { return chkSingle; }
    std::string LayoutName() const override { return Text1; }
    void Close() override { Form_Unload(); }

private:
    void send(const std::string& reason) const;
};

} // namespace vn::exchange
