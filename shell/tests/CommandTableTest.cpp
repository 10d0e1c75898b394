// The command vocabulary as data (core/CommandTable.h) against what the program
// registers: every handler has a row, with the row's undo class; every row of a
// subsystem has a handler; the rows nobody builds yet are exactly the reserved
// keywords (`VN51 --list-unbuilt`).
#include "CommandTable.h"
#include "CADctrlWidget.h"
#include "DrawingEditCommands.h"
#include "ReservedCommands.h"
#include "ShellFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

namespace {

using vn::test::StartedProgram;

TEST(CommandTable, RowsAreWellFormedAndUnique) {
    std::set<std::string_view> seen;
    vn::CommandKeywordTable table;
    for (const vn::CommandRow& row : vn::CommandRows()) {
        EXPECT_TRUE(seen.insert(row.keyword).second) << "two rows for " << row.keyword;
        EXPECT_NO_THROW(table.Reserve(row.keyword, row.undo)) << row.keyword;
    }
}

TEST(CommandTable, EveryHandlerHasARowAndEveryBuiltRowAHandler) {
    StartedProgram p;
    ASSERT_TRUE(p.started);
    const vn::CommandKeywordTable& program = p.alpha().Keywords();
    for (const std::string& keyword : program.Keywords()) {
        const vn::CommandEntry* entry = program.Find(keyword);
        const vn::CommandRow* row = vn::FindCommandRow(keyword);
        if (!row) {
            ADD_FAILURE() << "\"" << keyword << "\" has a handler and no row";
            continue;
        }
        EXPECT_EQ(entry->undo, row->undo) << keyword;
        EXPECT_EQ(entry->reserved, row->owner == vn::CommandOwner::Unbuilt)
            << "\"" << keyword << "\" (" << vn::OwnerName(row->owner) << ")"
            << (entry->reserved ? " has a row and no handler" : " has a handler but its row says unbuilt");
    }
    for (const vn::CommandRow& row : vn::CommandRows())
        EXPECT_NE(program.Find(row.keyword), nullptr) << row.keyword << " is neither registered nor reserved";
}

// A keyword is registered once: a subsystem registering one another took
// already stops start-up instead of losing one of the two handlers unseen.
TEST(CommandTable, AKeywordRegisteredTwiceIsRefused) {
    StartedProgram p;
    ASSERT_TRUE(p.started);
    for (const char* taken : {"trimto", "writesel"}) {
        vn::CommandKeywordTable table;
        table.Register(taken, vn::UndoClass::Undoable, [](const std::string&) {});
        EXPECT_THROW(cad::RegisterDrawingEditCommands(table, p.program->CAD()), std::invalid_argument)
            << taken;
    }
}

// The table's undo classes are the ones the undo framework uses for a keyword;
// a name outside the vocabulary (an undo group's label) is undoable.
TEST(CommandTable, StandingUndoClassComesFromTheRows) {
    const struct {
        const char* keyword;
        vn::UndoClass undo;
    } cases[] = {{"new", vn::UndoClass::Reset},     {"zi", vn::UndoClass::NoUndo},
                 {"join", vn::UndoClass::Undoable}, {"exit", vn::UndoClass::Ignored},
                 {"redo", vn::UndoClass::Ignored},  {"no such group", vn::UndoClass::Undoable}};
    for (const auto& c : cases) EXPECT_EQ(vn::shell::StandingUndoClass(c.keyword), c.undo) << c.keyword;
}

} // namespace
