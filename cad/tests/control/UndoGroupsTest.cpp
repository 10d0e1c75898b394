// The drawing's undo groups and a waiting redo: a line drawn and undone waits
// for its redo while the groups after it change nothing (a zoom or a
// selection records no step); a group that changes the drawing, an entity or
// only the layer table (a layer made, recoloured or made current), ends it.
#include "cad/UndoGroups.h"
#include "platform/cadengine/Document.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

TEST(UndoGroupsTest, OnlyAGroupThatChangesTheDrawingOrItsLayersEndsAWaitingRedo) {
    struct Case {
        const char* group;
        std::function<void(cadengine::Document&)> change;
        bool endsTheRedo;
    };
    const Case cases[] = {
        {"nothing changed", [](cadengine::Document&) {}, false},
        {"a line drawn", [](cadengine::Document& doc) { doc.Add(std::make_unique<cadengine::LineEntity>()); },
         true},
        {"a layer made", [](cadengine::Document& doc) { doc.EnsureLayer("NEW"); }, true},
        {"a layer recoloured", [](cadengine::Document& doc) { doc.Layers().Find("OLD")->colour = 5; }, true},
        {"another layer made current", [](cadengine::Document& doc) { doc.SetActiveLayer("OLD"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        cadengine::Document doc;
        doc.EnsureLayer("OLD");
        cad::UndoGroups groups(doc);
        std::int32_t drawn = 1, next = 2;
        groups.StartUndoGroup(drawn);
        const cadengine::Handle line = doc.Add(std::make_unique<cadengine::LineEntity>())->GetHandle();
        groups.Undo(drawn);
        ASSERT_EQ(doc.FindByHandle(line), nullptr);

        groups.StartUndoGroup(next);
        c.change(doc);
        groups.Redo(drawn); // closes the group first
        EXPECT_EQ(doc.FindByHandle(line) == nullptr, c.endsTheRedo);
        EXPECT_FALSE(groups.CannotUndo());
    }
}

} // namespace
