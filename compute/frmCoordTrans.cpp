/*
 * Fits a transformation to pairs of old and new coordinates kept as text in a table. Picks and
 * edits fill the rows; btnGo_Click collects the complete rows in use, takes start values from the
 * shift, rotation and scale boxes, and hands both to HelmertBrel. ShowResult writes the solution
 * back into those boxes, so the next fit starts from the last result. The Set methods keep each
 * box's text and its parsed value in step.
 */
#include "frmCoordTrans.h"

#include "CogoGeometry.h"
#include "core/QivAngles.h"
#include "core/QivFormat.h"
#include "core/QivText.h"
#include "core/VbNumber.h"

#include <cstdio>

namespace vn::compute {

// An empty filter keeps every type. A leading "NOT" turns the list into exclusions: "NOT LINE"
// drops LINE and keeps ARC.
bool TransformFilter::Keeps(std::string_view typeName) const {
    if (text.empty()) return true;
    const bool named = text.find(typeName) != std::string::npos;
    return text.rfind("NOT", 0) == 0 ? !named : named;
}

bool TransformFilter::WritesSurveyPoints() const {
    return text.find("NOT SURVEY") == std::string::npos;
}

namespace {

// Seventeen significant digits bring a double back unchanged when the text is parsed, so picked
// points lose nothing in the table.
std::string FullPrecision(double v) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    return buffer;
}

Xyz XyzOf(const std::string& text) {
    const pt3d p = PointOfText(text);
    return {p.x, p.y, p.z};
}

std::string XyzText(const Xyz& p) {
    return PointText({p.e, p.n, p.z});
}

// "#.######": up to six decimals, no trailing zeros.
std::string ScaleText(double s) {
    // For 0.9996 the text goes from "0.999600" to "0.9996" and then ".9996"; a scale of 1 keeps
    // its point, as "1.".
    std::string t = Qivutils::FormatDecimals(s, 6);
    while (!t.empty() && t.back() == '0') t.pop_back();
    if (t.rfind("0.", 0) == 0) t.erase(0, 1);
    return t;
}

bool IsNumber(const std::string& field) {
    char* end = nullptr;
    const std::string trimmed = vb::Trim(field);
    if (trimmed.empty()) return false;
    std::strtod(trimmed.c_str(), &end);
    // strtod stops at the first character it cannot use, so "12x" leaves end on the x and is
    // refused.
    return *end == '\0';
}

} // namespace

frmCoordTrans::frmCoordTrans() {
    // The table must never be empty, because EnsureTrailingEmptyRow calls rows.back().
    rows.resize(1);
    SetDeltas("0.000,0.000,0.000");
    SetRotation(Qivutils::RadToDMS(0));
    SetScale("1.0000000");
}

void frmCoordTrans::SetDeltas(const std::string& text) {
    deltas_ = text;
    const std::string t = vb::Trim(text);
    params_.X0 = Qivutils::GetCommaFieldVal(0, t);
    params_.Y0 = Qivutils::GetCommaFieldVal(1, t);
    params_.Z0 = Qivutils::GetCommaFieldVal(2, t);
}

void frmCoordTrans::SetRotation(const std::string& text) {
    rotation_ = text;
    params_.Theta = Qivutils::DMSToRad(text);
}

void frmCoordTrans::SetScale(const std::string& text) {
    scale_ = text;
    params_.s = vb::Val(text);
}

void frmCoordTrans::EnsureTrailingEmptyRow() {
    const CoordTransRow& last = rows.back();
    if (!last.oldText.empty() || !last.newText.empty()) rows.emplace_back();
}

void frmCoordTrans::NewPick(double x, double y, double z) {
    // The spare row has to be added before the reference to the current row is taken, since
    // growing the vector may move its rows.
    if (currentRow == static_cast<int>(rows.size()) - 1) rows.emplace_back();
    if (currentRow < 0 || (currentColumn != 1 && currentColumn != 2)) return;
    CoordTransRow& row = rows[currentRow];
    (currentColumn == 1 ? row.oldText : row.newText) =
        FullPrecision(x) + "," + FullPrecision(y) + "," + FullPrecision(z);
    if (!row.oldText.empty() && !row.newText.empty()) row.use = true;
    // Picks run old, new, then old on the next row. A fit is tried after each one and simply
    // returns false while no pair is complete.
    if (currentColumn == 1) {
        currentColumn = 2;
    } else {
        currentColumn = 1;
        ++currentRow;
    }
    btnGo_Click();
}

void frmCoordTrans::CellChanged(int row, int column) {
    if (row < 0 || row >= static_cast<int>(rows.size())) return;
    if (column == 0) btnGo_Click();
    if (row == static_cast<int>(rows.size()) - 1) EnsureTrailingEmptyRow();
}

std::vector<PointPair> frmCoordTrans::UsedPairs() const {
    std::vector<PointPair> pairs;
    for (const CoordTransRow& row : rows)
        if (row.use && !row.oldText.empty() && !row.newText.empty())
            pairs.push_back({XyzOf(row.oldText), XyzOf(row.newText)});
    return pairs;
}

// Blank boxes mean scale 1 and rotation 0, and blank shifts are reported as not typed. Otherwise
// all three shifts must be whole numeric fields: "100, 200, 5" passes, "100,,5" does not. On
// false, start may be partly filled and must not be used.
bool frmCoordTrans::StartValues(HelmertStart& start) const {
    start.s = scale_.empty() ? 1.0 : vb::Val(scale_);
    start.theta = rotation_.empty() ? 0.0 : Qivutils::DMSToRad(rotation_);
    start.shiftsTyped = !vb::Trim(deltas_).empty();
    if (!start.shiftsTyped) return true;
    double* shifts[] = {&start.X0, &start.Y0, &start.Z0};
    for (int i = 0; i < 3; ++i) {
        const std::string field = Qivutils::GetCommaField(i, deltas_);
        if (!IsNumber(field)) return false;
        *shifts[i] = vb::Val(vb::Trim(field));
    }
    return true;
}

// Having no pairs or unreadable shifts returns false with an empty lastMessage; only a refusal by
// the fit gives a text.
bool frmCoordTrans::btnGo_Click() {
    lastMessage.clear();
    const std::vector<PointPair> pairs = UsedPairs();
    if (pairs.empty()) return false;
    HelmertStart start;
    if (!StartValues(start)) return false; // the shifts box does not hold three numbers
    const HelmertResult fit = HelmertBrel(pairs, {chkRotation, chkScale, chkDelta}, start, askDiverging);
    if (!fit.solved) {
        lastMessage = fit.refusal;
        return false;
    }
    ShowResult(fit);
    return true;
}

void frmCoordTrans::ShowResult(const HelmertResult& fit) {
    const CoordTransParams& p = fit.params;
    SetRotation(Qivutils::RadToDMS(p.Theta));
    SetScale(ScaleText(p.s));
    using Qivutils::Format3DP;
    SetDeltas(Format3DP(p.X0) + " , " + Format3DP(p.Y0) + " , " + Format3DP(p.Z0));
    // Setting this before the boxes would lose it, as each Set method overwrites its parameters
    // with values parsed from rounded text.
    params_ = p; // full precision, after the boxes stored their rounded texts
    for (CoordTransRow& row : rows) {
        row.computed.clear();
        row.residual.clear();
        // Rows not in use are still computed, so they serve as check points outside the fit.
        if (row.oldText.empty() || row.newText.empty()) continue;
        const Xyz moved = p.Transform(XyzOf(row.oldText));
        const Xyz target = XyzOf(row.newText);
        row.computed = XyzText(moved);
        // Residuals are computed minus given: 100.02 against 100.00 shows +0.02.
        row.residual = XyzText({moved.e - target.e, moved.n - target.n, moved.z - target.z});
    }
}

std::string frmCoordTrans::ClipboardText() const {
    std::string text;
    for (const CoordTransRow& row : rows) text += row.oldText + "\t" + row.newText + "\r\n";
    return text;
}

} // namespace vn::compute
