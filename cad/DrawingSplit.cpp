#include "DrawingSplit.h"

#include "DrawingExport.h"
#include "GeometricEdits.h"
#include "core/QivFiles.h"
#include "core/VbNumber.h"
#include "core/WorkLimit.h"
#include "core/WorkThreads.h"
#include "platform/cadengine/BlockFiles.h"
#include "platform/cadengine/DrawingFiles.h"
#include "platform/cadengine/GeometryEdits.h"
#include "platform/profile/FileContents.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <exception>
#include <future>
#include <limits>
#include <memory>
#include <stdexcept>
#include <unordered_set>

namespace cad {

using cadengine::As;
using cadengine::Box;
using cadengine::Document;
using cadengine::Entity;
using cadengine::Point3;
using cadengine::PolylineEntity;

namespace {

constexpr double kEdgeTolerance = 1e-6; // drawing units: what still counts as on a tile's edge

std::string Shortest(double v) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed).ptr;
    return std::string(text, end);
}

// One tile: its box and its frame (a closed polyline for the edge crossings).
struct Tile {
    Box box;
    PolylineEntity frame;
    Tile(double x, double y, double size) {
        box = Box::Of({x, y, 0}, {x + size, y + size, 0});
        frame.vertices = {
            {{x, y, 0}, 0}, {{x, y + size, 0}, 0}, {{x + size, y + size, 0}, 0}, {{x + size, y, 0}, 0}};
        frame.SetClosed(true);
    }
};

// What lies on the tile: the entities wholly inside, and those crossing its edge.
struct TileContent {
    std::vector<Entity*> inside, crossing;
};

TileContent ContentOf(const Document& doc, const Tile& tile) {
    TileContent c;
    // A break point computed on the edge may fall a rounding error outside it.
    const Box inside = tile.box.Grown(kEdgeTolerance);
    for (Entity* e : doc.Candidates(tile.box)) {
        if (e->Owner() != &doc.Model().entities) continue;
        const Box bounds = e->Bounds(&doc);
        if (inside.ContainsPlan(bounds))
            c.inside.push_back(e);
        else if (e->TouchesBox(tile.box, &doc))
            c.crossing.push_back(e);
    }
    return c;
}

// A line replaced by a two-vertex polyline with all its properties.
void LineToPolyline(Document& doc, cadengine::LineEntity& line) {
    auto p = std::make_unique<PolylineEntity>();
    p->TakeCommonProperties(line);
    p->vertices = {{line.start, 0.0}, {line.end, 0.0}};
    doc.Add(std::move(p), line.Owner());
    doc.Delete(&line);
}

// The first crossing with the frame, going along the segments, that is neither
// end of the polyline.
bool BreakPoint(const PolylineEntity& p, const PolylineEntity& frame, Point3& at) {
    const auto hits = cadengine::IntersectEntities(p, frame);
    const Point3 first = p.vertices.front().point, last = p.vertices.back().point;
    for (Point3 hit : hits) { // ordered along the polyline
        if (cadengine::PlanDistance(hit, first) < cadengine::kDistanceTolerance && !p.IsClosed()) continue;
        if (cadengine::PlanDistance(hit, last) < cadengine::kDistanceTolerance && !p.IsClosed()) continue;
        at = hit;
        return true;
    }
    return false;
}

// One cycle over the crossing entities of the content; true when it changed
// the drawing (the content is then out of date).
bool MakeSplittable(Document& doc, const Tile& tile, const TileContent& content, bool breakPolylines,
                    std::vector<Entity*>* texts) {
    bool changed = false;
    for (Entity* e : content.crossing) {
        if (auto* line = As<cadengine::LineEntity>(e)) {
            LineToPolyline(doc, *line);
            changed = true;
        } else if (auto* insert = As<cadengine::InsertEntity>(e)) {
            if (!NiceExplode(doc, *insert, false).empty()) changed = true;
        } else if (auto* p = As<PolylineEntity>(e); p && breakPolylines) {
            Point3 at;
            if (p->vertices.size() > 1 && BreakPoint(*p, tile.frame, at) && doc.BreakPolyline(*p, at))
                changed = true;
        } else if (texts && As<cadengine::TextEntity>(e)) {
            texts->push_back(e);
        }
    }
    return changed;
}

// Cycles until nothing crosses the tile's edge that can still be made
// splittable; the tile's content as it then is.
TileContent SplittableContent(Document& doc, const Tile& tile, bool breakPolylines,
                              std::vector<Entity*>* texts) {
    for (;;) {
        TileContent content = ContentOf(doc, tile);
        if (!MakeSplittable(doc, tile, content, breakPolylines, texts)) return content;
    }
}

void Say(const std::function<void(const std::string&)>& feedback, const std::string& line) {
    if (feedback) feedback(line);
}

// Visits the tiles of the grid column by column, each made as it is reached.
template <class Visit> void ForEachTile(const TileGrid& grid, Visit&& visit) {
    for (double x : grid.columns)
        for (double y : grid.rows) visit(Tile(x, y, grid.size));
}

// The texts that cross the tile, once each (they may be found in several cycles).
void AddUnique(std::vector<Entity*>& to, const std::vector<Entity*>& texts) {
    if (texts.empty()) return;
    std::unordered_set<const Entity*> seen(to.begin(), to.end());
    for (Entity* e : texts)
        if (seen.insert(e).second) to.push_back(e);
}

// Tiles are saved on worker threads while the split goes on (on the caller's
// thread when the work-thread setting is 1): each worker saves a
// document of its own, copied from the drawing here, so the drawing itself is
// never read from two threads. A tile's entities are hidden from the later
// tiles at once and leave the drawing only when their file is written; when a
// save fails they are shown again and stay. At most kWriters saves run at once.
class TileWriter {
public:
    explicit TileWriter(Document& doc) : doc_(doc) {}
    ~TileWriter() {
        for (Pending& p : pending_)
            if (p.save.valid()) p.save.wait();
    }
    void Write(const std::vector<Entity*>& entities, const std::string& path) {
        // The tile is only saved: no undo records, and no grid of its own
        // (its extents are still kept as entities come in).
        auto tile = std::make_shared<Document>();
        tile->Journal().SetRecording(false);
        tile->Model().index->Defer(true);
        tile->CopyFrom(doc_, {entities.begin(), entities.end()}, &tile->Model().entities);
        FlattenNoLevelMarks(*tile); // a DXF has no missing level
        Pending p;
        for (Entity* e : entities) {
            e->visible = false; // not journalled: shown again before it is deleted or kept
            p.handles.push_back(e->GetHandle());
        }
        if (pending_.size() >= kWriters) CollectFirst();
        p.save = vn::Alongside([tile, path] { cadengine::SaveDrawing(*tile, path); });
        pending_.push_back(std::move(p));
    }
    // Waits for every save; the first failure is thrown after all have ended.
    void Finish() {
        std::exception_ptr failure;
        while (!pending_.empty()) {
            try {
                CollectFirst();
            } catch (...) {
                if (!failure) failure = std::current_exception();
            }
        }
        if (failure) std::rethrow_exception(failure);
    }

private:
    static constexpr size_t kWriters = 4;
    struct Pending {
        std::future<void> save;
        std::vector<cadengine::Handle> handles;
    };
    void CollectFirst() {
        Pending p = std::move(pending_.front());
        pending_.erase(pending_.begin());
        bool written = false;
        try {
            p.save.get();
            written = true;
        } catch (...) {
            Release(p.handles, false);
            throw;
        }
        Release(p.handles, written);
    }
    void Release(const std::vector<cadengine::Handle>& handles, bool erase) {
        for (cadengine::Handle h : handles)
            if (Entity* e = doc_.FindByHandle(h)) {
                e->visible = true;
                if (erase) doc_.Delete(e);
            }
    }
    Document& doc_;
    std::vector<Pending> pending_;
};

// One undo step for the whole split, whoever calls it: the engine journals the
// deleted tiles into one open group instead of a step per entity.
class JournalGroup {
public:
    explicit JournalGroup(Document& doc) : doc_(doc) { doc_.UndoCommand("BEGIN"); }
    ~JournalGroup() { doc_.UndoCommand("END"); }
    JournalGroup(const JournalGroup&) = delete;
    JournalGroup& operator=(const JournalGroup&) = delete;

private:
    Document& doc_;
};

} // namespace

namespace {

// The lower-left corner of the first tile: whole tile sizes count whole steps
// of the rounded corner; a size with a fraction counts its own steps, so the
// grid starts beside the drawing.
double FirstCorner(double lo, double size) {
    const long whole = std::lround(size);
    const bool fractional = whole == 0 || std::fabs(size - double(whole)) > 1e-9;
    return (fractional ? std::floor(lo / size) : double(std::lround(lo) / whole)) * size - size;
}

// Steps of the size from the first corner to below hi; no end when a step
// cannot be told apart at the coordinates' size (x + size == x somewhere).
double StepsAcross(double lo, double hi, double size) {
    constexpr double kResolution = 1e-12; // well above a double's 2.2e-16, as steps add up
    const double first = FirstCorner(lo, size);
    if (!std::isfinite(first) || size <= std::max({std::fabs(first), std::fabs(hi)}) * kResolution)
        return std::numeric_limits<double>::infinity();
    return std::max(1.0, std::ceil((hi - first) / size));
}

} // namespace

TileGrid TileGridOf(const Box& extents, double size) {
    TileGrid grid;
    grid.size = size;
    if (extents.IsEmpty() || !(size > 0.0) || !(TileCount(extents, size) <= kMaxTiles)) return grid;
    const double x0 = FirstCorner(extents.lo.x, size), y0 = FirstCorner(extents.lo.y, size);
    for (double x = x0; x < extents.hi.x; x += size) grid.columns.push_back(x);
    for (double y = y0; y < extents.hi.y; y += size) grid.rows.push_back(y);
    return grid;
}

double TileCount(const Box& extents, double size) {
    if (extents.IsEmpty() || !(size > 0.0)) return 0;
    return StepsAcross(extents.lo.x, extents.hi.x, size) * StepsAcross(extents.lo.y, extents.hi.y, size);
}

std::string TileCountFault(const Document& doc, double size) {
    const Box extents = doc.Extents();
    return vn::OverLimit("a tile size of " + vb::NumberText(size) + " over the drawing's extent (" +
                             vb::FormatFixed(extents.hi.x - extents.lo.x, 3) + " by " +
                             vb::FormatFixed(extents.hi.y - extents.lo.y, 3) + ")",
                         TileCount(extents, size), kMaxTiles, "tiles");
}

std::string TileFileName(const std::string& folder, const std::string& title, double x, double y) {
    return folder + title + Shortest(x) + Shortest(y) + ".dxf";
}

SplitReport SplitDWG(Document& doc, const std::string& file, double size,
                     const std::function<void(const std::string&)>& feedback) {
    const std::string folder = Qivutils::GetFolder(file).empty() ? "" : Qivutils::GetFolder(file) + "/";
    const std::string title = Qivutils::GetFileTitle(file);
    // As every writer, the split makes no folder: one it cannot write in
    // refuses it before the drawing changes.
    const std::string named = folder + title + "*.dxf";
    if (const std::string why = vn::files::WhyUnwritable(named); !why.empty())
        throw cadengine::DrawingFileError("Cannot write " + named + ": " + why);
    if (const std::string over = TileCountFault(doc, size); !over.empty()) throw std::length_error(over);
    SplitReport report;
    JournalGroup oneStep(doc);
    int step = 0;
    // Explosion passes until the entity count settles.
    for (size_t count = SIZE_MAX; count != doc.Model().entities.Count();) {
        count = doc.Model().entities.Count();
        Say(feedback, "Step " + std::to_string(++step) + ".  Exploding Entities");
        ForEachTile(TileGridOf(doc.Extents(), size),
                    [&](const Tile& tile) { SplittableContent(doc, tile, false, nullptr); });
    }
    const TileGrid grid = TileGridOf(doc.Extents(), size);
    // Every entity left may leave the drawing: room for their records in the
    // one undo step at once, rather than the step growing tile by tile.
    doc.Journal().Reserve(doc.Model().entities.Count());
    TileWriter writer(doc);
    ForEachTile(grid, [&](const Tile& tile) {
        Say(feedback, "Step " + std::to_string(++step) + ".  Exporting Entites from " +
                          Shortest(tile.box.lo.x) + "," + Shortest(tile.box.lo.y));
        std::vector<Entity*> texts;
        std::vector<Entity*> exported = SplittableContent(doc, tile, true, &texts).inside;
        AddUnique(exported, texts);
        if (exported.empty()) return;
        const std::string path = TileFileName(folder, title, tile.box.lo.x, tile.box.lo.y);
        writer.Write(exported, path);
        ++report.tilesWritten;
        report.entitiesExported += exported.size();
        report.files.push_back(path);
    });
    writer.Finish();
    return report;
}

bool WritePart(const Document& doc, const std::string& blockName, double originX, double originY,
               const std::string& file) {
    const std::string name = Qivutils::GetFileTitle(blockName);
    const cadengine::Block* block = doc.FindBlock(name);
    if (!block || block->entities.Count() == 0) return false;
    // As every writer: a missing folder is not made, the write fails saying so.
    return cadengine::WriteBlockFile(doc, name, {originX, originY, 0}, file);
}

int UniqueissBlockNames(Document& doc, const std::string& block, const std::string& suffix) {
    cadengine::Block* outer = doc.Tables().FindBlock(block);
    if (!outer) return 0;
    int renamed = 0;
    for (const auto& held : outer->entities) {
        auto* insert = As<cadengine::InsertEntity>(held.get());
        if (!insert || insert->blockName.find(suffix) != std::string::npos ||
            !doc.FindBlock(insert->blockName))
            continue;
        const std::string oldName = insert->blockName, newName = oldName + suffix;
        if (doc.Tables().RenameBlock(oldName, newName)) ++renamed; // every insert of it follows
    }
    return renamed;
}

} // namespace cad
