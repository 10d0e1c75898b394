// Sections into the plan: the sections view's drawing turned into a drawing
// file "XS<tick>.vdf" of the work folder, holding the long section, the
// current cross section, or every ticked cross section laid out in rows
// going down the sheet, in chainage order left to right.
#include "frmSections.h"

#include "SectionErrors.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "platform/cadengine/DrawingFiles.h"

#include <chrono>
#include <cmath>

namespace vn::sections {

namespace {

constexpr const char* kPlanLayer = "CAD";

long long SteadyTicks() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A quarter more than the size, down to a multiple of 10, plus 10.
double Step(double size) {
    return static_cast<double>((static_cast<long long>(vb::RoundHalfEven(1.25 * size)) / 10) * 10 + 10);
}

void RemoveBlocksExcept(cadengine::Document& doc, const std::function<bool(const std::string&)>& keep) {
    std::vector<std::string> names;
    for (const auto& block : doc.Tables().Blocks())
        if (!keep(block->name)) names.push_back(block->name);
    for (const std::string& name : names) doc.DeleteBlock(name);
}

cadengine::InsertEntity* InsertBlock(cadengine::Document& doc, const std::string& name, const char* layer) {
    if (!doc.FindBlock(name)) return nullptr;
    auto insert = doc.NewEntity<cadengine::InsertEntity>();
    insert->blockName = name;
    if (layer) insert->layer = layer;
    return doc.Add(std::move(insert));
}

bool Ticked(const vn::grid::Grid& grid, int row) {
    return grid.Cell(vn::grid::CellSetting::Checked, row, 1).AsNumber() == 1;
}

} // namespace

std::string frmSections::MakeIntoBlock(bool bClose) {
    return Guarded("MakeIntoBlock", kErrMakeIntoBlock, [&] {
        if (FollowSurfaceChanges()) redoSection();
        SectionSettings& s = settings;
        VDPreview.Layers().Ensure(kPlanLayer);
        std::vector<cadengine::Entity*> inserts;
        for (size_t i = 0; i < VDPreview.Model().entities.Count(); ++i)
            inserts.push_back(VDPreview.Model().entities.Item(i));
        for (cadengine::Entity* e : inserts) VDPreview.Delete(e);
        s.objInsert.clear();
        const long long tick = services_.tickCount ? services_.tickCount() : SteadyTicks();
        const std::string path = App().strWorkFolder + "/XS" + std::to_string(tick) + ".vdf";
        if (s.iSectionMode == 0) {
            RemoveBlocksExcept(VDPreview, [](const std::string& name) { return name == "LSEC"; });
            InsertBlock(VDPreview, "LSEC", kPlanLayer);
        } else {
            VDPreview.DeleteBlock("LSEC");
            if (VN5::ShowMessage("Add ALL x-Sections to Plan ?", vb::YesNo, kProgramTitle) == vb::Yes) {
                AddAllSections();
            } else {
                const std::string current = s.objBlock;
                RemoveBlocksExcept(VDPreview, [&](const std::string& name) { return name == current; });
                InsertBlock(VDPreview, current, nullptr);
            }
        }
        cadengine::SaveDrawing(VDPreview, path);
        if (bClose) {
            bActive = false;
            Finish();
            if (services_.hideSectionsPane) services_.hideSectionsPane();
        }
        return path;
    });
}

// Every ticked chainage drawn and inserted once, the others' blocks removed,
// then laid out. The inserts and their heights are kept here, not in the
// chainage list's columns 2 and 3: those hold the first area row's cut and
// fill areas, which the volume report reads.
void frmSections::AddAllSections() {
    SectionSettings& s = settings;
    std::vector<PlacedSection> placed(static_cast<size_t>(ChainageRows()) + 1);
    double widest = 0;
    for (int r = 1; r <= ChainageRows(); ++r) {
        const std::string name = "CH" + grdXSChainage.TextMatrix(r, 0);
        if (!Ticked(grdXSChainage, r)) {
            VDPreview.DeleteBlock(name);
            continue;
        }
        s.dChainage = grdXSChainage.RowData(r).AsNumber();
        redoSection();
        cadengine::InsertEntity* insert = InsertBlock(VDPreview, name, nullptr);
        if (!insert) continue;
        const cadengine::Box box = insert->Bounds(&VDPreview);
        placed[static_cast<size_t>(r)] = {insert->HandleString(), box.hi.y - box.lo.y};
        widest = std::max(widest, box.hi.x - box.lo.x);
    }
    if (cadengine::Entity* shown = VDPreview.FindByHandle(s.objInsert)) VDPreview.Delete(shown);
    s.objInsert.clear();
    RemoveBlocksExcept(VDPreview, [&](const std::string& name) {
        if (name.rfind("CH", 0) != 0) return false;
        for (int r = 1; r <= ChainageRows(); ++r)
            if (grdXSChainage.TextView(r, 0) == std::string_view(name).substr(2)) return true;
        return false;
    });
    LayOutSections(placed, widest);
}

// Rows of n sections going down the sheet, each row a step below the one
// before by its tallest section, the sections a column step apart.
void frmSections::LayOutSections(const std::vector<PlacedSection>& placed, double widest) {
    int n = settings.iNumColumns;
    if (n <= 0 && ChainageRows() > 0) // automatic (a negative count is taken as automatic too)
        n = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(ChainageRows()))) - 1);
    n = std::max(n, 1);
    const double cw = Step(widest);
    double y = 0;
    for (int first = 1; first <= ChainageRows(); first += n) {
        const int last = std::min(first + n - 1, ChainageRows());
        double tallest = 0;
        for (int r = first; r <= last; ++r)
            tallest = std::max(tallest, placed[static_cast<size_t>(r)].height);
        y -= Step(tallest);
        for (int r = first; r <= last; ++r)
            if (cadengine::Entity* insert = VDPreview.FindByHandle(placed[static_cast<size_t>(r)].handle))
                VDPreview.Move(*insert, {(r - first) * cw, y, 0});
    }
}

} // namespace vn::sections
