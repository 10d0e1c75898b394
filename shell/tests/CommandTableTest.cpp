// The command vocabulary as data (core/CommandTable.h) against what the program
// registers: every handler has a row, with the row's undo class; every row of a
// subsystem has a handler; the rows nobody builds yet are exactly the reserved
// keywords (`VN51 --list-unbuilt`).
#include "core/CommandTable.h"
#include "ShellFixture.h"
#include "cad/CadCommands.h"
#include "cad/DrawingInput.h"
#include "cad/DrawingPictures.h"
#include "cad/LayerStyleEdits.h"
#include "cad/SelectionEdits.h"
#include "cad/ui/CADctrlWidget.h"
#include "cad/ui/DrawingEditCommands.h"
#include "cad/ui/InteractiveCommands.h"
#include "shell/ReservedCommands.h"
#include "survey/SurveyCommands.h"
#include "survey/SurveyEditCommands.h"
#include "testsupport/RecordingSurveyEditDialogs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>

namespace {

using vn::test::StartedProgram;

TEST(CommandTable, RowsAreWellFormedAndUnique) {
    std::set<std::string_view> seen;
    vn::CommandKeywordTable table;
    for (const vn::CommandRow& row : vn::CommandRows()) {
        EXPECT_TRUE(seen.insert(row.keyword).second) << "two rows for " << row.keyword;
        EXPECT_NO_THROW(table.Reserve(row.keyword)) << row.keyword;
        // Whether a word may follow the keyword is decided for every row: none,
        // words its command reads, or number words with "#" where the number goes.
        EXPECT_FALSE(row.words.empty()) << row.keyword << " does not say whether it takes a word";
        EXPECT_TRUE(row.words == vn::kTakesNoWord || row.words == vn::kReadsItsWords ||
                    row.words.find('#') != std::string_view::npos)
            << row.keyword << ": \"" << row.words << "\" is no words column";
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

// A row names the subsystem that registers its keyword: what a subsystem's
// registrations put on a table of their own has rows that name that subsystem.
TEST(CommandTable, RowsNameTheSubsystemThatRegistersThem) {
    StartedProgram p;
    ASSERT_TRUE(p.started);
    cad::CADctrlWidget& control = p.program->CadWidget();
    frmGrids& grids = p.program->Grids();
    vn::test::RecordingSurveyEditDialogs dialogs;
    const struct {
        vn::CommandOwner owner;
        std::function<void(vn::CommandKeywordTable&)> registerAll;
    } subsystems[] = {
        {vn::CommandOwner::Cad,
         [&](vn::CommandKeywordTable& table) {
             cad::RegisterCadCommands(table, control.Control());
             cad::RegisterInteractiveCommands(table, control.Control());
             cad::RegisterDrawingEditCommands(table, control);
             cad::RegisterDrawingInputCommands(
                 table, std::make_shared<cad::DrawingInput>(
                            cad::DrawingInputPorts{control.Control(), control.Control(), {}, {}, {}}));
             const cad::DrawingEditPorts edits{control.Control().Drawing(),
                                               control.Control(),
                                               control.Control().Selection(),
                                               control.Control().Views(),
                                               control.Control(),
                                               {},
                                               {},
                                               {},
                                               {}};
             cad::RegisterSelectionEditCommands(table, std::make_shared<cad::SelectionEdits>(edits));
             cad::RegisterLayerStyleCommands(table, std::make_shared<cad::LayerStyleEdits>(edits));
             cad::RegisterDrawingPictureCommands(table, std::make_shared<cad::DrawingPictures>(edits));
         }},
        {vn::CommandOwner::Survey,
         [&](vn::CommandKeywordTable& table) {
             survey::RegisterSurveyCommands(table, grids);
             survey::RegisterSurveyEditCommands(
                 table, std::make_shared<survey::SurveyEditCommands>(
                            grids, survey::SurveyEditPorts{control.Control(),
                                                           control.Control(),
                                                           control.Control().Selection(),
                                                           dialogs,
                                                           {},
                                                           {},
                                                           {}}));
         }},
    };
    for (const auto& subsystem : subsystems) {
        vn::CommandKeywordTable table;
        subsystem.registerAll(table);
        for (const std::string& keyword : table.Keywords()) {
            const vn::CommandRow* row = vn::FindCommandRow(keyword);
            ASSERT_NE(row, nullptr) << keyword;
            EXPECT_EQ(row->owner, subsystem.owner)
                << "\"" << keyword << "\" is registered by " << vn::OwnerName(subsystem.owner)
                << " but its row names " << vn::OwnerName(row->owner);
        }
    }
}

// A keyword is registered once: a subsystem registering one another took
// already stops start-up instead of losing one of the two handlers unseen.
TEST(CommandTable, AKeywordRegisteredTwiceIsRefused) {
    StartedProgram p;
    ASSERT_TRUE(p.started);
    for (const char* taken : {"trimto", "writesel"}) {
        vn::CommandKeywordTable table;
        table.Register(taken, [](const std::string&) {});
        EXPECT_THROW(cad::RegisterDrawingEditCommands(table, p.program->CadWidget()), std::invalid_argument)
            << taken;
    }
}

// The table's undo classes are the ones the undo framework uses for a keyword;
// a name outside the vocabulary (an undo group's label) is undoable.
TEST(CommandTable, UndoClassComesFromTheRows) {
    const struct {
        const char* keyword;
        vn::UndoClass undo;
    } cases[] = {{"new", vn::UndoClass::Reset},     {"zi", vn::UndoClass::NoUndo},
                 {"join", vn::UndoClass::Undoable}, {"exit", vn::UndoClass::Ignored},
                 {"redo", vn::UndoClass::Ignored},  {"no such group", vn::UndoClass::Undoable}};
    for (const auto& c : cases) EXPECT_EQ(vn::UndoClassOf(c.keyword), c.undo) << c.keyword;
}

// Every row that is not plainly undoable says why: a command that empties
// the undo list tells the user its row's reason, and one that changes no
// data has its own.
TEST(CommandTable, EveryRowThatIsNotPlainlyUndoableSaysWhy) {
    for (const vn::CommandRow& row : vn::CommandRows()) {
        if (row.undo == vn::UndoClass::Undoable)
            EXPECT_TRUE(row.undoWhy.empty()) << row.keyword;
        else
            EXPECT_FALSE(row.undoWhy.empty()) << row.keyword << " does not say why it is not undoable";
        if (!row.emptiesWhen.empty())
            EXPECT_NE(row.undo, vn::UndoClass::Reset) << row.keyword << ": it empties the list always";
    }
}

// The guide's list of the commands that empty the undo list, one line a
// reason (- "new", "close": a new project replaces the open one), as the
// command table's rows give them, in the order of their first row.
std::string GuideList() {
    std::map<std::string, std::string> byReason;
    std::vector<std::string> reasons;
    for (const vn::CommandRow& row : vn::CommandRows()) {
        if (!vn::MayEmptyTheUndoList(row)) continue;
        const std::string reason(vn::WhyItEmptiesTheUndoList(row));
        std::string& keywords = byReason[reason];
        if (keywords.empty()) reasons.push_back(reason);
        keywords += (keywords.empty() ? "\"" : ", \"") + std::string(row.keyword) + "\"";
    }
    std::string text;
    for (const std::string& reason : reasons) text += "- " + byReason[reason] + ": " + reason + "\n";
    return text;
}

TEST(CommandTable, TheGuideListsTheCommandsThatEmptyTheUndoListAsTheTableDoes) {
    const std::string path = std::string(VN_SOURCE_TREE) + "/docs/guide/04-coded-drawing.md";
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    const std::string guide((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The list follows the paragraph that begins so, up to the blank line after it.
    const std::size_t lead = guide.find("The commands below empty the undo list");
    ASSERT_NE(lead, std::string::npos) << "the guide's list is not where it was";
    const std::size_t from = guide.find("\n\n- ", lead);
    ASSERT_NE(from, std::string::npos);
    const std::size_t to = guide.find("\n\n", from + 2);
    const std::string listed = guide.substr(from + 2, to - from - 1);
    EXPECT_EQ(listed, GuideList()) << "the guide's list differs from the command table's rows; the list they "
                                      "give is the second above";
}

} // namespace
