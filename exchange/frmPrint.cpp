/*
 * Holds the state of the title-block print dialog and reports changes to the running command as
 * short texts through the interrupt callback: RELOADTB, SCALE with a number, or CANCEL. Form_Load
 * fills the lists and leaves the scale list disabled; Start then preselects the given scale and
 * enables the list, so scale clicks before Start report nothing. Typed array and overlap text is
 * only marked as changed, and reported when its field loses focus.
 */
#include "frmPrint.h"

#include "core/AppGlobals.h"
#include "core/FolderListing.h"
#include "core/SettingsStore.h"
#include "core/VbNumber.h"
#include "core/VnError.h"

#include <algorithm>
#include <cmath>

namespace vn::exchange {

namespace {

// The dialog's procedures carry no error number of their own.
constexpr long kNoErrorNumber = 0;
constexpr const char* kArrays[] = {"1x1", "2x2", "5x5", "10x10"};
constexpr std::string_view kTitleBlockExtension = ".VN5";

// The strict length test keeps out a file named just ".VN5", which would give an empty list entry.
bool IsTitleBlock(const FolderEntry& entry) {
    const std::string& name = entry.name;
    return !entry.isFolder && name.size() > kTitleBlockExtension.size() &&
           vb::UCase(name.substr(name.size() - kTitleBlockExtension.size())) == kTitleBlockExtension;
}

} // namespace

void frmPrint::Form_Load() {
    cboScale.enabled = false;
    loadScaleList();
    loadTBlist();
    loadArraylist();
    cboScale.index = -1;
    Height = kSingleHeight;
    topmost = true;
}

// Close() also comes through here, so CANCEL is sent whichever side ends the dialog.
void frmPrint::Form_Unload() {
    topmost = false;
    send("CANCEL");
}

void frmPrint::cboTB_Click(int index) {
    cboTB.index = index;
    VN5::VN5SetINI("PRINT", "LastTB", std::to_string(index), VN5::SystemLevel);
    send("RELOADTB");
}

void frmPrint::cboScale_Click(int index) {
    cboScale.index = index;
    // Cuts off the leading "1:", so "1:500" is sent as "SCALE,500".
    if (cboScale.enabled && index >= 0) send("SCALE," + cboScale.Chosen().substr(2));
}

void frmPrint::chkSingle_Click(bool ticked) {
    chkSingle = ticked;
    Height = ticked ? kSingleHeight : kArrayHeight;
    send("RELOADTB");
}

void frmPrint::cboArray_Click(int index) {
    cboArray.index = index;
    // isValidMatrix and ArrayText read the text, not the index, so it must be updated before the
    // command is told.
    if (index >= 0) cboArray.text = cboArray.Chosen();
    if (cboArray.enabled) send("RELOADTB");
}

void frmPrint::cboArray_LostFocus() {
    if (cboArray.tag.empty()) return;
    if (cboArray.enabled) send("RELOADTB");
    cboArray.tag.clear();
}

void frmPrint::txtOverlap_Change(const std::string& text) {
    txtOverlap = text;
    txtOverlapTag = "*";
}

void frmPrint::txtOverlap_LostFocus() {
    if (txtOverlapTag.empty()) return;
    send("RELOADTB");
    txtOverlapTag.clear();
}

void frmPrint::loadTBlist() {
    Guarded("loadTBlist", kNoErrorNumber, [this] {
        cboTB.entries.clear();
        for (const FolderEntry& entry : ListFolder(vn::App().UserSettings.strTitleBlocksFolder))
            if (IsTitleBlock(entry))
                cboTB.entries.push_back(
                    entry.name.substr(0, entry.name.size() - kTitleBlockExtension.size()));
        // A stored index beyond the list (or below it) falls back to the first entry.
        const int last = vb::ClampedInt(vb::Val(VN5::VN5GetINI("PRINT", "LastTB")));
        const int count = static_cast<int>(cboTB.entries.size());
        // The -1 of an empty list makes TitleBlockFile return an empty name.
        cboTB.index = last >= 0 && last < count ? last : (count > 0 ? 0 : -1);
    });
}

// Reads a comma-separated list and stops at the first empty field: "100, 200" gives "1:100" and
// "1:200", but "100,,500" gives only "1:100".
void frmPrint::loadScaleList() {
    Guarded("loadScaleList", kNoErrorNumber, [this] {
        cboScale.entries.clear();
        const std::string& scales = vn::Core().strDefaultPrintScales;
        std::size_t start = 0;
        while (start <= scales.size()) {
            const std::size_t comma = std::min(scales.find(',', start), scales.size());
            const std::string field = vb::Trim(scales.substr(start, comma - start));
            if (field.empty()) break;
            cboScale.entries.push_back("1:" + field);
            start = comma + 1;
        }
    });
}

void frmPrint::loadArraylist() {
    cboArray.entries.assign(std::begin(kArrays), std::end(kArrays));
    // The first entry is "1x1", which isValidMatrix rejects, so an untouched list asks for no
    // array.
    cboArray.index = 0;
    cboArray.text = cboArray.entries[0];
}

int frmPrint::FindInCbo(const ComboList& list, const std::string& text) {
    const auto found = std::find(list.entries.begin(), list.entries.end(), text);
    return found == list.entries.end() ? -1 : static_cast<int>(found - list.entries.begin());
}

void frmPrint::Start(double plotScale) {
    Guarded("frmPrint.Start", kNoErrorNumber, [this, plotScale] {
        // Converting a double that long long cannot hold is undefined, so NaN, infinity and huge
        // values are kept out first. The fraction is cut off: 500.7 looks for "1:500", and without
        // such an entry the choice stays as it was.
        if (std::isfinite(plotScale) && std::fabs(plotScale) < 1e15) {
            const int found = FindInCbo(cboScale, "1:" + std::to_string(static_cast<long long>(plotScale)));
            if (found >= 0) cboScale.index = found;
        }
        cboScale.enabled = true;
    });
}

std::string frmPrint::TitleBlockFile() const {
    const std::string chosen = cboTB.Chosen();
    return chosen.empty() ? chosen : vn::App().UserSettings.strTitleBlocksFolder + "/" + chosen + ".VN5";
}

// The Single tick overrules the text. Otherwise "2x3" and "1x2" pass, while "1x1", "0x3" and
// "2x2x2" do not.
bool frmPrint::isValidMatrix() const {
    if (chkSingle || std::count(cboArray.text.begin(), cboArray.text.end(), 'x') != 1) return false;
    const std::size_t x = cboArray.text.find('x');
    const double columns = vb::Val(cboArray.text.substr(0, x)), rows = vb::Val(cboArray.text.substr(x + 1));
    return columns > 0 && rows > 0 && !(columns == 1 && rows == 1);
}

double frmPrint::Overlap() const {
    return vb::Val(txtOverlap);
}

void frmPrint::send(const std::string& reason) const {
    if (interrupt) interrupt(reason);
}

} // namespace vn::exchange
