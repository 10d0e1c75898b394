/*
 * Searches the rows of the raw grid for the text in txtFind, matching a point number, a feature
 * code or a value above or below a limit. SelectAll gathers every matching row and passes the
 * selection on to the feature grid and the drawing, while btnGo_Click stops at the next match in
 * the chosen direction. Both call SetFieldorder before testing rows, because Matches takes its
 * column numbers from FieldOrder. fromCurrent carries the search from one click to the next.
 */
#include "frmFind.h"

#include "core/AppGlobals.h"
#include "core/VbNumber.h"
#include "core/hosts/CadEntitiesPort.h"
#include "survey/FieldOrder.h"
#include "survey/frmGrids.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace {

// An empty text passes as well, so "Auto" treats it as a point number.
bool IsPointNumberText(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isdigit(c) || c == '.' || c == '-'; });
}

// The kind "Auto" stands for, and the text to search for.
std::string AutoKind(std::string& text) {
    // ">25.5" gives the kind ">Sd" and leaves "25.5" as the limit.
    if (!text.empty() && (text[0] == '>' || text[0] == '<')) {
        const std::string kind = text[0] == '>' ? ">Sd" : "<Sd";
        text.erase(0, 1);
        return kind;
    }
    if (IsPointNumberText(text)) return "PtNum";
    text = vb::UCase(text);
    return "Feature";
}

} // namespace

bool frmFind::Matches(int row, const std::string& kind, const std::string& text) const {
    const OrlithGrid& raw = grids_.gridRAW;
    if (kind == "PtNum") return FieldOrder.RawPtID > 0 && raw.TextMatrix(row, FieldOrder.RawPtID) == text;
    if (kind == "Feature") {
        if (FieldOrder.RawCode <= 0) return false;
        const std::string code = vb::UCase(raw.TextMatrix(row, FieldOrder.RawCode));
        // A quoted text must equal the whole code: "KB" in quotes finds only KB, without them also
        // KB1.
        if (text.size() >= 2 && text.front() == '"')
            return code == vb::UCase(text.substr(1, text.size() - 2));
        return code.compare(0, text.size(), vb::UCase(text)) == 0;
    }
    if (kind == ">Sd" || kind == "<Sd") {
        if (FieldOrder.RawSd <= 0) return false;
        const std::string sd = raw.TextMatrix(row, FieldOrder.RawSd);
        // Val reads an empty cell as 0, which would pass nearly every "<Sd" search.
        if (sd.empty()) return false;
        const double distance = vb::Val(sd), limit = vb::Val(text);
        return kind == ">Sd" ? distance > limit : distance < limit;
    }
    return false; // "Handle" finds nothing
}

// text may be changed here, so callers pass a copy and keep txtFind for the message.
std::string frmFind::SearchKind(std::string& text) const {
    return cboWhat == "Auto" ? AutoKind(text) : cboWhat;
}

std::vector<int> frmFind::SelectAll() {
    std::string text = txtFind;
    const std::string kind = SearchKind(text);
    OrlithGrid& raw = grids_.gridRAW;
    grids_.SetFieldorder();
    std::vector<int> found;
    for (int row = 1; row < raw.Rows(); ++row)
        if (grids_.isRAWaXYZrow(row) && Matches(row, kind, text)) found.push_back(row);
    // Nothing found leaves the earlier selection as it was.
    if (found.empty()) {
        if (message) message(txtFind + " not found");
        return found;
    }
    raw.SetRow(found.front());
    for (int row = 1; row < raw.Rows(); ++row) raw.SetIsSelected(row, false);
    for (int row : found) raw.SetIsSelected(row, true);
    grids_.Selection().MatchRawGridSelectionInFeatGrid();
    if (CadEntitiesPort* cad = vn::App().CadEntities()) cad->MatchFeatGridSelection();
    return found;
}

int frmFind::btnGo_Click() {
    std::string text = txtFind;
    const std::string kind = SearchKind(text);
    OrlithGrid& raw = grids_.gridRAW;
    grids_.SetFieldorder();
    const int last = raw.Rows() - 1;
    int row = forward ? (fromCurrent ? raw.Row() + 1 : 1) : (fromCurrent ? raw.Row() - 1 : last);
    const int step = forward ? 1 : -1;
    for (; row >= 1 && row <= last; row += step) {
        if (!grids_.isRAWaXYZrow(row) || !Matches(row, kind, text)) continue;
        if (showRawTab && grids_.currentTab != 0) showRawTab();
        raw.SetRow(row);
        SelectionSync::EnsureCurrentRowVisible(raw, false);
        fromCurrent = true;
        return row;
    }
    if (message) message(txtFind + " not found");
    // After a miss the next click starts again from the first or last row.
    fromCurrent = false;
    return -1;
}
