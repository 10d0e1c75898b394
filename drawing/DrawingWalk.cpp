/*
 * Walks the feature grid from group to string to point and turns the rows into CAD entities.
 * CreateDrawing sets up a run, and drawFeature then loads the group's table into vis_ and its name
 * into feature_, which the string and point steps read, so that load has to come first. Within a
 * string the points are drawn before the lines, because each polyline is recorded against the
 * handles the points have stored in the grid. state_ reaches the symbol and text generators
 * through context_; it carries the row at work, the string's master polyline and the single table
 * row wanted, if the walk is limited to one.
 */
#include "DrawingWalk.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "FeatureArrays.h"
#include "GenerationErrors.h"
#include "PlanGeometry.h"
#include "core/AppGlobals.h"
#include "core/ProgramLog.h"
#include "core/ProgressSteps.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/hosts/CADctrl.h"
#include "core/hosts/ProgressPort.h"
#include "core/hosts/ShellServices.h"
#include "platform/cadengine/Document.h"
#include "survey/LibraryStyles.h"
#include "survey/frmLib.h"

namespace drawing {

namespace {

constexpr auto kReportInterval = std::chrono::seconds(5);
constexpr const char* kStationFeature = "STATION";
// The highest colour number of a library row (256: by layer).
constexpr double kByLayerColour = 256;
constexpr int kDecimalsWhenUnset = 3;
// Colours of the surface-model display.
constexpr const char* kNotModelledColour = "1";
constexpr const char* kModelledColour = "3";
constexpr const char* kPlainColour = "7";
constexpr std::int16_t kBreaklineColour = 3;
constexpr std::int16_t kLegColour = 251;

// Keyed by the upper-cased first cell of each row, so a lookup has to upper-case its key as well.
// Rows with an empty first cell are left out, and of two rows with the same key the later one
// wins.
std::unordered_map<std::string, double> TextStyleSizes(const frmLib& library) {
    std::unordered_map<std::string, double> sizes;
    for (const auto& row : LibraryStyles::SplitTable(library.GetLibGlobal(GlobalTextStyles)))
        if (!LibraryStyles::CellOf(row, 0).empty())
            sizes[vb::UCase(LibraryStyles::CellOf(row, 0))] = vb::Val(LibraryStyles::CellOf(row, 2));
    return sizes;
}

// Copies the texts out of the library's grid, so the table being drawn no longer changes when that
// grid is loaded with another feature. Row 0 is copied too, which keeps the row numbers equal to
// those of the grid.
VisTable CopyVisGrid(const vn::grid::Grid& grid) {
    std::vector<std::vector<std::string>> rows(grid.Rows());
    for (int r = 0; r < grid.Rows(); ++r)
        for (int c = 0; c < grid.Cols(); ++c) rows[r].emplace_back(grid.TextView(r, c));
    return VisTable(std::move(rows));
}

} // namespace

// context_ is built from rows_ and state_, symbols_ from context_, and texts_ from both context_
// and symbols_. Members are initialised in the order the class declares them, so that order must
// keep each one after those it is built from.
DrawingWalk::DrawingWalk(frmGrids& grids, frmLib& library, CADctrl& cad, DependsTable& depends)
    : grids_(grids), library_(library), cad_(cad), depends_(depends),
      rows_(grids), context_{rows_, cad, depends, state_}, strings_(rows_), symbols_(context_),
      texts_(context_, symbols_) {}

// Without a feedback function the line goes to the shell, and with no shell either it is dropped.
void DrawingWalk::Report(const std::string& line) {
    if (feedback_) return feedback_(line);
    if (ShellServices* shell = vn::App().pShell) shell->AddFeedBack(line);
}

// The settings of the run: printing scale, decimals and text sizes of the library.
void DrawingWalk::prepareRun() {
    context_.printScale = cad_.PaperSpace().SetPrintingScale(-1);
    const std::string decimals = library_.GetLibGlobal(GlobalDecimals);
    context_.defaultDecimals = decimals.empty() ? kDecimalsWhenUnset : WholeValue(decimals);
    texts_.SetTextStyleSizes(TextStyleSizes(library_));
}

// A feature the library does not hold is drawn with an empty table: its
// points alone, never another feature's symbols and lines.
void DrawingWalk::loadFeature(int groupRow) {
    feature_ = rows_.FeatureOfGroup(groupRow);
    vis_ = library_.LoadVisGrid(feature_) ? CopyVisGrid(library_.gridVis) : VisTable();
    if (state_.stopOnLibraryFaults) checkLibraryRows();
}

// A row the walk draws must have a colour number (0 to 256) or none.
void DrawingWalk::checkLibraryRows() const {
    for (int n = 1; n <= vis_.LastLine(); ++n) {
        const std::string_view kind = vis_.Kind(n);
        if (kind != kSymbolRow && kind != kTextRow && kind != kLineRow) continue;
        const std::string& colour = vis_.Cell(n, 1);
        const std::optional<double> value = vb::ParseNumber(colour);
        // A colour may be left empty; otherwise it must parse as a whole number within the range.
        // "256" passes, while "257", "12.5" and "red" raise the error, which names the row and the
        // feature.
        if (colour.empty() ||
            (value && *value >= 0 && *value <= kByLayerColour && *value == std::floor(*value)))
            continue;
        vn::Raise(errors::CreateDrawing, "feature library row " + std::to_string(n) + " of " + feature_ +
                                             ": the colour \"" + colour +
                                             "\" is not a colour number (0 to 256)");
    }
}

bool DrawingWalk::anyPointSelected(int stringRow) const {
    const int end = rows_.PointsEnd(stringRow);
    for (int row = rows_.FirstPoint(stringRow); row < end; ++row)
        if (rows_.Feat().Selection().IsSelected(row)) return true;
    return false;
}

// Gives -1 when there is nothing to draw, which ends the loop in CreateDrawing before its first
// turn. Without all, the start is the group that holds the first selected row, which need not be a
// group row itself.
int DrawingWalk::firstFeature(bool all) const {
    const vn::grid::Grid& feat = rows_.Feat();
    if (all) return feat.FixedRows() < feat.Rows() ? feat.FixedRows() : -1;
    if (feat.Selection().SelectedRows() == 0 || feat.Selection().SelectedRow(0) <= 0) return -1;
    return rows_.GroupOf(feat.Selection().SelectedRow(0));
}

// The next group; without all, the group of the first selected row past it.
int DrawingWalk::nextFeature(int groupRow, bool all) const {
    const vn::grid::Grid& feat = rows_.Feat();
    int next = groupRow + 1;
    while (next < feat.Rows() && feat.Outline().Level(next) > kGroupLevel) ++next;
    if (next >= feat.Rows()) return -1;
    if (all) return next;
    // Selected rows inside the group just drawn lie before next and are passed over, so a group
    // with several selected rows is drawn once. With groups at rows 1 and 6 and rows 2, 3 and 8
    // selected, the step from group 1 passes 2 and 3, and row 8 leads to group 6.
    for (int i = 0; i < feat.Selection().SelectedRows(); ++i)
        if (feat.Selection().SelectedRow(i) > next) return rows_.GroupOf(feat.Selection().SelectedRow(i));
    return -1;
}

void DrawingWalk::CreateDrawing(bool all) {
    vn::Guarded("CreateDrawing", errors::CreateDrawing, [&] {
        // A full run starts from an empty depends table; a partial run keeps the records and marks
        // the start of its own with "S". Both are closed with "." after the last feature.
        if (all) {
            grids_.gridFeatDepends.VSFlexgrid().SetRows(0);
            depends_.AddDepends("", "", "");
        } else {
            depends_.AddDepends("S", "", "");
        }
        const vn::grid::Grid& feat = grids_.gridFeat.VSFlexgrid();
        if (feat.Rows() <= feat.FixedRows() + 1) return;
        Report("Creating Drawing...");
        const auto started = std::chrono::steady_clock::now();
        // Starting the clock here keeps a run shorter than the report interval free of progress
        // lines and extra view updates.
        lastReport_ = started;
        prepareRun();
        const vn::ProgressSteps bar("Creating Drawing", feat.Rows()); // the window's bar follows the rows
        for (int group = firstFeature(all); group >= 0; group = nextFeature(group, all)) {
            drawFeature(group, all);
            bar.Step(group);
        }
        depends_.AddDepends(".", "", "");
        // No row is at work any more. If an error ends the walk earlier, this is not reached and
        // the state still names the row that was being drawn.
        state_.rowAtWork = -1;
        depends_.CollapseOutline();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        Report("Drawing Completed in " + vb::FormatFixed(seconds, 3) + "secs !");
        cad_.Layers().UpdateLayerDropDown();
        cad_.Styles().UpdateLineStyleDropDown();
        // The window painted between the features (the strings being drawn
        // again were gone then): its picture is stale now.
        cad_.Redraw();
    });
}

void DrawingWalk::drawFeature(int groupRow, bool all) {
    state_.rowAtWork = groupRow;
    loadFeature(groupRow);
    const vn::grid::Grid& feat = rows_.Feat();
    // The string rows are gathered before any is drawn, so that the progress line can give the
    // total.
    std::vector<int> strings;
    for (int row = groupRow + 1; row < feat.Rows() && feat.Outline().Level(row) > kGroupLevel; ++row)
        if (feat.Outline().Level(row) == kStringLevel) strings.push_back(row);
    int done = 1;
    for (int stringRow : strings) {
        // The selection in the feature grid decides which strings are visited; which of their
        // points are drawn is decided later, in ProcessIndividualPoint, by the selection in the
        // raw grid.
        if (all || anyPointSelected(stringRow)) {
            int count = 0;
            ProcessIndividualString(stringRow, pts_, count, all);
        }
        ++done;
        if (strings.size() > 1)
            progress("Drawing " + std::string(feat.TextView(groupRow, 0)), done,
                     static_cast<int>(strings.size()), all);
    }
}

// Called after each string and each point, so the interval test comes before the costly report and
// view update. Both levels share lastReport_: after a report at 12 seconds, the next comes at 17
// seconds at the earliest, whichever level calls.
void DrawingWalk::progress(const std::string& text, int done, int of, bool all) {
    // Between the bar's steps (one a feature) the window still takes its turn.
    if (ProgressPort* port = vn::ProgressBar()) port->KeepAlive();
    const auto now = std::chrono::steady_clock::now();
    if (now - lastReport_ < kReportInterval) return;
    lastReport_ = now;
    Report(text + "(" + std::to_string(done) + "/" + std::to_string(of) + ")");
    if (all)
        cad_.Views().ZoomFactor(-1);
    else
        cad_.Redraw();
}

// Handles one table row at one point. A line row only sets hasLines, since its polyline needs the
// whole string and is drawn after the last point. Text handles are handed back so that the caller
// can act on the texts of this point alone.
void DrawingWalk::drawPointRows(int n, int row, Point& p, double bearing, int r, bool& hasLines,
                                std::vector<std::string>& texts) {
    const std::string_view kind = vis_.Kind(n);
    if (kind == kSymbolRow) {
        symbols_.ProcessIndividualSymbol(n, row, feature_, vis_, p, bearing, r);
    } else if (kind == kTextRow) {
        if (std::string h = texts_.ProcessIndividualPointText(n, row, feature_, vis_, p, bearing, r);
            !h.empty())
            texts.push_back(std::move(h));
    } else if (kind == kLineRow) {
        hasLines = true;
    }
}

void DrawingWalk::ProcessIndividualString(int stringRow, PointArray& pts, int& count, bool all) {
    vn::Guarded("ProcessIndividualString", errors::ProcessIndividualString, [&] {
        const int first = rows_.FirstPoint(stringRow), end = rows_.PointsEnd(stringRow);
        // A string without points returns before count is reset, so the caller's value stands.
        if (first >= end) return;
        count = 0;
        if (state_.asElevation && feature_ == kStationFeature) return;
        Point previous{0, 0, 0}, p{0, 0, 0};
        // r counts the points drawn so far, not the rows visited. With points A, B and C where B
        // is not live, C is drawn with r = 1 and its bearing runs from A, because previous and r
        // move on only after a drawn point.
        int r = 0;
        bool hasLines = false;
        std::vector<std::string> texts;
        for (int row = first; row < end; ++row) {
            state_.rowAtWork = row;
            if (ProcessIndividualPoint(row, p, all)) {
                const double bearing = Bearing(previous, p);
                texts.clear();
                for (int n = 1; n <= vis_.LastLine(); ++n)
                    drawPointRows(n, row, p, bearing, r, hasLines, texts);
                // The texts are still generated for such a point and are then passed to the layer
                // toggle. The list is cleared for each point, so one point's attribute does not
                // touch the texts of its neighbours.
                if (rows_.Attribute(row).find("TXT:NO") != std::string_view::npos)
                    for (const std::string& text : texts) cad_.Layers().visibleLayerToggle(text, "VDTEXT");
                previous = p;
                ++r;
                if (rows_.Method(row) == MethodDepends) depends_.AddFeatureDepends(row);
            }
            if (end - first > 1)
                progress("Drawing " + std::string(rows_.Feat().TextView(stringRow, 0)), r, end - first, all);
        }
        // From here on the work concerns the string as a whole, so the row at work goes back to
        // the string row. The closing symbol call is made with or without line rows and receives
        // the number of points drawn as r.
        state_.rowAtWork = stringRow;
        if (hasLines) drawLines(stringRow, pts, count);
        symbols_.ProcessIndividualSymbol(kEndOfString, stringRow, feature_, vis_, p, 0, r);
    });
}

void DrawingWalk::drawLines(int stringRow, PointArray& pts, int& count) {
    // The point array is built once and shared by the string's line rows. lineCounter starts at 0
    // for each string, which is what makes its first polyline the master.
    count = strings_.GetFeatureString(stringRow, pts, kWithShapesAndCurves);
    int lineCounter = 0;
    for (int n = 1; n <= vis_.LastLine(); ++n) {
        if (vis_.Kind(n) != kLineRow) continue;
        const std::string handle = ProcessIndividualLine(n, stringRow, feature_, pts, lineCounter);
        // The row's line style (a plain one, or a pattern laid with its width formula).
        if (!handle.empty()) cad_.Styles().ApplyLStyle("", vis_.Cell(n, 2), vis_.Cell(n, 5), handle);
    }
}

// True means that the point takes part, is live and has its coordinates in p; on false the caller
// draws nothing for it.
bool DrawingWalk::ProcessIndividualPoint(int row, Point& p, bool all) {
    return vn::Guarded("ProcessIndividualPoint", errors::ProcessIndividualPoint, [&] {
        const int raw = rows_.RawRow(row);
        // The bounds are tested before IsSelected, so a feature row without a valid raw row is not
        // looked up in the raw selection.
        const bool takesPart =
            all || (raw > 0 && raw < rows_.Raw().Rows() && rows_.Raw().Selection().IsSelected(raw));
        if (!takesPart || !rows_.LivePoint(raw, p)) return false;
        // When only one table row is being drawn, the point entities of the earlier run stay in
        // use, and so do their handles in the grid.
        if (state_.iOnlyLine == kEveryLine) rows_.SetHandle(row, cad_.CREATEpoint(p, kPointsLayer, 0));
        return true;
    });
}

std::string DrawingWalk::ProcessIndividualLine(int n, int stringRow, const std::string& feature,
                                               PointArray& pts, int& lineCounter) {
    return vn::Guarded("ProcessIndividualLine", errors::ProcessIndividualLine, [&] {
        // A skipped row still counts and takes the master from the grid. If line row 2 is skipped
        // and row 4 is drawn, row 4 finds lineCounter at 1 and is recorded under the existing
        // polyline instead of replacing it as master.
        if (state_.Skips(n)) {
            ++lineCounter;
            state_.strStringMaster = std::string(rows_.Handle(stringRow));
            return std::string();
        }
        // A single point is drawn as its point entity: a polyline of no length
        // would break the offsets and the lengths taken from it.
        if (pts.size() < 2) return std::string();
        const std::string& offset = vis_.Cell(n, 3);
        const std::string_view model = rows_.Model(stringRow);
        // Either bracket anywhere in the string's model text closes the polyline.
        bool closed = model.find('}') != std::string_view::npos || model.find(']') != std::string_view::npos;
        const std::string handle =
            cad_.CREATEpoly(pts, feature, static_cast<std::int16_t>(WholeValue(vis_.Cell(n, 1))), "", closed,
                            vis_.Cell(n, 4));
        // With no entity made, nothing is recorded and lineCounter stays as it is, so the next
        // line row can still become the master.
        if (handle.empty()) return handle;
        // The first polyline depends on the points of the string; later ones depend on that first
        // polyline. For feature FENCE, row 3 and offset 0.5, the later kind is recorded as
        // "FENCE,LINE3,OFFSET:0.5 ", with a space at the end.
        if (lineCounter == 0) {
            rows_.SetHandle(stringRow, handle);
            AddPolyDepandancy(stringRow, handle, feature, n);
            state_.strStringMaster = handle;
        } else {
            depends_.AddDepends(state_.strStringMaster, handle,
                                feature + ",LINE" + std::to_string(n) + ",OFFSET:" + offset + " ");
        }
        // The first polyline can have an offset too; the master passed along is then its own
        // handle.
        if (!offset.empty() && offsetPoly) offsetPoly(handle, offset, state_.strStringMaster);
        ++lineCounter;
        return handle;
    });
}

// Adds one record per point of the string, with the point's entity as master and the polyline as
// dependant. The details for row 2 of FENCE read "STR,FENCE,LINE2". Points without a handle are
// passed over.
void DrawingWalk::AddPolyDepandancy(int stringRow, const std::string& handle, const std::string& feature,
                                    int n) {
    vn::Guarded("AddPolyDepandancy", errors::AddPolyDepandancy, [&] {
        const std::string details = "STR," + feature + ",LINE" + std::to_string(n);
        const int end = rows_.PointsEnd(stringRow);
        for (int row = rows_.FirstPoint(stringRow); row < end; ++row) {
            // An erased point keeps the handle of its entity, which went with
            // the erase: it depends on nothing drawn now.
            const vn::grid::CellProps* id =
                FieldOrder.FeatID >= 0 ? rows_.Feat().CellPropsAt(row, FieldOrder.FeatID) : nullptr;
            if ((id && id->italic) || rows_.RawDeleted(rows_.RawRow(row))) continue;
            if (const std::string_view master = rows_.Handle(row); !master.empty())
                depends_.AddDepends(std::string(master), handle, details);
        }
    });
}

void DrawingWalk::AddNewLayerOfDependants(const std::string& kind, const std::string& feature, int n) {
    (void)kind; // not used
    vn::Guarded("AddNewLayerOfDependants", errors::AddNewLayerOfDependants, [&] {
        depends_.AddDepends("S", "", "");
        const vn::grid::Grid& feat = rows_.Feat();
        int group = -1;
        // The group is found by its caption, the feature name followed by " Features", and the
        // first match ends the search. Changing that caption where the tree is built would make
        // this method draw nothing.
        for (int row = feat.FixedRows(); row < feat.Rows() && group < 0; ++row)
            if (feat.Outline().Level(row) == kGroupLevel && feat.TextView(row, 0) == feature + " Features")
                group = row;
        if (group < 0) return;
        prepareRun();
        feature_ = feature;
        vis_ = CopyVisGrid(library_.gridVis); // the table open in the library window
        for (int row = group + 1; row < feat.Rows() && feat.Outline().Level(row) > kGroupLevel; ++row) {
            if (feat.Outline().Level(row) != kStringLevel) continue;
            state_.iOnlyLine = n;
            int count = 0;
            ProcessIndividualString(row, pts_, count, true);
            // Has to return to kEveryLine, since a later full run would otherwise create no point
            // entities.
            state_.iOnlyLine = kEveryLine;
        }
        depends_.AddDepends(".", "", "");
    });
}

void DrawingWalk::ColorPoints(bool colour) {
    vn::Guarded("ColorPoints", errors::ColorPoints, [&] {
        const vn::grid::Grid& feat = rows_.Feat();
        for (int row = feat.FixedRows(); row < feat.Rows(); ++row) {
            if (feat.Outline().Level(row) != kPointLevel) continue;
            // With colouring on, a model cell of exactly "0" gives the not-modelled colour and any
            // other content, an empty cell included, gives the modelled one.
            const char* value = !colour                                        ? kPlainColour
                                : rows_.Cell(row, FieldOrder.FeatModel) == "0" ? kNotModelledColour
                                                                               : kModelledColour;
            cad_.ChangeProperty(std::string(rows_.Handle(row)), "COL", value, false);
        }
    });
}

void DrawingWalk::ColorLines(bool colour) {
    (void)colour; // the legs are drawn either way
    vn::Guarded("ColorLines", errors::ColorLines, [&] {
        const vn::grid::Grid& feat = rows_.Feat();
        for (int s = feat.FixedRows(); s < feat.Rows(); ++s) {
            if (feat.Outline().Level(s) != kStringLevel || grids_.mkStringId(s, false).empty()) continue;
            const int end = rows_.PointsEnd(s);
            // Starts at the second point, because each leg joins a point to the one before it:
            // four points give three legs, and a single point gives none.
            for (int row = rows_.FirstPoint(s) + 1; row < end; ++row) {
                // A leg takes its colour from the point it starts at. With model cells 1, 2 and 0,
                // the first leg is drawn in kLegColour and the second in kBreaklineColour.
                const bool breakline = rows_.Cell(row - 1, FieldOrder.FeatModel) == "2";
                cad_.CREATEline(rows_.RawPoint(row - 1), rows_.RawPoint(row), kBreaklinesLayer,
                                breakline ? kBreaklineColour : kLegColour);
            }
        }
    });
}

} // namespace drawing
