#include "frmGridsWindow.h"

#include "core/Messages.h"
#include "core/SettingsStore.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "frmGrids.h"
#include "frmLib.h"

#include <array>
#include <initializer_list>

namespace GridsWindow {

namespace {

// Grid property values the window sets.
constexpr std::int32_t kOutlineBarComplete = 4;
constexpr std::int32_t kResizeColumns = 1;
constexpr std::int32_t kNoGridLines = 0;
constexpr std::int32_t kRedrawBuffered = 2;
constexpr std::int32_t kEllipsisEnd = 1;
constexpr std::int32_t kMergeOutline = 6;
constexpr std::int32_t kFocusHeavy = 2;
constexpr std::int32_t kSearchAll = 2;
constexpr int kStripTwips = 1500;

// The feature and depends grids share these, grid lines to focus rectangle.
void applyTreeSettings(OrlithGrid& grid) {
    grid.Settings().SetGridLines(kNoGridLines);
    grid.Settings().SetSheetBorder(grid.Settings().BackColor());
    grid.Settings().SetBackColorBkg(grid.Settings().BackColor());
    grid.Settings().SetExtendLastCol(true);
    grid.Settings().SetRedraw(kRedrawBuffered);
    grid.Settings().SetOutlineCol(0);
    grid.Settings().SetOutlineBar(kOutlineBarComplete);
    grid.Settings().SetEllipsis(kEllipsisEnd);
    grid.Settings().SetMergeCells(kMergeOutline);
    grid.Settings().SetFocusRect(kFocusHeavy);
}

// Display settings are no edits of the project: they are set unrecorded, and
// each grid's recording is put back as it was, whatever happens.
class Unrecorded {
public:
    explicit Unrecorded(std::initializer_list<OrlithGrid*> grids) : grids_(grids) {
        for (OrlithGrid* grid : grids_) {
            was_.push_back(grid->History().IsUndoEnabled());
            grid->History().SetIsUndoEnabled(false);
        }
    }
    ~Unrecorded() {
        for (std::size_t i = 0; i < grids_.size(); ++i) grids_[i]->History().SetIsUndoEnabled(was_[i]);
    }
    Unrecorded(const Unrecorded&) = delete;
    Unrecorded& operator=(const Unrecorded&) = delete;

private:
    std::vector<OrlithGrid*> grids_;
    std::vector<bool> was_;
};

void sizeToFont(vn::grid::Grid& grid, float size) {
    grid.SetFontSize(size);
    if (grid.Cols() > 0) grid.Columns().AutoSize(0, grid.Cols() - 1);
}

// Raw grid: outline bar, column resizing, no grid lines, whole rows; the
// feature grid shows ID, Model, Curve, Method and Attribute only.
void applySettings(frmGrids& grids) {
    grids.gridRAW.Settings().SetOutlineBar(kOutlineBarComplete);
    grids.gridRAW.Settings().SetAllowUserResizing(kResizeColumns);
    grids.gridRAW.Settings().SetGridLines(kNoGridLines);
    grids.gridRAW.Settings().SetSelectionMode(vn::grid::SelectionListBox);
    grids.gridFeat.Settings().SetSelectionMode(vn::grid::SelectionListBox);
    applyTreeSettings(grids.gridFeat);
    grids.gridFeat.Settings().SetAutoSearch(kSearchAll);
    applyTreeSettings(grids.gridDepends);
    OrlithGrid& feat = grids.gridFeat;
    for (int col = 0; col < feat.Cols(); ++col) feat.Columns().SetHidden(col, true);
    for (const char* key : {"ID", "Model", "Curve", "Method", "Attribute"}) {
        const int col = grids.fcol(key);
        if (col >= 0) feat.Columns().SetHidden(col, false);
    }
}

} // namespace

// The depends tab carries a caption: a tab without one is hidden by the strip,
// which left the depends tables out of reach. The fourth label stays unused.
const char* TabCaption(int tab) {
    static constexpr std::array<const char*, TabCount> kCaptions = {"Raw", "Features", "Depends", ""};
    return tab >= 0 && tab < TabCount ? kCaptions[tab] : "";
}

void ApplyGridSettings(frmGrids& grids) {
    vn::Guarded("Form_Start", 1470, [&] {
        Unrecorded quiet{&grids.gridRAW, &grids.gridFeat, &grids.gridDepends};
        applySettings(grids);
    });
}

float GridFontSetting() {
    const double size = vb::Val(VN5::VN5GetINI("Display", "GridFont"));
    return size < 1 ? kDefaultGridFont : static_cast<float>(size);
}

void ResetGridFontSizes(frmGrids& grids) {
    vn::Guarded("ResetGridFontSizes", 1467, [&] {
        const float size = GridFontSetting();
        frmLib& library = grids.Library();
        for (vn::grid::Grid* grid : {&grids.gridFeat.VSFlexgrid(), &grids.gridRAW.VSFlexgrid(),
                                     &library.gridLib, &library.gridVis, &library.grdMaterials})
            sizeToFont(*grid, size);
    });
}

std::vector<ColumnMenuEntry> ColumnMenu(const vn::grid::Grid& grid) {
    return vn::Guarded("HideGridColoumMenu", 1495, [&] {
        std::vector<ColumnMenuEntry> entries;
        for (int col = 0; col < grid.Cols(); ++col) {
            std::string caption = grid.Rows() > 0 ? grid.TextMatrix(0, col) : std::string();
            if (caption.empty()) caption = "Col" + std::to_string(col);
            entries.push_back({col, std::move(caption), !grid.Columns().Hidden(col)});
        }
        return entries;
    });
}

void ToggleColumn(OrlithGrid& grid, int col) {
    if (col >= 0 && col < grid.Cols()) grid.Columns().SetHidden(col, !grid.Columns().Hidden(col));
}

TabContents ContentsOf(int tab) {
    TabContents shown;
    shown.raw = shown.checkBoxes = tab == TabRaw;
    shown.features = tab == TabFeatures;
    shown.depends = tab == TabDepends;
    return shown;
}

void Copy(frmGrids& grids, int tab) {
    if (tab == TabRaw) grids.gridRAW.Screen().Copy();
    if (tab == TabFeatures) grids.gridFeat.Screen().Copy();
}

void LayOut(int bandWidth, int bandHeight, GridsLayout& layout) {
    Box& pic = layout.picTab;
    pic.width = bandWidth - 180;
    pic.height = bandHeight - pic.top - 60;
    layout.raw = {0, 100, pic.width - 180, pic.height - 360};
    layout.features = layout.raw;
    layout.depends = layout.raw;
    if (layout.depends.height > kStripTwips) {
        layout.depends.height -= kStripTwips;
        layout.featDepends = layout.raw;
        layout.featDepends.top = layout.depends.top + layout.depends.height;
        layout.featDepends.height = kStripTwips;
    }
    layout.checkBoxTop = layout.raw.top + layout.raw.height;
}

bool SetPrintScale(double scale, double current, const AskText& ask,
                   const std::function<void(double)>& apply) {
    return vn::Guarded("SetPrintScale", 1607, [&] {
        if (scale == -1) {
            std::string defaultText = vb::FormatFixed(current, 0);
            const std::string answer = ask ? ask("Enter New Print Scale", defaultText) : std::string();
            if (answer.empty()) return false;
            scale = vn::TypedNumber("Enter New Print Scale", answer);
        }
        if (scale <= 0) return false;
        VN5::VN5SetINI("GENERAL", "PRINTSCALE", vb::NumberText(scale), VN5::ProjectLevel);
        if (apply) apply(scale);
        return true;
    });
}

} // namespace GridsWindow
