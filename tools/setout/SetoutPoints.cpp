/*
 * Copies the blocks and lines named in a block list onto one layer and reads that layer back as
 * numbered setting-out rows. GenerateSetout fixes the order: the layer is emptied, ScanList
 * narrows the list to names the drawing has, CopyBlocks and CopyLines make the copies, and
 * RowsOfSetoutLayer turns them into rows. Code, inset and level pass between these steps only as
 * the text tag on the copies. ExplodeBlockGroups is a separate entry that places group blocks at
 * measured corners on the same layer.
 */
#include "SetoutPoints.h"

#include "core/QivFormat.h"
#include "core/QivText.h"
#include "core/VbNumber.h"
#include "platform/cadengine/Entities.h"

#include <cmath>
#include <fstream>
#include <strings.h>

namespace vn::setout {

using cadengine::Document;
using cadengine::Entity;
using cadengine::InsertEntity;
using cadengine::LineEntity;
using cadengine::Point3;

namespace {

bool SameName(const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// Rows can differ in length, so a missing column reads as an empty string. The row itself must
// exist.
std::string Column(const BlockList& list, size_t row, size_t col) {
    return col < list[row].size() ? list[row][col] : std::string();
}

// List lengths are millimetres, drawing lengths metres: 1500 in the file gives 1.5.
double Metres(const BlockList& list, size_t row, size_t col) {
    return vb::Val(Column(list, row, col)) / 1000.0;
}

std::string Description(const BlockList& list, size_t row) {
    return Qivutils::ReplaceAll(Column(list, row, 2), " ", "_");
}

// The first row from `from` naming the entry in column 1; list size when none.
size_t FindName(const BlockList& list, const std::string& name, size_t from) {
    for (size_t r = from; r < list.size(); ++r)
        if (SameName(Column(list, r, 1), name)) return r;
    return list.size();
}

// The row of a name of the kind ("BLOCK" or "LAYER"): the first row naming it,
// or, when that row is of the other kind, the next one naming it. 0 (the
// header) and rows past the end mean none.
size_t RowOf(const BlockList& list, const std::string& name, const char* kind) {
    size_t row = FindName(list, name, 0);
    // With BLOCK,PEG in row 2 and LAYER,PEG in row 5, a search for the layer first meets row 2,
    // sees the other kind and goes on to row 5.
    if (row < list.size() && !SameName(Column(list, row, 0), kind)) row = FindName(list, name, row + 1);
    return row < list.size() ? row : 0;
}

// Gathers the pointers before anything is changed. Callers copy or delete while they walk the
// result, which would disturb a direct walk over the model's entities.
std::vector<Entity*> ModelEntities(Document& drawing, const std::function<bool(const Entity&)>& keep) {
    std::vector<Entity*> found;
    for (const auto& e : drawing.Model().entities)
        if (e && keep(*e)) found.push_back(e.get());
    return found;
}

bool IsInsert(const Entity& e) {
    return e.Kind() == cadengine::EntityKind::Insert;
}

void EraseLayer(Document& drawing, const std::string& layer) {
    for (Entity* e : ModelEntities(drawing, [&](const Entity& e) { return SameName(e.layer, layer); }))
        drawing.Delete(e);
}

void PutOnSetout(Document& drawing, Entity& e) {
    drawing.Edit(e, [](Entity& c) { c.layer = kSetoutLayer; });
}

void TagBlockCopy(Document& drawing, Entity& copy, const BlockList& list) {
    const auto& insert = static_cast<const InsertEntity&>(copy);
    const size_t row = RowOf(list, insert.blockName, "BLOCK");
    const cadengine::Block* block = drawing.FindBlock(insert.blockName);
    if (row == 0 || !block) return;
    // The mark is an offset from the block's base point in block coordinates, and the insert's
    // transform carries it into the drawing. With base point 0,0, offsets of 500 and 250 mm and an
    // unscaled, unrotated insert at 10,20 it lands at 10.5,20.25.
    const Point3 mark{block->basePoint.x + Metres(list, row, 3), block->basePoint.y + Metres(list, row, 4),
                      block->basePoint.z};
    const Point3 at = insert.BlockToWorld(*block).Transform(mark);
    const std::string tag = SetoutTag(Description(list, row), at.x, at.y, Metres(list, row, 5));
    drawing.Edit(copy, [&](Entity& c) { c.tag = tag; });
}

void TagLineCopy(Document& drawing, Entity& copy, const BlockList& list) {
    const size_t row = RowOf(list, copy.layer, "LAYER");
    if (row == 0) return;
    // For a line the first number is no position but the inset in metres, which LineRows applies
    // later.
    const std::string tag =
        SetoutTag(Description(list, row), Metres(list, row, 3), Metres(list, row, 4), Metres(list, row, 5));
    drawing.Edit(copy, [&](Entity& c) { c.tag = tag; });
}

// Step 2: the blocks and layers the list names that the drawing has.
void ScanList(Document& drawing, const BlockList& list, std::vector<std::string>& blocks,
              std::vector<std::string>& layers) {
    for (size_t r = 0; r < list.size(); ++r) {
        const std::string kind = Column(list, r, 0), name = Column(list, r, 1);
        if (SameName(kind, "BLOCK")) {
            cadengine::Block* block = drawing.Tables().FindBlock(name);
            if (!block) continue;
            // This changes the block definition, not one insert, so the original inserts of the
            // block are affected as well as the copies.
            for (const auto& part : block->entities)
                if (part) part->layer = kSetoutLayer;
            // A name listed twice is stored twice, but Named only asks whether it is present, so
            // each insert is still copied once.
            blocks.push_back(name);
        } else if (SameName(kind, "LAYER") && drawing.Layers().Find(name)) {
            layers.push_back(name);
        }
    }
}

bool Named(const std::vector<std::string>& names, const std::string& name) {
    for (const std::string& n : names)
        if (SameName(n, name)) return true;
    return false;
}

void CopyBlocks(Document& drawing, const BlockList& list, const std::vector<std::string>& blocks) {
    for (Entity* insert : ModelEntities(drawing, [&](const Entity& e) {
             return IsInsert(e) && Named(blocks, static_cast<const InsertEntity&>(e).blockName);
         })) {
        Entity* copy = drawing.Copy(*insert);
        PutOnSetout(drawing, *copy);
        TagBlockCopy(drawing, *copy, list);
    }
}

void CopyLines(Document& drawing, const BlockList& list, const std::vector<std::string>& layers) {
    for (Entity* line : ModelEntities(drawing, [&](const Entity& e) {
             return (e.Kind() == cadengine::EntityKind::Line ||
                     e.Kind() == cadengine::EntityKind::Polyline) &&
                    Named(layers, e.layer);
         })) {
        Entity* copy = drawing.Copy(*line);
        // The list row is found by the layer the copy still has from its original, so the tag must
        // be set before PutOnSetout replaces that layer.
        TagLineCopy(drawing, *copy, list);
        PutOnSetout(drawing, *copy);
    }
}

// The number is the row count before adding, plus one, so a line that follows point 1 gives points
// 2 and 3.
void AddRow(std::vector<SetoutRow>& rows, const std::string& code, Point3 p) {
    rows.push_back({true, std::to_string(rows.size() + 1), code, CellText(p), {}});
}

// Moves both ends of the line inwards by the inset and gives a row for each.
void LineRows(Document& drawing, LineEntity& line, const std::string& code, double inset, double level,
              std::vector<SetoutRow>& rows) {
    auto towards = [inset](Point3 from, Point3 to) {
        const double dx = to.x - from.x, dy = to.y - from.y, length = std::hypot(dx, dy);
        // A line without length has no direction; returning the point unchanged avoids a division
        // by zero.
        if (length == 0.0) return from;
        return Point3{from.x + inset * dx / length, from.y + inset * dy / length, from.z};
    };
    drawing.EditAs<LineEntity>(line, [&](LineEntity& l) {
        l.start = towards(l.start, l.end);
        // The start has already moved here, but while the inset is shorter than the line the
        // direction back is the same. From 0,0 to 10,0 with inset 1 the line becomes 1,0 to 9,0.
        l.end = towards(l.end, l.start);
    });
    // Read after the edit, so the rows hold the moved ends; the height is the list's level, not
    // the line's.
    AddRow(rows, code, {line.start.x, line.start.y, level});
    AddRow(rows, code, {line.end.x, line.end.y, level});
}

std::vector<SetoutRow> RowsOfSetoutLayer(Document& drawing) {
    std::vector<SetoutRow> rows;
    for (Entity* e :
         ModelEntities(drawing, [](const Entity& e) { return SameName(e.layer, kSetoutLayer); })) {
        const std::string code = Qivutils::GetCommaField(0, e->tag);
        const double a = Qivutils::GetCommaFieldVal(1, e->tag), level = Qivutils::GetCommaFieldVal(3, e->tag);
        if (IsInsert(*e)) {
            const Point3 at = static_cast<const InsertEntity*>(e)->insertion;
            AddRow(rows, code, {at.x, at.y, level});
        } else if (e->Kind() == cadengine::EntityKind::Line) {
            LineRows(drawing, static_cast<LineEntity&>(*e), code, a, level, rows);
        }
    }
    return rows;
}

} // namespace

BlockList ReadBlockList(const std::string& path) {
    BlockList list;
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        // The stream is binary, so the CR of a CR LF ending is still there and would stick to the
        // last field.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> fields;
        // There is one field more than there are commas, so even an empty line makes a row and row
        // numbers keep step with the file's lines.
        for (int n = 0, count = Qivutils::CountOccurrences(line, ",") + 1; n < count; ++n)
            fields.push_back(Qivutils::GetCommaField(n, line));
        list.push_back(std::move(fields));
    }
    return list;
}

std::string SetoutTag(const std::string& description, double a, double b, double level) {
    return description + "," + CellText(a, b, level);
}

int ExplodeBlockGroups(Document& drawing, const std::vector<CornerRow>& corners) {
    drawing.SetActiveLayer(kSetoutLayer);
    // Gathered once, before any copy exists, so a copy set down near a later corner is not taken
    // for a group itself.
    const std::vector<Entity*> groups = ModelEntities(drawing, [](const Entity& e) {
        return IsInsert(e) && vb::UCase(static_cast<const InsertEntity&>(e).blockName).rfind("GROUP", 0) == 0;
    });
    int exploded = 0;
    for (const CornerRow& corner : corners) {
        const Point3 clicked = CellPoint(corner.computed), measured = CellPoint(corner.measured);
        for (Entity* group : groups) {
            const Point3 at = static_cast<const InsertEntity*>(group)->insertion;
            // An insert 1 mm off in X and Y is taken, one 3 mm off in X alone is not. One insert
            // can match several corners and then gives a copy for each.
            if (std::abs(at.x - clicked.x) >= kGroupCornerTolerance ||
                std::abs(at.y - clicked.y) >= kGroupCornerTolerance)
                continue;
            Entity* copy = drawing.Copy(*group);
            // Only X and Y change, so the group keeps its height. The move comes before Explode,
            // while one insertion point still carries the whole group.
            drawing.EditAs<InsertEntity>(static_cast<InsertEntity&>(*copy), [&](InsertEntity& c) {
                c.layer = kSetoutLayer;
                c.insertion.x = measured.x;
                c.insertion.y = measured.y;
            });
            drawing.Explode(*copy, true);
            ++exploded;
        }
    }
    return exploded;
}

std::vector<SetoutRow> GenerateSetout(Document& drawing, const BlockList& list) {
    // Clearing first lets a second run replace the first; old copies left on the layer would be
    // read back as points again.
    EraseLayer(drawing, kSetoutLayer);
    drawing.EnsureLayer(kSetoutLayer);
    std::vector<std::string> blocks, layers;
    ScanList(drawing, list, blocks, layers);
    CopyBlocks(drawing, list, blocks);
    CopyLines(drawing, list, layers);
    return RowsOfSetoutLayer(drawing);
}

} // namespace vn::setout
