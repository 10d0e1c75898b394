#pragma once
// A drawing document: model space and paper layouts of entities, the tables,
// selection sets and the undo journal. Several documents live side by side (the
// project drawing, the scratch document, previews); entities copy between them
// with the table entries they use (DocumentCopy).
//
// Handles are unique in a document and never reused: the counter only rises,
// also across New, and a file reader sets it past every handle it loaded
// (SetHandleSeed). A copy gets a new handle; the original keeps its own.
#include "DocumentTables.h"
#include "Entities.h"
#include "HandleTable.h"
#include "SelectionSet.h"
#include "SpatialIndex.h"
#include "Tables.h"
#include "UndoJournal.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace cadengine {

// The document's current settings and display switches (kept and handed back;
// the view and the CAD control give them their effect).
struct DocumentSettings {
    std::string activeLayer = "0";
    int currentColour = kColourByLayer;
    std::string currentTextStyle = "STANDARD";
    int currentLineWeight = kWeightByLayer;
    int currentLineType = kLineTypeByLayer;
    double currentLineTypeScale = 1.0;
    double gridX = 1.0, gridY = 1.0;
    double snapX = 1.0, snapY = 1.0;
    bool gridOn = false, snapOn = false;
    Point3 limitsLow{0, 0, 0}, limitsHigh{12, 9, 0};
    Point3 insertionBase{0, 0, 0}; // where the drawing sits when inserted as a block
    int objectSnapFlags = 0;       // 16 bits, passed through
    int pointDisplayMode = 0;
    double pointDisplaySize = 0.0;
    int pickBoxSize = 3;
    int crossHairSize = 5;
    int gripColour = 3;
    int backgroundColour = 249;
    int renderMode = 4;
};

class Document : public BlockSource {
public:
    Document();
    ~Document() override;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Empties the document (entities, tables back to their defaults, sets,
    // history); the handle counter keeps rising.
    void New();
    // Replaces the drawing by another document's, which is left new: entities
    // (with their handles), tables and settings move over without a copy. The
    // history and selection sets start afresh; the handle counter rises past
    // the moved handles. A file read into a scratch document lands this way.
    void TakeDrawingOf(Document& source);

    DocumentSettings settings;

    // ---- handles ----
    Entity* FindByHandle(Handle handle) const;
    Entity* FindByHandle(std::string_view handleText) const { return FindByHandle(ParseHandle(handleText)); }
    Handle HandleSeed() const { return nextHandle_; }
    // Never lowers the counter, and never takes it past the handles kept.
    void SetHandleSeed(Handle next);
    // Lowers the counter back to an earlier value (an undo taking back the
    // entities a command made), only when no entity holds a handle issued since.
    // While the history can still redo, new handles skip those the undo took
    // back, so a handle never names two entities.
    void RewindHandleSeed(Handle earlier);
    // Puts a loaded entity at the end of a list under the handle it was saved with,
    // and moves the counter past it; a handle that is 0, taken, the survey grids'
    // placeholder or absurdly large (over 12 hexadecimal digits) is replaced by a
    // new one. Not journalled. Returns the entity.
    Entity* AddWithHandle(std::unique_ptr<Entity> e, Handle handle, EntityList& list);

    // ---- tables ----
    // Layouts, layers, line types, styles, hatch patterns, image definitions
    // and blocks, with their look-ups. The document keeps here only what
    // touches its entities, handles or history: the entity lists (model space,
    // the active layout), layers and the removals the history must forget.
    DocumentTables& Tables() { return tables_; }
    const DocumentTables& Tables() const { return tables_; }

    // ---- layouts ----
    Layout& Model() { return tables_.Model(); }
    const Layout& Model() const { return tables_.Model(); }
    bool RemoveLayout(std::string_view name); // never "Model"; clears the history
    Layout& ActiveLayout() { return tables_.ActiveLayout(); }
    const Layout& ActiveLayout() const { return tables_.ActiveLayout(); }

    // ---- entities ----
    // A detached entity carrying the current layer, colour, line type and weight.
    template <class T> std::unique_ptr<T> NewEntity() const {
        auto e = std::make_unique<T>();
        ApplyCurrentSettings(*e);
        return e;
    }
    // Adds an entity at the end of a list (the active layout's when null): it gets
    // a new handle and its layer is made to exist.
    Entity* Add(std::unique_ptr<Entity> e, EntityList* list = nullptr);
    template <class T> T* Add(std::unique_ptr<T> e, EntityList* list = nullptr) {
        return static_cast<T*>(Add(std::unique_ptr<Entity>(std::move(e)), list));
    }
    bool Delete(Entity* e);
    Entity* Copy(const Entity& e, EntityList* list = nullptr); // appended, new handle
    // Changes an entity of this document: the old state is journalled, then the
    // change is made and the entity re-indexed.
    void Edit(Entity& e, const std::function<void(Entity&)>& change);
    template <class T> void EditAs(T& e, const std::function<void(T&)>& change) {
        Edit(e, [&](Entity& x) { change(static_cast<T&>(x)); });
    }
    // Re-indexes an entity changed directly (the change is not journalled).
    void Update(Entity& e);

    void Move(Entity& e, Point3 delta);
    void Rotate(Entity& e, Point3 centre, double angle); // anticlockwise, radians
    void Scale(Entity& e, Point3 centre, double factor);
    void Transform(Entity& e, const EngineMatrix& m);
    // Replaces the entity by its parts, appended at the end of its list in order;
    // the original is deleted when asked. Empty when it has no parts.
    std::vector<Entity*> Explode(Entity& e, bool deleteOriginal);
    // Mirrored copies about the line a-b, appended; the originals are deleted
    // unless kept.
    std::vector<Entity*> Mirror(const std::vector<Entity*>& entities, Point3 a, Point3 b, bool keepOriginals);
    // Breaks a polyline at the point on it nearest to p. An open polyline keeps
    // the part up to the point and a new polyline (returned) takes the rest; a
    // closed one is opened there and returned itself. Null when p falls on an
    // end of an open polyline or the polyline has no segment.
    PolylineEntity* BreakPolyline(PolylineEntity& polyline, Point3 p);
    void SendToBack(Entity& e);
    void BringToFront(Entity& e);

    // ---- extents and picking (active layout unless given) ----
    Box Extents() const { return ExtentsOf(ActiveLayout()); }
    Box ExtentsOf(const Layout& layout) const;
    // The six extents numbers (low x, y, z, high x, y, z); an empty drawing
    // reports 0,0,0 - 12,9,0.
    std::array<double, 6> ExtentsValues(const Layout& layout) const;
    // The shown entity nearest to p within the tolerance (the later one on a
    // tie) that the filter, when given, accepts.
    Entity* EntityAt(Point3 p, double tolerance, const SelectionFilter* filter = nullptr) const;
    // Visible entities on layers that are on whose index box overlaps the area.
    std::vector<Entity*> Candidates(const Box& area) const;
    bool IsShown(const Entity& e) const;

    // ---- table entries ----
    NamedTable<Layer>& Layers() { return tables_.Layers(); }
    const NamedTable<Layer>& Layers() const { return tables_.Layers(); }
    Layer& EnsureLayer(std::string_view name);                            // the active layer when empty
    bool RenameLayer(std::string_view oldName, std::string_view newName); // entities follow
    bool DeleteLayer(std::string_view name);    // not "0", the active layer or one in use
    bool SetActiveLayer(std::string_view name); // made to exist

    // What entities ask of the document when they draw or measure themselves.
    const Block* FindBlock(std::string_view name) const override { return tables_.FindBlock(name); }
    const DimensionStyle* FindDimensionStyle(std::string_view name) const override {
        return tables_.DimensionStyles().Find(name);
    }
    // Refused while inserted; clears the history when a step names the block.
    bool DeleteBlock(std::string_view name);
    // An unused block taken out whole, its entities no longer found by their
    // handles, and put back as it was (an undo of the command that loaded it,
    // and its redo): the history is kept. Take answers null while inserted.
    std::unique_ptr<Block> TakeBlock(std::string_view name);
    void PutBlock(std::unique_ptr<Block> block);
    // Removes unused blocks, layers and image definitions; returns how many.
    size_t Purge();

    // ---- selection sets ----
    // The engine's own set is first and never removed.
    SelectionSetList& SelectionSets() { return sets_; }
    const SelectionSetList& SelectionSets() const { return sets_; }

    // ---- undo ----
    // "BEGIN" opens a group, "END" closes it; other texts are ignored.
    void UndoCommand(std::string_view text);
    size_t Undo(size_t steps = 1); // returns the steps undone
    size_t Redo(size_t steps = 1);
    void ClearUndo() { journal_.Clear(); }
    UndoJournal& Journal() { return journal_; }

    // ---- copy between documents ----
    // Copies entities of another document into a list of this one (the active
    // layout's when null) with the table entries they use that this document
    // lacks (see DocumentCopy).
    std::vector<Entity*> CopyFrom(const Document& source, const std::vector<const Entity*>& entities,
                                  EntityList* list = nullptr);
    // Moves every entity of a list of another document (which loses them) to
    // the end of a list of this one (the active layout's when null), with the
    // table entries they use that this document lacks, as one undo step: no
    // entity is copied. The moved entities get new handles; they are returned
    // in their list order. For a document that is dropped afterwards (a file
    // read to be merged).
    std::vector<Entity*> MoveFrom(Document& source, EntityList& from, EntityList* list = nullptr);

private:
    friend class DocumentCopy;
    friend class DocumentRollBack;

    void ApplyCurrentSettings(Entity& e) const;
    Handle IssueHandle();
    void Attach(std::unique_ptr<Entity> e, EntityList& list, size_t position);
    // Appends entities to a list with new handles, journalled, as Add does one
    // at a time, in bulk (see the definition).
    std::vector<Entity*> AppendAll(std::vector<std::unique_ptr<Entity>> entities, EntityList& list);
    // Every entity of one of this document's lists, taken out of it, its
    // handles and its index; the history is cleared (it may name them).
    std::vector<std::unique_ptr<Entity>> TakeAllOf(EntityList& list);
    std::unique_ptr<Entity> Detach(Entity& e);
    void Reindex(Entity& e);
    void JournalAdded(const Entity& e);
    void RevertRecord(JournalRecord& record);
    // The records of a step reverted in the order given; a run of entities
    // put back into one list goes back together (AttachRun).
    template <class Records> void RevertInOrder(Records first, Records last);
    void RevertBackwards(JournalStep& step);
    void AttachRun(const std::vector<JournalRecord*>& run);
    // Puts an entity at the end of a list under a new handle, not journalled
    // (table content such as a block's definition).
    void AddTableContent(std::unique_ptr<Entity> e, EntityList& list);

    HandleTable byHandle_;
    Handle nextHandle_ = 1;
    Handle heldForRedo_ = 0; // handles below it may come back with a redo
    DocumentTables tables_;
    SelectionSetList sets_{*this};
    UndoJournal journal_;
};

} // namespace cadengine
