/*
 * Places copies of one symbol at intervals along a master string, either across the gap to an
 * align string or along the master alone. Drawing picks, or ids typed in the boxes, name the two
 * strings; btnGo_Click checks the input, finds the drawing handles and loads the symbol, and
 * PointsBetweenLines then steps along the master, asking FindPointOnSecondary for the point
 * opposite. The dialog's fields are the state shared by all these steps. Form_Activate hooks into
 * the drawing's selection event, and Form_Unload or the destructor must unhook it again.
 */
#include "frmChainSyms.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "ControlShots.h"
#include "GenerationErrors.h"
#include "PlanGeometry.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/QivChainage.h"
#include "core/QivFiles.h"
#include "core/QivGeometry.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/WorkLimit.h"
#include "core/hosts/CadEntitiesPort.h"
#include "core/hosts/CadInputPort.h"
#include "core/hosts/ShellServices.h"
#include "platform/cadengine/Document.h"
#include "survey/frmGrids.h"

namespace drawing {

namespace {

constexpr double kCrossReach = 100; // the cross line reaches this far each side
// A symbol 5 wide makes the next step 4.5, so neighbouring symbols overlap a little.
constexpr double kAutoShrink = 0.9; // automatic interval: this much of the last width
constexpr double kNoModel = -9999;  // a model level at or below this is off the model
// The most symbols one run places: an interval small against the string
// (0.0001 along a kilometre) is refused, not placed symbol by symbol.
constexpr double kMaxSymbols = 100000;

// fmod keeps the sign of its first argument, so a negative remainder gets one turn added: -π/2
// becomes 3π/2.
double FullCircle(double angle) {
    angle = std::fmod(angle, 2 * M_PI);
    return angle < 0 ? angle + 2 * M_PI : angle;
}

} // namespace

frmChainSyms::frmChainSyms(frmGrids& grids, CadEntitiesPort& entities, CadInputPort& input,
                           ChainSymsHooks hooks)
    : grids_(grids), entities_(entities), input_(input), hooks_(std::move(hooks)) {}

// The selection handler captures this, so it must be taken out before the object goes.
frmChainSyms::~frmChainSyms() {
    stopListening();
}

// Chains onto the selection event: the handler found there still runs first, then the pick is used
// here. The listening_ check matters because Form_Activate may run more than once; a second hook
// would store this form's own handler as the previous one, which would then call itself without
// end.
void frmChainSyms::listenToPicks() {
    if (listening_) return;
    listening_ = true;
    previousSelection_ = input_.selectionChnage;
    input_.selectionChnage = [this](std::string& handle) {
        if (previousSelection_) previousSelection_(handle);
        PickFromDrawing(handle);
    };
}

void frmChainSyms::stopListening() {
    if (!listening_) return;
    listening_ = false;
    // Puts the earlier handler back in place of this form's.
    input_.selectionChnage = std::move(previousSelection_);
    previousSelection_ = nullptr;
}

// The feature-grid row holding the handle (a point or a string), -1 when none.
int frmChainSyms::rowOfHandle(const std::string& handle) const {
    const SurveyRows rows(grids_);
    // Row 0 is skipped, and an empty handle matches nothing; otherwise it would equal the first
    // row that has no handle.
    for (int row = 1; !handle.empty() && row < rows.Feat().Rows(); ++row)
        if (rows.Handle(row) == handle) return row;
    return -1;
}

// Turns a picked entity into a string for the current box. The handle is first sought in the
// feature grid itself, then through the survey handle it belongs to.
void frmChainSyms::PickFromDrawing(const std::string& handle) {
    int row = rowOfHandle(handle);
    if (row < 0) row = rowOfHandle(grids_.GetSurveyHandle(handle)); // a symbol or text of a point
    const SurveyRows rows(grids_);
    const int level = row < 0 ? -1 : rows.Feat().Outline().Level(row);
    // A point stands for the string it is in and a string for itself; a row of another level, or
    // no row, leaves the boxes as they are.
    const int stringRow = level == kPointLevel ? rows.StringOf(row) : level == kStringLevel ? row : -1;
    if (stringRow < 0) return;
    NewClick(grids_.mkStringId(stringRow, false), std::string(rows.Handle(stringRow)));
    if (picked) picked();
}

bool frmChainSyms::tadpoles() const {
    return vb::UCase(txtSym) == kTadpoleSymbol;
}

// Sets the dialog up for the symbol already in txtSym, so that must be filled in beforehand.
// Tadpoles start with the automatic interval and a fixed symbol choice; other symbols start with
// the forward option and a typed interval. Both start scaled, and the first pick goes to the
// master box.
void frmChainSyms::Form_Activate() {
    const bool tad = tadpoles();
    Caption = tad ? "Tadpoles" : "Chainage Symbols";
    optTad = tad;
    optForward = !tad;
    optRev = false;
    chkScaled = true;
    chkAuto = tad;
    Frame2Visible = btnSymSelectVisible = txtSymEnabled = !tad;
    chkAuto_Click(chkAuto);
    chkScaled_Click(chkScaled);
    currentBox = 1;
    if (hooks_.setClickMode) hooks_.setClickMode(kChainSymsClickMode);
    listenToPicks();
}

void frmChainSyms::Form_Unload() {
    stopListening();
    if (hooks_.setClickMode) hooks_.setClickMode(kSurveySelectClickMode);
}

// The typed interval stays in use while its box is disabled: it is the first step of an automatic
// run, until a symbol wider than 1 is met.
void frmChainSyms::chkAuto_Click(bool checked) {
    chkAuto = checked;
    txtIntervalEnabled = !checked;
}

// When scaled, the size comes from the distance between the strings, so the typed size is locked.
void frmChainSyms::chkScaled_Click(bool checked) {
    chkScaled = checked;
    txtSizeEnabled = !checked;
}

void frmChainSyms::btnSymSelect_Click() {
    if (!hooks_.chooseSymbol) return;
    // An empty answer keeps the present symbol.
    if (const std::string chosen = hooks_.chooseSymbol(); !chosen.empty()) txtSym = chosen;
}

void frmChainSyms::btnCancel_Click() {
    // The selection handler and click mode are put back before the host unloads the form.
    Form_Unload();
    if (hooks_.unload) hooks_.unload();
}

// Fills the two boxes in turn, master then align, and a third pick starts again at the master. The
// handle is kept beside the id so that btnGo_Click need not search for it.
void frmChainSyms::NewClick(const std::string& stringId, const std::string& handle) {
    vn::Guarded("NewClick", errors::PointsBetweenLines, [&] {
        if (currentBox == 1) {
            txtMaster = stringId, txtMasterToolTip = handle, currentBox = 2;
        } else {
            txtAlign = stringId, txtAlignToolTip = handle, currentBox = 1;
        }
        if (hooks_.focusBox) hooks_.focusBox(currentBox);
    });
}

// The drawing handle of a typed string id ("" when no string has it).
std::string frmChainSyms::handleOfString(const std::string& id) const {
    const vn::grid::Grid& feat = grids_.gridFeat.VSFlexgrid();
    for (int row = 1; row < feat.Rows(); ++row)
        if (feat.Outline().Level(row) == kStringLevel && grids_.mkStringId(row, false) == id)
            return std::string(feat.TextView(row, FieldOrder.FeatHandle));
    return {};
}

// Returns the number of symbols placed. A refusal shows its reason, keeps it in lastProblem and
// returns 0; an empty master box returns 0 without a message. The checks all come before
// PointsBetweenLines, so a refused run places nothing.
int frmChainSyms::btnGo_Click() {
    lastProblem.clear();
    const auto refuse = [this](const std::string& why) {
        VN5::ShowMessage(why);
        lastProblem = why;
        return 0;
    };
    if (txtMaster.empty()) return 0;
    if (txtAlign.empty()) {
        if (VN5::ShowMessage("Apply symbols to a single string", vb::YesNo) != vb::Yes) {
            // The user's own answer: nothing more to show, but nothing was placed.
            lastProblem =
                "Symbols along the single string " + txtMaster + " were declined; no symbol was placed";
            return 0;
        }
        // A single string has no gap to scale to, so the typed size is used.
        chkScaled_Click(false);
    }
    // Tadpoles take their direction and level from the surface model, so a missing or empty model
    // file is refused.
    if (tadpoles()) {
        const std::string model = vn::App().ProjectSettings.ModelSettings.strModelFile;
        std::error_code ec;
        if (model.empty() || !std::filesystem::exists(model, ec) ||
            std::filesystem::file_size(model, ec) == 0)
            return refuse("No Model to align tadpoles to");
    }
    // Val reads text that is not a number as 0, so that is refused too. The automatic interval may
    // start from 0, since the first width can set it.
    if (vb::Val(txtInterval) <= 0 && !chkAuto)
        return refuse("The interval must be greater than 0: " + txtInterval);
    // Only an id that came without a handle is searched for; a picked one brought its own.
    if (txtMasterToolTip.empty()) txtMasterToolTip = handleOfString(txtMaster);
    if (!txtAlign.empty() && txtAlignToolTip.empty()) txtAlignToolTip = handleOfString(txtAlign);
    // The strings are followed in the drawing: one not drawn (or no string at all) gives no chainages.
    const auto notDrawn = [](const std::string& id) {
        return "The string \"" + id + "\" is not in the drawing: no symbol was placed";
    };
    if (txtMasterToolTip.empty()) return refuse(notDrawn(txtMaster));
    if (!txtAlign.empty() && txtAlignToolTip.empty()) return refuse(notDrawn(txtAlign));
    cadengine::Document* doc = entities_.GetVD() ? entities_.GetVD()->Engine() : nullptr;
    // The user's drawing of the symbol, else the one the program ships of that name.
    const std::string ownFile = vn::App().UserSettings.strSymbolsFolder + "/" + txtSym + ".VDF";
    const std::string shipped = ShippedSymbol(txtSym);
    // The user's file is found whatever the case of its name, as "tadpole" finds it.
    const std::string symbolFile =
        shipped.find('/') == std::string::npos ? Qivutils::ResolveFileName(ownFile) : shipped;
    // A block already in the drawing is used as it is; the file is loaded only when there is none.
    if ((!doc || !doc->FindBlock(txtSym)) && !entities_.LoadSymbol(symbolFile, false))
        return refuse("The symbol \"" + txtSym + "\" was found neither in the drawing nor as " + ownFile +
                      ": no symbol was placed");
    if (const std::string over = TooManySymbols(); !over.empty()) return refuse(over);
    const int placed = PointsBetweenLines();
    // What was placed, where the prompts alone would leave the user guessing.
    if (ShellServices* shell = vn::App().pShell; shell && placed > 0)
        shell->AddFeedBack(std::to_string(placed) + " " + txtSym + (placed == 1 ? " symbol" : " symbols") +
                           (txtAlign.empty() ? " placed along " + txtMaster
                                             : " placed between " + txtMaster + " and " + txtAlign));
    return placed;
}

// Counted before any is placed: one symbol at each interval along the master
// string. The automatic interval follows the widths it meets, never below
// kAutoShrink of a width over 1, nor below the typed interval.
std::string frmChainSyms::TooManySymbols() const {
    PointArray master;
    entities_.GetPolyListByHandle(txtMasterToolTip, master);
    double length = 0;
    for (size_t i = 1; i < master.size(); ++i) length += PlanDistance(master[i - 1], master[i]);
    const double typed = vb::Val(txtInterval);
    // The smallest step the run could take, giving the highest possible count: with the automatic
    // interval, a typed 0.5 gives 0.5, while 5 or 0 gives 0.9. Without it the typed value must be
    // above 0, which btnGo_Click has checked, as the length is divided by it.
    const double step = chkAuto ? (typed > 0 ? std::min(typed, kAutoShrink) : kAutoShrink) : typed;
    // The 1 added is the symbol at chainage 0: a length of 10 at steps of 2 gives 6.
    const std::string over = vn::OverLimit("An interval of " + vb::NumberText(step) + " along the " +
                                               vb::FormatFixed(length, 3) + " of string " + txtMaster,
                                           std::floor(length / step) + 1, kMaxSymbols, "symbols");
    return over.empty() ? over : over + "; no symbol was placed";
}

// Without a model hook every place gets the same level, so a tadpole's two ends compare as equal
// and it is not turned round.
double frmChainSyms::level(const Point& p) const {
    return hooks_.modelLevel ? hooks_.modelLevel(p[0], p[1]) : kNoModel;
}

// Walks the master by chainage from 0 until the chainage calculation fails. With an align string,
// a symbol is placed midway between the master point and the point opposite, and a chainage with
// nothing opposite is passed over. Without one, the symbol sits on the master at the string's own
// bearing and the typed size. The result counts only the symbols for which a handle came back.
int frmChainSyms::PointsBetweenLines() {
    return vn::Guarded("PointsBetweenLines", errors::PointsBetweenLines, [&] {
        PointArray master, align;
        entities_.GetPolyListByHandle(txtMasterToolTip, master);
        if (!txtAlign.empty()) entities_.GetPolyListByHandle(txtAlignToolTip, align);
        if (master.size() < 2) return 0;
        double interval = vb::Val(txtInterval);
        const double size = vb::Val(txtSize);
        const bool tad = txtSym == kTadpoleSymbol;
        const std::string layer = tad ? entities_.Layers().SafeLayer(kTadpoleLayer) : "";
        const int n = static_cast<int>(master.size());
        int placed = 0;
        for (double c = 0;; c += interval) {
            Qivutils::pt3d at;
            double beta = 0;
            if (!VN5::varObjFullChainageCalc(master, n, c, 0, at, beta)) break;
            const Point p = Vec(at);
            double xScale = 0;
            Point q;
            double segment = 0;
            if (!align.empty()) {
                if (FindPointOnSecondary(p, beta, align, static_cast<int>(align.size()), q, segment)) {
                    // The bearing runs from master to align; forward and reverse turn it a quarter
                    // either way. From π/2, forward gives π and reverse 0.
                    double rho = Bearing(p, q);
                    if (optForward) rho = FullCircle(rho + M_PI / 2);
                    if (optRev) rho = FullCircle(rho - M_PI / 2);
                    const double d = PlanDistance(p, q);
                    Point insertion = Mean(p, q);
                    double yScale = d;
                    if (optTad) {
                        // Turned half round when the align side is lower, so the bearing runs from
                        // the lower end to the higher one.
                        if (level(q) < level(p)) rho = FullCircle(rho + M_PI);
                        xScale = chkScaled ? d : size;
                        insertion[2] = level(insertion);
                    } else {
                        // The width always spans the gap here, and the scaled option decides only
                        // the other scale; for a tadpole it is the x scale that the option
                        // decides.
                        xScale = d;
                        yScale = chkScaled ? d : size;
                    }
                    if (!entities_.CREATEsymbol(insertion, txtSym, xScale, rho, yScale, layer, 0, false)
                             .empty())
                        ++placed;
                }
            } else {
                if (optRev) beta = FullCircle(beta - M_PI);
                if (!entities_.CREATEsymbol(p, txtSym, size, beta, 0, layer, 0, false).empty()) ++placed;
            }
            // Takes effect at the next step, as the loop adds the interval after this. A width of
            // 1 or less, a chainage without a crossing and a single string all leave the interval
            // as it was.
            if (chkAuto && xScale > 1) interval = xScale * kAutoShrink;
            if (interval <= 0) break; // no step: one symbol only
        }
        entities_.Redraw();
        return placed;
    });
}

// Finds the point of the align string opposite p by crossing its segments with a line through p
// square to the bearing, and keeps the crossing nearest p in plan. When none is found the result
// is false, and q and segmentBearing are left unchanged.
bool frmChainSyms::FindPointOnSecondary(const Point& p, double bearing, const PointArray& align, int count,
                                        Point& q, double& segmentBearing) {
    return vn::Guarded("FindPointOnSecondary", errors::FindPointOnSecondary, [&] {
        const Qivutils::pt3d a = Pt(Moved(p, bearing - M_PI / 2, kCrossReach)),
                             b = Pt(Moved(p, bearing + M_PI / 2, kCrossReach));
        // Starting at the reach means a crossing must be nearer than 100 to count; each one kept
        // then lowers the limit for the rest.
        double best = kCrossReach;
        bool found = false;
        for (int i = 0; i + 1 < count; ++i) {
            Qivutils::pt3d crossing;
            if (!CurveFitting::real_intersect(a, b, Pt(align[i]), Pt(align[i + 1]), crossing)) continue;
            Point c = Vec(crossing);
            if (const double d = PlanDistance(p, c); d < best) {
                // The level along the align segment at the crossing.
                const double t = PlanDistance(align[i], align[i + 1]);
                // The share of the segment up to the crossing, 0 for a segment without length to
                // avoid dividing by zero. A crossing 5 along a segment of 20 that rises from 10 to
                // 14 gives 0.25 and a level of 11.
                const double s = t > 0 ? PlanDistance(align[i], c) / t : 0;
                c[2] = align[i][2] + s * (align[i + 1][2] - align[i][2]);
                best = d, q = c, segmentBearing = Bearing(align[i], align[i + 1]), found = true;
            }
        }
        return found;
    });
}

} // namespace drawing
