/*
 * Turns one text row of the visualisation table into a drawing text at a survey point.
 * ProcessIndividualPointText settles place, height and rotation, passes a cell holding "$" or
 * "math(" to ProcessTextFormula, creates the entity and records it in the depends table.
 * ProcessTextFormula replaces tokens from left to right through resolveToken, which asks
 * keywordValue first and the point's attributes second, and then does the calculations.
 * ProcessTextFormulaByHandle enters the same path from a drawing entity. SetTextStyleSizes has to
 * run before the first text, or a height that no formula gives comes from the default.
 */
#include "PointTexts.h"

#include <cmath>

#include "GenerationErrors.h"
#include "PlanGeometry.h"
#include "core/NoLevel.h"
#include "core/ProgramLog.h"
#include "core/QivText.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/clsMathParse.h"
#include "core/hosts/CadEntitiesPort.h"
#include "survey/AttributeLine.h"
#include "survey/frmGrids.h"

namespace drawing {

namespace {

// Paper height (mm) of a text whose style the library does not hold.
constexpr double kDefaultTextHeightMm = 2.5;

// Orientations 3 and 4 label the string as a whole: such a text is placed at the point handed in
// and keeps rotation 0.
bool FeatureOrientation(int orientation) {
    return orientation == 3 || orientation == 4;
}

// Floor, not truncation, so that the whole part and ThousandthsText agree below zero: -0.5 gives
// -1 here and 500 there. A missing level gives an empty text.
std::string LevelText(double z, bool whole) {
    if (vn::IsSurveyNoLevel(z)) return {};
    if (!whole) return vb::NumberText(z);
    return vb::NumberText(std::floor(z));
}

// Thousandths of the level's fractional part, truncated (12.345 gives 345).
std::string ThousandthsText(double z) {
    if (vn::IsSurveyNoLevel(z)) return {};
    const double fraction = z - std::floor(z);
    // A binary fraction can fall just short, so that 12.345 comes to 344.9999999999 thousandths
    // and floor alone would give 344. Rounding to 12 significant digits first brings it back to
    // 345.
    return std::to_string(static_cast<long>(std::floor(vb::RoundSignificant(fraction * 1000, 12))));
}

// Digits alone pass, so a sign or a decimal point makes a token's decimals field malformed.
bool IsWholeNumber(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

void LogFormula(const std::string& what, int row) {
    INIutils::WriteLog(
        std::string_view("ProcessTextFormula: " + what + " (feature row " + std::to_string(row) + ")"));
}

} // namespace

std::string dequote(const std::string& text) {
    // The length test keeps a lone apostrophe from counting as both ends of a pair.
    if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'')
        return text.substr(1, text.size() - 2);
    return text;
}

// The point's coordinates; a multi-point symbol's point takes the insertion
// point of the first entity generated from it.
Point PointTexts::coordinatesOf(int row) const {
    if (FeatureTreeBuilder::MultiPointsRequired(ctx_.rows.Method(row)) > 1) {
        // With no dependant, or one whose entity gives no coordinates, the row's raw point below
        // is used.
        const std::string first = ctx_.depends.FirstDependant(ctx_.rows.Handle(row));
        if (const std::string xyz = first.empty() ? "" : ctx_.cad.GetXYZbyhandle(first); !xyz.empty()) {
            Point p;
            ParsePoint(xyz, p);
            return p;
        }
    }
    return ctx_.rows.RawPoint(row);
}

// An empty result has two meanings, which known tells apart: a keyword whose value is blank, or a
// name that is no keyword. decimals tells resolveToken whether the value may be formatted as a
// number.
std::string PointTexts::keywordValue(std::string_view k, int row, const Point& xyz, bool& decimals,
                                     bool& known) const {
    known = true;
    decimals = false;
    const int raw = ctx_.rows.RawRow(row);
    if (k == "ZI") return LevelText(xyz[2], true);
    if (k == "ZD") return ThousandthsText(xyz[2]);
    if (k == "C") return ctx_.rows.FeatureOfGroup(ctx_.rows.GroupOf(row));
    if (k == "Code") return std::string(ctx_.rows.RawCell(raw, "4"));
    if (k == "Rem") return std::string(ctx_.rows.RawCell(raw, "99"));
    if (k == "P") return std::string(ctx_.rows.RawCell(raw, "5"));
    // The order of the tests matters: keywords above this line return with decimals false and keep
    // their text as it is, those below are numbers to be formatted.
    decimals = true;
    if (k == "Z") return LevelText(xyz[2], false);
    // Z follows the coordinates passed in, which may be those of a drawn symbol; ZP reads the
    // row's own level whatever was drawn.
    if (k == "ZP") return LevelText(ctx_.rows.RawPoint(row)[2], false);
    if (k == "E") return vb::NumberText(xyz[0]);
    if (k == "N") return vb::NumberText(xyz[1]);
    known = false;
    return {};
}

// False when the token is malformed or names nothing.
bool PointTexts::resolveToken(std::string_view token, int row, const Point& xyz, std::string& value) const {
    const std::string keyword = Qivutils::GetCommaField(0, token);
    const std::string places = vb::Trim(Qivutils::GetCommaField(1, token));
    if (keyword.empty() || (!places.empty() && !IsWholeNumber(places))) return false;
    bool decimals = false, known = false;
    value = keywordValue(keyword, row, xyz, decimals, known);
    // A blank keyword value also falls back to an attribute of the same name. If that is blank
    // too, a known keyword succeeds with an empty text and its token vanishes, while an unknown
    // name fails and its token stays visible.
    if (value.empty()) {
        std::string request = keyword + ":";
        value = dequote(AttributeLine::ExtractAttribute(request, std::string(ctx_.rows.Attribute(row))));
        if (value.empty() && !known) return false;
        decimals = decimals || !known;
    }
    const int d = places.empty() ? ctx_.defaultDecimals : vb::ClampedInt(vb::Val(places));
    // An attribute holding words does not parse and stays as it is. With "Z,2" a level of 12.3456
    // becomes 12.35; zero decimals leave the number as it was written.
    if (decimals && d > 0)
        if (const std::optional<double> number = vb::ParseNumber(value)) value = vb::FormatFixed(*number, d);
    return true;
}

// label receives the formula as it was given, before any token is replaced, so that it can be
// stored with the finished text.
std::string PointTexts::ProcessTextFormula(int row, const std::string& text, std::string& label) {
    return vn::Guarded("ProcessTextFormula", errors::ProcessTextFormula, [&] {
        label = text;
        std::string work = text;
        // The coordinates are fetched once for all tokens, and not at all for a text without "$",
        // where the zeros are never read.
        const Point xyz = work.find('$') != std::string::npos ? coordinatesOf(row) : Point{0, 0, 0};
        for (std::size_t from = 0;;) {
            const std::size_t open = work.find('$', from);
            const std::size_t close = open == std::string::npos ? open : work.find('$', open + 1);
            // A "$" without a partner ends the scan and stays in the text.
            if (close == std::string::npos) break;
            const std::string whole = work.substr(open, close - open + 1);
            std::string value;
            // For "$Z,2$" the token handed on is "Z,2". An empty pair "$$" gives an empty keyword,
            // so it fails and is kept.
            if (!resolveToken(std::string_view(whole).substr(1, whole.size() - 2), row, xyz, value)) {
                LogFormula("the token " + whole + " of \"" + text + "\" names nothing; its text is kept",
                           row);
                value = whole;
            }
            // Every later occurrence takes the value; the scan goes on after it,
            // so a value holding "$" is never read as a token.
            for (std::size_t at = open; (at = work.find(whole, at)) != std::string::npos; at += value.size())
                work.replace(at, whole.size(), value);
            from = open + value.size();
        }
        // Calculations come after the tokens because the parser needs their values:
        // "math($Z,2$+1)" reaches it as "math(12.35+1)". If it fails, the text keeps the values
        // already filled in.
        if (work.find("math(") != std::string::npos) {
            clsMathParse parser;
            if (parser.Expression(work))
                work = parser.Result();
            else
                LogFormula("the calculation in \"" + work + "\" could not be done; the text is kept", row);
        }
        return work;
    });
}

std::string PointTexts::ProcessTextFormulaByHandle(const std::string& handle, const std::string& text,
                                                   std::string& label) {
    return vn::Guarded("ProcessTextFormulaByHandle", errors::ProcessTextFormulaByHandle, [&] {
        frmGrids& grids = ctx_.rows.Grids();
        const std::string master = grids.GetSurveyHandle(handle);
        std::optional<OrlithNode> node = master.empty() ? std::nullopt : grids.GetSurveyNode(master);
        // When no survey point is found behind the handle, the text comes back unevaluated and
        // label is not written.
        if (!node) return text;
        return ProcessTextFormula(node->Row(), text, label);
    });
}

// A positive nominal height wins and is used unscaled. Otherwise the style's paper height is
// scaled to the drawing: 2.5 at a printScale of 500 gives 1.25. A style stored with a height of
// zero counts as unknown.
double PointTexts::textHeight(double nominal, const std::string& style) const {
    if (nominal > 0) return nominal;
    const auto found = styleSizes_.find(vb::UCase(style));
    const double paper =
        found != styleSizes_.end() && found->second > 0 ? found->second : kDefaultTextHeightMm;
    return paper * ctx_.printScale / 1000;
}

std::string PointTexts::ProcessIndividualPointText(int n, int row, const std::string& feature,
                                                   const VisTable& vis, const Point& p, double b, int r) {
    return vn::Guarded("ProcessIndividualPointText", errors::ProcessIndividualPointText, [&] {
        if (ctx_.state.Skips(n)) return std::string();
        const int orientation = WholeValue(vis.Cell(n, 4));
        const bool featureText = FeatureOrientation(orientation);
        if (featureText && r != 0) return std::string(); // once per string, at its first drawn point
        std::string position = vis.Cell(n, 3);
        const std::string& style = vis.Cell(n, 2);
        // The position cell doubles as the size formula; a result of zero or less leaves the
        // height to the text style.
        double height = textHeight(symbols_.ProcessSizeFormula(position, row, true), style);
        // A point text stands on the raw point when the row has one; a feature text, or a row
        // without a raw row, uses the point handed in.
        const Point at = !featureText && ctx_.rows.RawRow(row) > 0 ? ctx_.rows.RawPoint(row) : p;
        double rotation = 0;
        // Bearings run clockwise from north and text rotations anticlockwise from east: a segment
        // heading east, bearing pi/2, gives rotation 0, one heading north gives pi/2.
        if (orientation == 2) rotation = M_PI / 2 - symbols_.CalcAppropiateBrg(b, row, at, position, r);
        std::string text = vis.Cell(n, 5), label;
        if (text.find('$') != std::string::npos || text.find("math(") != std::string::npos)
            text = ProcessTextFormula(row, text, label);
        const std::string handle =
            ctx_.cad.CREATEtext(at, text, height, rotation, position, style, feature + "-Text",
                                static_cast<std::int16_t>(WholeValue(vis.Cell(n, 1))), label,
                                orientation == 1 || orientation == 4, vis.Cell(n, 7));
        // A text that was not created leaves no depends row. The details name the feature and the
        // table row, such as "TXT,KERB,LINE3".
        if (!handle.empty())
            ctx_.depends.AddDepends(std::string(ctx_.rows.Handle(row)), handle,
                                    "TXT," + feature + ",LINE" + std::to_string(n));
        return handle;
    });
}

} // namespace drawing
