#include "VerticalEditing.h"

#include "RoadGrids.h"
#include "RoadTolerances.h"
#include "core/Messages.h"
#include "core/QivText.h"
#include "core/VbNumber.h"

#include <memory>

namespace vn::roads {

namespace {

using vn::grid::Grid;

std::string Fixed6(double value) {
    return vb::FormatFixed(value, 6);
}

std::string TypeOf(const Grid& g, int row) {
    return vb::Trim(g.TextView(row, kVrtType));
}

bool IsCurve(const Grid& g, int row) {
    const std::string type = TypeOf(g, row);
    return type == "Parabolic" || type == "Arc";
}

bool Blank(const Grid& g, int row, int col) {
    return vb::Trim(g.TextView(row, col)).empty();
}

bool RowComplete(const Grid& g, int row) {
    const std::string type = TypeOf(g, row);
    if (type.empty() || type == "End") return false;
    for (int col : {kVrtStartChain, kVrtLevel, kVrtGradient, kVrtLength})
        if (Blank(g, row, col)) return false;
    if (type == "Arc" && Blank(g, row, kVrtRadius)) return false;
    return !(type == "Parabolic" && Blank(g, row, kVrtBValue));
}

// Asks for a new value of a cell of row, with the cell as default; nullopt when
// cancelled. A reply that is not wholly a number is refused.
std::optional<double> AskNewValue(const Grid& g, int row, int col, const std::string& prompt,
                                  const AskFunction& ask) {
    const std::string question = prompt + std::to_string(row);
    const std::string reply = ask(question, g.TextMatrix(row, col));
    if (reply.empty()) return std::nullopt;
    return TypedReply(question, reply);
}

// Every row from row on: the cell less the shift.
void ShiftFrom(Grid& g, int row, int col, double shift) {
    for (int r = row; r < g.Rows(); ++r) g.SetTextMatrix(r, col, Fixed3(CellValue(g, r, col) - shift));
}

bool ValidRow(const Grid& g, int row) {
    return row >= 1 && row < g.Rows();
}

// Step 2 of the conversion: each point's straight grade to the next point.
void GradesBetweenPoints(Grid& g) {
    for (int row = 1; row + 1 < g.Rows(); ++row) {
        if (IsCurve(g, row)) g.SetTextMatrix(row, kVrtSeg, g.TextMatrix(row, kVrtLength));
        const double length = CellValue(g, row + 1, kVrtStartChain) - CellValue(g, row, kVrtStartChain);
        g.SetTextMatrix(row, kVrtLength, Fixed3(length));
        if (length > 0)
            g.SetTextMatrix(
                row, kVrtGradient,
                Fixed6((CellValue(g, row + 1, kVrtLevel) - CellValue(g, row, kVrtLevel)) / length * 100));
    }
}

// Step 3 for the curve at row i, its length L kept in its Seg cell.
void SplitCurve(Grid& g, int i) {
    const double L = CellValue(g, i, kVrtSeg);
    const double g1 = CellValue(g, i - 1, kVrtGradient), g2 = CellValue(g, i, kVrtGradient);
    const bool parabola = TypeOf(g, i) == "Parabolic";
    if (parabola) g.SetTextMatrix(i, kVrtBValue, Fixed6((g2 - g1) / 100 / L / 2));
    g.SetTextMatrix(i - 1, kVrtLength, Fixed3(CellValue(g, i - 1, kVrtLength) - L / 2));
    g.SetTextMatrix(i, kVrtStartChain, Fixed3(CellValue(g, i, kVrtStartChain) - L / 2));
    // The straight after the curve, from its end to the next point.
    const double curveEnd = CellValue(g, i, kVrtStartChain) + L;
    const double straightLength = CellValue(g, i + 1, kVrtStartChain) - curveEnd;
    const double straightLevel = CellValue(g, i + 1, kVrtLevel) - g2 / 100 * straightLength;
    auto straight = std::make_unique<vn::grid::GridRow>();
    for (const std::string& text :
         {std::string("*"), std::string("Straight"), Fixed3(curveEnd), Fixed3(straightLevel), Fixed6(g2)})
        straight->cells.emplace_back(text);
    straight->cells.resize(kVrtColumns);
    straight->cells[kVrtLength].text = Fixed3(straightLength);
    g.InsertRow(i + 1, std::move(straight));
    // The curve itself, from its start on the incoming grade.
    g.SetTextMatrix(i, kVrtLength, Fixed3(L));
    g.SetTextMatrix(i, kVrtGradient, Fixed6(g1));
    g.SetTextMatrix(i, kVrtLevel,
                    Fixed3(CellValue(g, i - 1, kVrtLevel) + g1 / 100 * CellValue(g, i - 1, kVrtLength)));
    if (parabola) g.SetTextMatrix(i, kVrtRadius, "1");
}

} // namespace

double TypedReply(const std::string& prompt, const std::string& reply) {
    return vn::TypedNumber(prompt, reply);
}

double TypedReplyField(const std::string& prompt, const std::string& reply, int n) {
    const std::string field = vb::Trim(Qivutils::GetCommaField(n, reply));
    return field.empty() ? 0.0 : vn::TypedNumber(prompt, field);
}

bool VrtNextStart(Grid& g, int row, const std::function<bool()>& applyRoad, AlignmentQueries& queries) {
    if (!ValidRow(g, row)) return false;
    if (!RowComplete(g, row)) {
        VN5::ShowMessage("Line Incomplete");
        return false;
    }
    if (!applyRoad()) return false;
    const double c = CellValue(g, row, kVrtStartChain) + CellValue(g, row, kVrtLength) - kEndInset;
    double level = 0, gradient = 0;
    if (!queries.QuickGetVRT(c, level, gradient)) return false;
    if (row == g.Rows() - 1) {
        AppendGridRow(g, {std::to_string(row + 1), "End", Fixed3(c), Fixed3(level), Fixed6(gradient * 100)});
    } else {
        g.SetTextMatrix(row + 1, kVrtGradient, Fixed6(gradient * 100));
        g.SetTextMatrix(row + 1, kVrtLevel, Fixed3(level));
    }
    return true;
}

bool VrtChains(Grid& g, int row, const AskFunction& ask) {
    if (!ValidRow(g, row)) return false;
    const auto chainage = AskNewValue(g, row, kVrtStartChain, "New Start Chainage for Element ", ask);
    if (!chainage) return false;
    ShiftFrom(g, row, kVrtStartChain, CellValue(g, row, kVrtStartChain) - *chainage);
    return true;
}

bool VrtLevs(Grid& g, int row, const AskFunction& ask) {
    if (!ValidRow(g, row)) return false;
    const auto level = AskNewValue(g, row, kVrtLevel, "New Start Level for Element ", ask);
    if (!level) return false;
    ShiftFrom(g, row, kVrtLevel, CellValue(g, row, kVrtLevel) - *level);
    return true;
}

std::string LevChk(AlignmentQueries& queries, const AskFunction& ask) {
    const std::string reply = ask("Enter Chainage", "");
    if (reply.empty()) return "";
    const std::string chainage = reply.substr(0, reply.find(','));
    const double at = TypedReplyField("Enter Chainage", reply, 0);
    double x = 0, y = 0, z = 0, b = 0;
    if (!queries.QuickGetXY(at, 0, x, y, z, b)) z = 0;
    const std::string text = "Chn:\t" + chainage + "\nZ:\t" + Fixed3(z);
    VN5::ShowMessage(text);
    return text;
}

void ConvertVipsToElements(Grid& g) {
    if (g.Rows() < 2) return;
    g.SetTextMatrix(g.Rows() - 1, kVrtType, "End");
    GradesBetweenPoints(g);
    for (int i = 2; i <= g.Rows() - 2; ++i)
        if (IsCurve(g, i)) SplitCurve(g, i);
    for (int row = 1; row < g.Rows(); ++row) g.SetTextMatrix(row, kVrtSeg, std::to_string(row));
    g.Columns().AutoSize(0, g.Cols() - 1);
}

} // namespace vn::roads
