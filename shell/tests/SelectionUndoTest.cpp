// The selection as a part of the undo, through the undo framework: a drawing
// whose shots can be erased (and drawn again by the undo), a selection of
// them, commands that select and erase.
#include "shell/undo/SelectionUndo.h"
#include "shell/undo/CommandUndo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

using Shots = SelectionUndoRecorder::Shots;

// Shots 1 to 9 drawn, some selected. An erase takes shots out of the drawing
// and the selection; its undo (the drawing's recorder, replaying before the
// selection's) draws them again, its redo takes them out again.
class Survey final : public UndoRecorder {
public:
    std::set<int> drawn{1, 2, 3, 4, 5, 6, 7, 8, 9};
    Shots selected;

    void Select(Shots shots) { selected = std::move(shots); }
    void Draw() { changed_ = true; } // an entity that is no shot
    void Erase() {
        erasing_[group_] = selected;
        for (int shot : selected) drawn.erase(shot);
        selected.clear();
        changed_ = true;
    }
    Shots Taken() const {
        Shots taken;
        for (int shot : selected)
            if (drawn.count(shot)) taken.push_back(shot);
        return taken;
    }
    void Put(const Shots& shots) {
        selected.clear();
        for (int shot : shots)
            if (drawn.count(shot)) selected.push_back(shot);
        std::sort(selected.begin(), selected.end());
    }

    void StartUndoGroup(std::int32_t id) override { group_ = id, changed_ = false; }
    void Undo(std::int32_t id) override {
        for (int shot : erasing_[id]) drawn.insert(shot);
    }
    void Redo(std::int32_t id) override {
        for (int shot : erasing_[id]) drawn.erase(shot);
    }
    void ResetUndo() override { erasing_.clear(); }
    bool CannotUndo() override { return false; }
    void SetRecording(bool) override {}
    bool ChangedInGroup() override { return changed_; }

private:
    std::map<std::int32_t, Shots> erasing_;
    std::int32_t group_ = 0;
    bool changed_ = false;
};

class SelectionUndo : public testing::Test {
protected:
    SelectionUndo()
        : undo(keywords), selection({[this](const Shots&) { return survey.Taken(); },
                                     [this](const Shots& shots) { survey.Put(shots); },
                                     [this] {
                                         return std::any_of(undo.Entries().begin(), undo.Entries().end(),
                                                            [](const UndoEntry& e) { return !e.visible; });
                                     }}) {
        keywords.Register("select", [this](const std::string& shots) { survey.Select(Parse(shots)); });
        keywords.Register("find", [this](const std::string& shots) { survey.Select(Parse(shots)); });
        keywords.Register("erase", [this](const std::string&) { survey.Erase(); });
        keywords.Register("text", [this](const std::string&) { survey.Draw(); });
        undo.AddRecorder(&selection.Look());
        undo.AddRecorder(&survey);
        undo.AddRecorder(&selection);
        undo.ResetAllUndo();
    }
    static Shots Parse(const std::string& text) {
        Shots shots;
        for (char c : text) shots.push_back(c - '0');
        return shots;
    }
    void Run(const std::string& line) {
        const std::string keyword = line.substr(0, line.find(' '));
        const std::string argument = line.size() > keyword.size() ? line.substr(keyword.size() + 1) : "";
        undo.BeginCommandUndo(keyword);
        keywords.Find(keyword)->run(argument);
        undo.EndCommandUndo(keyword);
    }
    void Undo() { undo.PerformUndo(undo.NewestUndoableId()); }
    std::string Selected() const {
        std::string out;
        for (int shot : survey.selected) out += std::to_string(shot);
        return out;
    }
    std::string List() const {
        std::string out;
        for (const UndoEntry& e : undo.Entries()) out += (e.visible ? "+" : "-") + e.caption.substr(5) + " ";
        return out;
    }

    vn::CommandKeywordTable keywords;
    CommandUndo undo;
    Survey survey;
    SelectionUndoRecorder selection;
};

// A selection command is a step of its own, undone and redone; a find is none.
TEST_F(SelectionUndo, ASelectionCommandIsAStepAndAFindIsNone) {
    Run("text");
    Run("select 12");
    EXPECT_EQ(List(), "+select +text ");
    Undo();
    EXPECT_EQ(Selected(), "") << "the undo takes back only the selection";
    EXPECT_EQ(List(), "-select +text ");
    undo.PerformRedo();
    EXPECT_EQ(Selected(), "12");
    Run("find 345");
    EXPECT_EQ(List(), "+select +text ");
    Undo();
    EXPECT_EQ(Selected(), "") << "the find went with the step it followed";
}

// An erase's undo gives back the selection the user had, once the points are
// drawn again; its redo the empty one it left.
TEST_F(SelectionUndo, AnEditsUndoGivesBackTheSelectionTheUserHad) {
    Run("select 35");
    Run("erase");
    EXPECT_EQ(Selected(), "");
    Undo();
    EXPECT_EQ(Selected(), "35");
    undo.PerformRedo();
    EXPECT_EQ(Selected(), "");
    Undo();
    Undo();
    EXPECT_EQ(Selected(), "") << "then the selection's own undo";
}

// A selection made while the redo waits is the user's: no step, kept through
// the redo (less what the redo erases). The undo after that gives back the
// selection taken before the erase, as every undo of a command does.
TEST_F(SelectionUndo, ASelectionMadeWhileTheRedoWaitsIsKeptByTheRedoNotByTheUndo) {
    Run("select 3");
    Run("erase");
    Undo();
    ASSERT_EQ(Selected(), "3");
    Run("select 1357");
    EXPECT_EQ(List(), "-erase +select ") << "no step: the redo still waits";
    undo.PerformRedo();
    EXPECT_EQ(Selected(), "157");
    Undo();
    EXPECT_EQ(Selected(), "3");
}

// A selection made outside any command (a row clicked in a grid, a point in
// the drawing) is the one an edit's undo gives back, as is the pane's edit,
// which runs as an edit outside a command.
TEST_F(SelectionUndo, AnUndoGivesBackASelectionMadeOutsideAnyCommand) {
    Run("text");
    survey.Select({3});
    Run("erase");
    Undo();
    EXPECT_EQ(Selected(), "3");
    survey.Select({5});
    ASSERT_TRUE(undo.RecordEdit("Feature Change", [this] { survey.Erase(); }));
    Undo();
    EXPECT_EQ(Selected(), "5");
}

// Whatever came between a command and its undo (a find, another find, a
// selection), the undo gives back the selection taken before the command;
// two undos give back the one before the older command.
TEST_F(SelectionUndo, AnUndoGivesBackTheSelectionBeforeItsCommandWhateverCameBetween) {
    Run("find 1");
    Run("text");
    Run("find 2");
    Run("find 45");
    Undo();
    EXPECT_EQ(Selected(), "1") << "the finds after the text went with it";
    undo.PerformRedo();
    EXPECT_EQ(Selected(), "45") << "the redo gives back what the undo took";
    Run("select 67");
    Run("erase");
    Undo();
    EXPECT_EQ(Selected(), "67");
    Undo();
    EXPECT_EQ(Selected(), "45");
}

} // namespace
