#pragma once
// The drawing side of the application's undo: a stack of engine undo groups,
// one row per group, each tagged with the application's undo id. Undoing an id
// reverts every row of the id, newest first; redoing re-applies every row of
// the id. A row counts the engine steps its group really recorded (a group in
// which nothing changed counts none, so undoing it never reverts an older
// change), the view changes made under it and, as the engine does not journal
// its tables, the layer table before and after when the group changed it: a
// layer made, switched or recoloured goes back and forth with the row; and the
// blocks the group made (a symbol loaded to be inserted), which an undo takes
// out of the drawing while no insert uses them and its redo puts back. The
// handle counter goes back with an undo too (when no entity holds a handle
// issued since), so a project saved after an undo is the one before the command.
//
// A redo that draws again entities selected since the undo (a string drawn
// anew under new handles) leaves the selection on what took their place: the
// entity of the same kind, on the same layer, with the same extent.
//
// A group opened by a view operation (StartUndoGroup with 0) while undone rows
// wait for redo changes nothing the redo gives back when it changes no entity:
// its view steps and layer switches (a display toggle showing a reserved
// layer) stay in effect, unrecorded, and the rows still wait. A layer row puts
// back only the layers and settings it changed, so such a switch outlives the
// redo of a row that did not touch that layer. A view group that changed an
// entity cut the engine's redo: the rows no longer wait (RedoWaits).
//
// The stack trusts the engine history only while the two agree: when the
// engine's history holds steps no row accounts for (a change made outside any
// group) or lost steps a row counts (the history was cleared), CannotUndo
// becomes True and an Undo does nothing, so the host resets all undo instead
// of reverting the wrong change.
#include "platform/cadengine/Geometry.h"
#include "platform/cadengine/Tables.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace cadengine {
class Document;
class SelectionSet;
} // namespace cadengine

namespace cad {

class UndoGroups {
public:
    explicit UndoGroups(cadengine::Document& document) { SetDocument(document); }
    void SetDocument(cadengine::Document& document); // a new drawing: the stack is reset

    // Opens a group under the id; 0 takes the last id and writes it back. Rows
    // undone before wait for redo until the group changes the drawing: a group
    // that changed no entity (a zoom, a selection) leaves them to redo.
    void StartUndoGroup(std::int32_t& id);
    // Opens the engine's group again inside the open row, after something (a
    // block load) closed it; its steps count with the row. Nothing when the
    // engine's group is still open.
    void ReopenEngineGroup();
    // Closes the open group now (none opens after it: a redo waits).
    void EndUndoGroup() { CloseGroup(); }
    // Runs a change that belongs to no group: the engine's journal records
    // none of it, and the layers and blocks it makes or changes count as the
    // open group found them. No undo takes it back; a redo waiting stays.
    void OutsideTheHistory(const std::function<void()>& change);
    // A view change of the open group (a zoom, a pan): how to take it back and
    // how to make it again. Ignored while no group is open.
    void AddViewStep(std::function<void()> undo, std::function<void()> redo);
    void Undo(std::int32_t id);
    void Redo(std::int32_t id);
    void ResetUndo();

    bool UndoGroupOpen() const { return open_; }
    std::int32_t LastUndoID() const { return lastId_; }
    bool CannotUndo() const { return cannotUndo_; }
    // Engine steps of the open group so far (changes and view steps).
    std::int32_t UndoStepCount() const;
    // Whether the open group changed the drawing so far (1) or not (0): its
    // view steps do not count.
    std::int32_t UndoChangeCount() const;
    // Whether the rows the last undo took can still be redone (nothing since
    // changed an entity outside a group of its own); true when none wait.
    bool RedoWaits() const;
    // Engine undo or redo steps run by the last Undo or Redo (for checks).
    std::int32_t LastEngineSteps() const { return lastEngineSteps_; }
    std::size_t Rows() const { return rows_.size(); }
    std::size_t CurrentRow() const { return current_; }

private:
    struct ViewStep {
        std::function<void()> undo, redo;
    };
    // The layer table (the engine does not journal it) and the active layer.
    struct LayerTable {
        std::vector<cadengine::Layer> layers;
        std::string active;
        bool operator==(const LayerTable& other) const;
    };
    struct Row {
        std::int32_t id = 0;
        std::size_t engineSteps = 0; // document journal steps
        std::vector<ViewStep> views;
        std::optional<std::pair<LayerTable, LayerTable>> layers; // before and after, when they changed
        std::uint64_t seedBefore = 0, seedAfter = 0;             // the handle counter around the group
        bool view = false;                                       // opened by a view operation (id 0)
        std::vector<std::string> blocksMade;                     // the blocks the group added
        std::vector<std::unique_ptr<cadengine::Block>> taken;    // those its undo took out, for its redo
    };
    LayerTable Layers() const;
    void TakeLayers(LayerTable& table) const;
    bool LayersAsIn(const LayerTable& table) const;
    static bool ViewOnly(const Row& row);
    void TakeBlocks(Row& row);
    void PutBlocks(Row& row);
    // A selected entity as it stood before a redo.
    struct Selected {
        std::string set; // the selection set's name
        std::uint64_t handle;
        int kind;
        std::string layer;
        cadengine::Box box;
    };
    std::vector<Selected> Selection() const;
    void KeepSelection(const std::vector<Selected>& before);
    static void DropErased(cadengine::SelectionSet& set);
    void DropOrJoin();
    // The layers that differ between from and to become as in to.
    void PutLayers(const LayerTable& from, const LayerTable& to);
    void CloseGroup();
    std::size_t DepthBelow(std::size_t row) const; // journal steps of rows 1..row

    cadengine::Document* doc_ = nullptr;
    std::vector<Row> rows_;    // row 0: the base, never undone (SetDocument makes it)
    std::vector<Row> waiting_; // rows undone before the open group, kept for redo until it changes
    std::size_t current_ = 0;  // the top of the stack
    bool open_ = false;
    std::size_t openBase_ = 0;   // journal depth when the open group began
    LayerTable openLayers_;      // the layer table when the open group began
    std::size_t openBlocks_ = 0; // the blocks when the open group began (a block made goes at the end)
    std::uint64_t openSeed_ = 0; // the handle counter when the open group began
    std::size_t baseDepth_ = 0;  // journal steps below row 1 (history older than the stack)
    std::int32_t lastId_ = 0;
    bool cannotUndo_ = false;
    bool redoLost_ = false; // the rows waiting for redo were dropped by a change since the undo
    std::int32_t lastEngineSteps_ = 0;
};

} // namespace cad
