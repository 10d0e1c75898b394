// The main window's drawing edits, small windows and handlers: the selection
// edits through their keywords in the program itself (headless, with picks
// and answers), the quadrant zoom, object snap, the paper-space drop-down, the
// report window and About box (logic and offscreen screenshots), the e-mail
// bundle, the handlers' rules, and one end-to-end script whose bundle is read
// back by Python's own e-mail parser.
#include "ShellFixture.h"
#include "cad/Styles.h"
#include "cad/ui/CADctrlWidget.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/QivFiles.h"
#include "core/VnError.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/DrawingFiles.h"
#include "platform/cadengine/Entities.h"
#include "platform/headless/AnswerQueue.h"
#include "platform/headless/PickQueue.h"
#include "shell/ClickModes.h"
#include "shell/DrawingToolbar.h"
#include "shell/ShellHandlers.h"
#include "shell/ToolbarLayout.h"
#include "shell/frmAbout.h"
#include "shell/frmNotepad.h"
#include "shell/frmSend.h"
#include "shell/ui/frmAboutView.h"
#include "shell/ui/frmNotepadView.h"
#include "testsupport/HeadlessRun.h"
#include "testsupport/TempAppFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>

using vn::test::ProgramRun;
using vn::test::StartedProgram;
using vn::test::TempAppFolder;

namespace {

// Headless mode for one scope. The mode and both queues belong to the whole process, so the
// destructor empties the queues as well as switching the mode off. Otherwise picks or answers that
// one test left unused would be taken by the next.
struct Headless {
    Headless() { vn::ui::SetHeadless(true); }
    ~Headless() {
        vn::ui::SetHeadless(false);
        vn::ui::PickQueue::Instance().Clear();
        vn::ui::AnswerQueue::Instance().Clear();
    }
};

// The program with one line (1,1)-(4,5) in its drawing, selected.
class SelectionEdits : public testing::Test {
protected:
    // The starting state the tests count on: one line of length 5 (3 across, 4 up), selected. A
    // test that needs something else selected, or nothing, has to change the selection first.
    SelectionEdits() : cad(p.program->CadWidget()) {
        handle = cad.Control().CREATEline({1, 1, 0}, {4, 5, 0}, "0", 7);
        cad.Control().Selection().doSelect("ALL", "");
    }
    // Queues the points that the next commands take where a user would click. The first edit case
    // leaves its pick unused, yet the next one scales about its own base point, so a new set has
    // to replace what was left and not join it.
    void Picks(std::vector<vn::ui::Pick> picks) { vn::ui::PickQueue::Instance().Set(std::move(picks)); }
    void Answers(std::vector<std::string> answers) {
        vn::ui::AnswerQueue::Instance().Set(std::move(answers));
    }
    // The drawing's lines as "x1,y1-x2,y2" texts, in drawing order.
    std::vector<std::string> Lines() {
        // Gives a whole drawing as short texts that compare in one go. Entities of other types are
        // passed over, so blocks, images and points do not show up here and need checks of their
        // own.
        std::vector<std::string> lines;
        for (const auto& e : cad.Control().Drawing().Model().entities)
            if (auto* line = cadengine::As<cadengine::LineEntity>(e.get())) {
                // Rounded, not cut: a turned coordinate may come out as 0.9999999 or -3.9999999,
                // which a plain cast would make 0 or -3. The expected texts are therefore whole
                // numbers, and a difference of less than half a unit is not seen.
                auto t = [](double v) { return std::to_string(int(std::lround(v))); };
                lines.push_back(t(line->start.x) + "," + t(line->start.y) + "-" + t(line->end.x) + "," +
                                t(line->end.y));
            }
        return lines;
    }
    // The order of these members matters. Headless mode is on before the program starts and goes
    // off after it is destroyed, since members are destroyed in reverse. The widget reference is
    // bound to the program, so it has to come after it.
    Headless headless;
    StartedProgram p;
    cad::CADctrlWidget& cad;
    std::string handle;
};

// Each case starts from the selected line (1,1)-(4,5), because the loop undoes what the case
// before it changed. One table can thus hold edits that succeed and edits that are cancelled, and
// the expected lines alone tell which is which.
TEST_F(SelectionEdits, EachEditChangesTheSelectionAsItsPicksAndAnswersSay) {
    struct Case {
        const char* command;
        std::vector<vn::ui::Pick> picks;
        std::vector<std::string> answers;
        std::vector<std::string> lines;
    };
    // Worked values: scaling by 2 about the origin takes (4,5) to (8,10). With base (1,1) and the
    // answered factor 3, not the typed 2, it goes to 1+3*3=10 and 1+4*3=13. Mirroring in the y
    // axis turns x into -x. A clockwise quarter turn takes (x,y) to (y,-x), so (4,5) becomes
    // (5,-4).
    const Case cases[] = {
        {"cadscale 0,0,0,2", {{50, 50}}, {}, {"2,2-8,10"}}, // no pick taken
        {"cadscale 2", {{1, 1}}, {"3"}, {"1,1-10,13"}},     // base point and factor asked
        {"cadmove", {{0, 0}, {10, 20}}, {}, {"11,21-14,25"}},
        {"cadcopy", {{0, 0}, {10, 20}}, {}, {"1,1-4,5", "11,21-14,25"}},
        {"cadmirror", {{0, 0}, {0, 10}}, {""}, {"-1,1--4,5"}}, // empty answer: delete the original
        {"cadmirror", {{0, 0}, {0, 10}}, {"n"}, {"1,1-4,5", "-1,1--4,5"}},
        {"cadrot", {{0, 0}}, {"90"}, {"1,-1-5,-4"}}, // clockwise about the base point
        {"cadmove", {{0, 0}}, {}, {"1,1-4,5"}},      // the second pick cancelled: nothing moves
        {"cadrot", {{0, 0}}, {""}, {"1,1-4,5"}},     // no angle: nothing turns
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Picks(c.picks);
        Answers(c.answers);
        p.run(c.command);
        EXPECT_EQ(Lines(), c.lines);
        // An expected result equal to the starting line means that the edit was cancelled. Such a
        // command must leave no undo entry, or the user's next undo would seem to do nothing.
        if (c.lines == std::vector<std::string>{"1,1-4,5"}) {
            EXPECT_FALSE(p.alpha().Undo().UndoToolEnabled()) << "nothing changed: no undo entry";
        } else {
            // Runs for the copying edits too, where the one step has to take away the added line.
            // In the mirror case that deletes the original, the same step has to bring that line
            // back.
            p.run("undo");
            EXPECT_EQ(Lines(), std::vector<std::string>{"1,1-4,5"}) << "one undo step restores the drawing";
        }
        // Selected again, because the edit or its undo may have left something else selected, or
        // nothing, and the next case needs the line.
        cad.Control().Selection().doSelect("ALL", "");
    }
    // With something selected and no surface model, the edits put no question through the message
    // routine. Their factor, angle and mirror answers come from the answer queue instead.
    EXPECT_TRUE(p.messages.messages.empty());
}

// A scale or turn whose typed values are not wholly numbers (too few of them,
// a letter, a unit) is refused naming them, and the drawing stays as it was:
// never scaled by a missing or half-read factor.
TEST_F(SelectionEdits, ScaleAndTurnWithValuesNotReadWholeAreRefused) {
    struct Case {
        const char* command;
        std::vector<vn::ui::Pick> picks;
        std::vector<std::string> answers;
        const char* told;
    };
    // The last column is the part of the feedback that names the refused value. It differs from
    // case to case, which matters because the feedback keeps the lines of earlier commands: a
    // repeated text could be found although the present command said nothing.
    const Case cases[] = {
        {"cadscale 0,0,2", {}, {}, "\"0,0,2\""}, // no z: the factor would be read as 0
        {"cadscale 0,0,0,abc", {}, {}, "\"abc\" is not a number"},
        {"cadscale 0,0,0,2x", {}, {}, "\"2x\" is not a number"},
        {"cadscale 0,0y,0,2", {}, {}, "\"0y\" is not a number"},
        {"cadscale 2", {{1, 1}}, {"3,5"}, "\"3,5\" is not a number"},
        {"cadrot", {{0, 0}}, {"ninety"}, "\"ninety\" is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Picks(c.picks);
        Answers(c.answers);
        // The counter runs on through the life of the program, so each case compares it with its
        // value just before the command.
        const int failed = p.alpha().CommandsFailed;
        p.run(c.command);
        EXPECT_EQ(p.alpha().CommandsFailed, failed + 1);
        EXPECT_NE(p.alpha().Status().FeedBack().find(c.told), std::string::npos)
            << p.alpha().Status().FeedBack();
        EXPECT_EQ(Lines(), std::vector<std::string>{"1,1-4,5"});
        EXPECT_FALSE(p.alpha().Undo().UndoToolEnabled()) << "nothing changed: no undo entry";
        cad.Control().Selection().doSelect("ALL", "");
    }
}

TEST_F(SelectionEdits, NothingSelectedIsSaidAndNoPickIsTaken) {
    cad.Control().Selection().doSelectionFunction(11, ""); // clears the selection
    for (const char* command : {"cadmove", "cadcopy", "cadmirror", "cadrot"}) {
        SCOPED_TRACE(command);
        // Emptied for each command, so that the count of one below belongs to this command alone.
        p.messages.messages.clear();
        Picks({{0, 0}, {10, 10}});
        p.run(command);
        ASSERT_EQ(p.messages.messages.size(), 1u);
        EXPECT_EQ(p.messages.messages[0].prompt, "Nothing Selected!");
        // Both picks are still queued, which shows that the selection is checked before a point is
        // asked for. A user with nothing selected is told so at once and not after two clicks.
        EXPECT_EQ(vn::ui::PickQueue::Instance().Remaining(), 2u);
        EXPECT_EQ(Lines(), std::vector<std::string>{"1,1-4,5"});
    }
    // "cadscale" with nothing selected scales everything.
    p.run("cadscale 0,0,0,2");
    EXPECT_EQ(Lines(), std::vector<std::string>{"2,2-8,10"});
}

// The question depends on the surface file named in the program's global state and on that file
// having content. The test goes through No, Yes and an empty file in turn, and each step builds on
// the drawing the one before it left.
TEST_F(SelectionEdits, RotateAndScaleWarnWhileASurfaceModelExists) {
    vn::App().strSurfaceFile = p.write("work/SURFACE1.TRI", "model");
    p.messages.answers = {vb::No};
    p.run("cadscale 0,0,0,2");
    ASSERT_EQ(p.messages.messages.size(), 1u);
    EXPECT_EQ(p.messages.messages[0].prompt,
              "Warning! CAD modifications will not update SURVEY positions\nContinue?");
    EXPECT_EQ(Lines(), std::vector<std::string>{"1,1-4,5"});
    p.messages.answers = {vb::Yes};
    p.run("cadscale 0,0,0,2");
    EXPECT_EQ(Lines(), std::vector<std::string>{"2,2-8,10"});
    vn::App().strSurfaceFile = p.write("work/SURFACE1.TRI", ""); // an empty model asks nothing
    p.messages.messages.clear();
    // Half of (2,2)-(8,10) is (1,1)-(4,5) again, so the lines below prove that the scale ran
    // without being confirmed, not merely that no message came.
    p.run("cadscale 0,0,0,0.5");
    EXPECT_TRUE(p.messages.messages.empty());
    EXPECT_EQ(Lines(), std::vector<std::string>{"1,1-4,5"});
}

// The selection is cleared first, since the question about the whole drawing belongs to the case
// where nothing is selected. Only the No answer is covered here.
TEST_F(SelectionEdits, ExplodeWithoutSelectionAsksAndKeepsTheDrawingOnNo) {
    cad.Control().Selection().doSelectionFunction(11, "");
    p.messages.answers = {vb::No};
    p.run("cadexplode");
    ASSERT_EQ(p.messages.messages.size(), 1u);
    EXPECT_EQ(p.messages.messages[0].prompt, "Explode ALL Drawing");
    EXPECT_EQ(Lines(), std::vector<std::string>{"1,1-4,5"});
}

// The view's centre after a quadrant zoom.
std::pair<double, double> ViewCentre(cad::CADctrlWidget& cad) {
    double llx = 0, lly = 0, urx = 0, ury = 0;
    cad.Control().Views().GetScreenExtents(llx, lly, urx, ury);
    return {(llx + urx) / 2, (lly + ury) / 2};
}

// Cells are numbered from 0 at the lower left, along the row first and then upwards. The extents
// are taken at the first call and kept, so a cell number keeps its place while the drawing grows.
TEST_F(SelectionEdits, QuadrantZoomDividesTheExtentsOfItsFirstCall) {
    cad.Control().CREATEline({0, 0, 0}, {90, 90, 0}, "0", 7);
    p.run("qz 5,3"); // column 5 mod 3 = 2, row 5 div 3 = 1: the cell 60,30 - 90,60
    auto [x, y] = ViewCentre(cad);
    EXPECT_NEAR(x, 75, 1e-6);
    EXPECT_NEAR(y, 45, 1e-6);
    cad.Control().CREATEline({0, 0, 0}, {900, 900, 0}, "0", 7); // the extents grow; the division does not
    p.run("qz 0");                                              // a division of 0 or less is 2
    std::tie(x, y) = ViewCentre(cad);
    // Half of the first extents, 0 to 90, makes cell 0 run from 0 to 45, with its centre at 22.5.
    // Had the extents been read again after the line to (900,900), the centre would be 225.
    EXPECT_NEAR(x, 22.5, 1e-6);
    EXPECT_NEAR(y, 22.5, 1e-6);
    // A cell or division not wholly a number is refused naming it; the view stays.
    for (const char* typed : {"qz abc", "qz 1,3x", "qz 1,2,3", "carve seg,1x,2"}) {
        SCOPED_TRACE(typed);
        const int failed = p.alpha().CommandsFailed;
        p.run(typed);
        EXPECT_EQ(p.alpha().CommandsFailed, failed + 1) << p.alpha().Status().FeedBack();
        std::tie(x, y) = ViewCentre(cad);
        EXPECT_NEAR(x, 22.5, 1e-6);
        EXPECT_NEAR(y, 22.5, 1e-6);
    }
}

TEST_F(SelectionEdits, SnapSurveyClearsTheOtherSnapsAndSnapOffClearsAll) {
    struct Step {
        const char* command;
        int flags;
    };
    // The flags add up: end 1, middle 2, centre 4, survey 8. The steps run on from each other. The
    // first snapsurvey replaces 3 by 8, and snapend then gives 8+1=9. The second snapsurvey finds
    // its own flag set and takes only that away, leaving 1. Moving or removing a step changes the
    // values expected after it.
    const Step steps[] = {{"snapend", 1},    {"snapmid", 3},    {"snapsurvey", 8}, {"snapend", 9},
                          {"snapsurvey", 1}, {"snapcentre", 5}, {"snapoff", 0},    {"snapnothing", 0}};
    for (const Step& s : steps) {
        p.run(s.command);
        EXPECT_EQ(cad.Control().Drawing().settings.objectSnapFlags, s.flags) << s.command;
    }
    EXPECT_NE(p.alpha().Status().FeedBack().find("snapnothing is not a snap"), std::string::npos);
}

// "clayer", "ccolor" and "clinestyle" make their value current and, with
// something selected, ask whether the selection takes it: Yes (the default)
// changes the selected items in one undo step, No only the toolbar box; the
// bare keyword offers the current value. With nothing selected only the box
// changes and the bare keyword tells the current value.
TEST_F(SelectionEdits, CurrentStyleKeywordsOfferTheirValueToTheSelection) {
    // One library row: the name, then values parted by tabs, ended by a carriage return. The first
    // value is the line type, which is why the Ridge case below expects 2.
    std::string styles = "Ridge\t2\t3\t0.5\r";
    p.program->Library().LoadLineStyles(styles);
    bool closed = false;
    const std::string poly = cad.Control().CREATEpoly({{0, 0, 0}, {5, 0, 0}}, "0", 7, "", closed, "");
    cad.Control().Selection().doSelect("ALL", "");
    // Looked up by handle at each use. An undo may put another object in the entity's place, so a
    // reference kept from before it could point at something gone.
    auto drawn = [&]() -> const cadengine::Entity& { return *cad.Control().Drawing().FindByHandle(poly); };
    const int lineType = drawn().lineType;
    struct Case {
        const char* command;
        int answer;
        const char* question;
        const char* layer;
        int colour, lineType; // -1: as drawn
    };
    // The order counts for the colours: the No to colour 5 leaves the selection alone but still
    // makes 5 current, and the bare keyword in the next case then offers that 5.
    const Case cases[] = {
        {"clayer KERBS", vb::Yes, "Change Layer of Selected items to KERBS", "KERBS", -1, -1},
        {"ccolor 3", vb::Yes, "Change Colour of Selected items to 3", "0", 3, -1},
        {"ccolor 5", vb::No, "Change Colour of Selected items to 5", "0", -1, -1},
        {"ccolor", vb::Yes, "Change Colour of Selected items to 5", "0", 5, -1},
        {"clinestyle Ridge", vb::Yes, "Change LineStyle of Selected items to Ridge", "0", -1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        p.messages.messages.clear();
        p.messages.answers = {c.answer};
        p.run(c.command);
        ASSERT_EQ(p.messages.messages.size(), 1u);
        EXPECT_EQ(p.messages.messages[0].prompt, c.question);
        EXPECT_EQ(p.messages.messages[0].buttons, vb::YesNo);
        EXPECT_EQ(p.messages.messages[0].title, "Orlith Varnel");
        EXPECT_EQ(drawn().layer, c.layer);
        EXPECT_EQ(drawn().colour, c.colour < 0 ? 7 : c.colour);
        EXPECT_EQ(drawn().lineType, c.lineType < 0 ? lineType : c.lineType);
        // A No changed nothing in the drawing, so there is no step of its own to take back. An
        // undo here would reach something done earlier.
        if (c.answer != vb::Yes) continue;
        p.run("undo");
        EXPECT_EQ(drawn().layer, "0") << "one undo step restores the selection";
        EXPECT_EQ(drawn().colour, 7);
        EXPECT_EQ(drawn().lineType, lineType);
    }

    cad.Control().Selection().doSelect("CLR", "");
    p.messages.messages.clear();
    // The two keywords with values come first, so that the bare ones after them have ROAD and 4 to
    // tell. Their answers are read from the feedback further down.
    for (const char* command : {"clayer ROAD", "ccolor 4", "clayer", "ccolor"}) p.run(command);
    EXPECT_TRUE(p.messages.messages.empty()) << "nothing selected: nothing asked";
    const int failed = p.alpha().CommandsFailed;
    p.run("ccolor 300");
    EXPECT_EQ(p.alpha().CommandsFailed, failed + 1) << "a colour that is no index fails";
    EXPECT_EQ(drawn().layer, "0");
    EXPECT_EQ(drawn().colour, 7);
    EXPECT_EQ(cad.Control().Drawing().settings.activeLayer, "ROAD");
    // Read once for three commands, since the feedback still holds the earlier lines after the
    // refused colour has added its own.
    const std::string feedback = p.alpha().Status().FeedBack();
    EXPECT_NE(feedback.find("Current layer: ROAD"), std::string::npos) << feedback;
    EXPECT_NE(feedback.find("Current colour: 4"), std::string::npos) << feedback;
    EXPECT_NE(feedback.find("not an index from 0 to 256: \"300\""), std::string::npos) << feedback;
}

TEST_F(SelectionEdits, SnapshotCopiedAndPastedAsAnImage) {
    std::string clipboard;
    // Replaces the program's way of reading the clipboard, so the test decides what it holds and
    // does not depend on the desktop it runs on.
    p.alpha().clipboardText = [&] { return clipboard; };
    p.run("pastesp");
    EXPECT_NE(p.alpha().Status().FeedBack().find("no drawing snapshot"), std::string::npos);
    p.run("copysp");
    // The clipboard is given the path of the picture that the copy wrote to the work folder. The
    // paste then reads that path and takes its place in the drawing from the queued pick.
    clipboard = vn::App().strWorkFolder + "/CLIP.JPG";
    ASSERT_TRUE(std::filesystem::exists(clipboard)) << p.alpha().Status().FeedBack();
    Picks({{100, 100}});
    p.run("pastesp");
    EXPECT_TRUE(std::filesystem::exists(vn::App().strWorkFolder + "/CLIP(1).JPG"));
    // New entities are added at the end and items count from 0, so the last item is what the paste
    // drew. Other tests here find the newest entity in the same way.
    const cadengine::EntityList& model = cad.Control().Drawing().Model().entities;
    EXPECT_EQ(std::string(model.Item(model.Count() - 1)->TypeName()), "VDIMAGE");
}

// The named call moves the selected line into a block definition. Only loose lines are listed by
// Lines(), so an insert of the new block would not show there.
TEST_F(SelectionEdits, SelectionBecomesABlockInPlace) {
    p.run("mksym KERBSET");
    EXPECT_NE(cad.Control().Drawing().Tables().Blocks().Find("KERBSET"), nullptr);
    EXPECT_TRUE(Lines().empty()) << "the selected entities are deleted";
    p.run("mksym");
    EXPECT_NE(p.alpha().Status().FeedBack().find("mksym needs a block name"), std::string::npos);
}

// The drawing from 1,1 to 100,100: cell 0 of a 2 by 2 division holds the
// selected line and a short one; the far line stays.
TEST_F(SelectionEdits, CarveWritesTheCellAndTakesItOut) {
    cad.Control().CREATEline({1.5, 1.5, 0}, {2, 2, 0}, "0", 7);
    cad.Control().CREATEline({90, 90, 0}, {100, 100, 0}, "0", 7);
    vn::App().strProjectFile = p.folder.root() + "/job.VN5";
    // The drawing spans 1 to 100, so each half is 49.5 wide and cell 0 runs from 1 to 50.5 both
    // ways. Both short lines lie inside it and the line from (90,90) lies outside.
    p.run("carve seg1,0,2");
    EXPECT_EQ(Lines(), std::vector<std::string>{"90,90-100,100"}) << p.alpha().Status().FeedBack();
    cadengine::Document segment;
    // Segments go to a folder named after the project file without its extension: job.VN5 gives
    // job/seg1.VDF. The file is opened again to count what it holds, since its mere presence would
    // not show that both lines arrived.
    cadengine::OpenDrawing(segment, p.folder.root() + "/job/seg1.VDF");
    EXPECT_EQ(segment.Model().entities.Count(), 2u);
    EXPECT_EQ(cad.Control().Drawing().Tables().Blocks().Find("seg1CARVE"), nullptr)
        << "the carving block is removed";
    p.run("carve ../seg2,0,2");
    // The typed name becomes a file name inside the project's folder, so a name that leads
    // elsewhere is refused before anything is taken out of the drawing.
    EXPECT_NE(p.alpha().Status().FeedBack().find("names a folder; nothing carved"), std::string::npos);
    EXPECT_EQ(Lines(), std::vector<std::string>{"90,90-100,100"});
    p.run("carve seg3,3,2"); // cell 3 of the 2 by 2 division: the upper right, the far line
    EXPECT_TRUE(Lines().empty()) << p.alpha().Status().FeedBack();
    cad.Control().SETREDRAW(true);
}

// A cell with nothing in it: the carve fails saying so, and the drawing stays.
TEST_F(SelectionEdits, CarveOfAnEmptyCellFailsAndChangesNothing) {
    cad.Control().CREATEline({90, 90, 0}, {100, 100, 0}, "0", 7);
    vn::App().strProjectFile = p.folder.root() + "/job.VN5";
    const int failed = p.alpha().CommandsFailed;
    // Column 9 mod 2 = 1 and row 9 div 2 = 4. With halves of 49.5 the cell starts at 1+4*49.5=199
    // in height, while the drawing ends at 100.
    p.run("carve segA,9,2"); // a cell far above the drawing: empty
    EXPECT_EQ(p.alpha().CommandsFailed, failed + 1);
    EXPECT_NE(p.alpha().Status().FeedBack().find("Nothing inside the segment; nothing carved"),
              std::string::npos);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"1,1-4,5", "90,90-100,100"}));
    // Nothing is written either: an empty segment file would look like a carve that had worked.
    EXPECT_FALSE(std::filesystem::exists(p.folder.root() + "/job/segA.VDF"));
    cad.Control().SETREDRAW(true);
}

TEST_F(SelectionEdits, KeepErasesWhatLiesOutsideTheView) {
    cad.Control().CREATEline({500, 500, 0}, {600, 600, 0}, "0", 7);
    p.run("cadselect");
    // The view is far smaller than the distance to the second line, which starts at 500. The line
    // to (4,5) lies wholly inside, so the result does not hang on how lines crossing the edge are
    // treated or on the window's shape.
    cad.Control().Views().ZoomWindow(0, 0, 10, 10);
    p.run("keep");
    EXPECT_EQ(Lines(), std::vector<std::string>{"1,1-4,5"});
}

TEST_F(SelectionEdits, AnotherProjectsDrawingPlacedAsABlock) {
    p.run("saveas " + p.folder.root() + "/Other.VN5");
    p.run("cadvn5"); // no project chosen: nothing
    // The answer gives the project file where a user would choose one, and the pick gives the
    // point where it is placed. Other.VN5 was saved from this same drawing two steps earlier, so
    // the test needs no file from outside.
    Answers({p.folder.root() + "/Other.VN5"});
    Picks({{200, 300}});
    p.run("cadvn5");
    const cadengine::EntityList& model = cad.Control().Drawing().Model().entities;
    EXPECT_EQ(std::string(model.Item(model.Count() - 1)->TypeName()), "VDINSERT")
        << p.alpha().Status().FeedBack();
}

TEST_F(SelectionEdits, HiddenAndAnnotationLayersSwitchedByName) {
    cad.Control().CREATEline({0, 0, 0}, {1, 1, 0}, "KB-HIDE", 7);
    cad.Control().CREATEline({0, 0, 0}, {1, 1, 0}, "Levels-Text", 7);
    // Both layers exist because a line was just drawn on each. The result of Find is followed
    // without a check, so a layer name added to the steps needs an entity or a layer of its own
    // first.
    auto on = [&](const char* layer) { return cad.Control().Drawing().Layers().Find(layer)->on; };
    struct Step {
        const char* command;
        bool hideOn, textOn;
    };
    // The argument 1 switches the layers off and 0 switches them on again. Each step changes one
    // layer at most and leaves the other as the step before it left it, so a command that touched
    // both would be caught.
    const Step steps[] = {{"hiddenshow 1", false, true},
                          {"annoshow 1", false, false},
                          {"hiddenshow 0", true, false},
                          {"annoshow 0", true, true},
                          {"hiddenshow 2", true, true}}; // not 0 or 1: nothing changes
    for (const Step& step : steps) {
        p.run(step.command);
        EXPECT_EQ(on("KB-HIDE"), step.hideOn) << step.command;
        EXPECT_EQ(on("Levels-Text"), step.textOn) << step.command;
    }
}

TEST_F(SelectionEdits, LineStyleDrawingsTakeTheColourByLayer) {
    // The style is put in a folder below the line-style folder, so the command has to look into
    // subfolders to find it.
    const std::string folder = vn::App().UserSettings.strLStylesFolder + "/kerbs";
    std::filesystem::create_directories(folder);
    const std::string style = folder + "/dash.vdf";
    cadengine::SaveDrawing(cad.Control().Drawing(), style); // the one line, colour 7
    p.run("zeb 0");                                         // only "1" does anything
    p.run("zeb 1");
    cadengine::Document changed;
    cadengine::OpenDrawing(changed, style);
    ASSERT_EQ(changed.Model().entities.Count(), 1u);
    EXPECT_EQ(changed.Model().entities.Item(0)->colour, cadengine::kColourByLayer);
    EXPECT_EQ(cad.Control().Drawing().Model().entities.Item(0)->colour, 7)
        << "the project's drawing is left alone";
}

// Crossings are worked out on the picked lines extended both ways, so a point can lie off the
// drawn pieces. For a polyline the pick also chooses the segment.
TEST_F(SelectionEdits, ConstructionPointsAtCrossingsAndBeyondEnds) {
    bool closed = false;
    cad.Control().CREATEpoly({{10, 0, 0}, {10, 4, 0}, {20, 4, 0}}, "0", 7, "", closed, "");
    // The result is the newest entity, with rounded coordinates and its layer. If the last entity
    // is no point, it gives "none", so a command that drew nothing fails the comparison and does
    // not follow a null pointer.
    auto lastPoint = [&] {
        const cadengine::EntityList& model = cad.Control().Drawing().Model().entities;
        const auto* point = cadengine::As<cadengine::PointEntity>(model.Item(model.Count() - 1));
        return point ? std::to_string(std::lround(point->position.x)) + "," +
                           std::to_string(std::lround(point->position.y)) + " " + point->layer
                     : std::string("none");
    };
    // The line (1,1)-(4,5) extended meets the polyline's first segment x = 10 at y = 13.
    Picks({{2.5, 3}, {10, 2}});
    // The line rises 4 for every 3 across, so at x = 10 it has climbed 9*4/3=12 from y = 1. The
    // first pick is the line's midpoint and the second lies on the upright segment.
    p.run("conint");
    EXPECT_EQ(lastPoint(), "10,13 $CONSTRUCTION");
    // Picked on its second segment (y = 4), the polyline meets the line at x = 3.25.
    Picks({{2.5, 3}, {15, 4}});
    p.run("conint");
    // At y = 4 the line has gone 3*3/4=2.25 across from x = 1, and 3.25 rounds to 3. The segment
    // itself only runs from x = 10 to 20, so it was extended to reach the crossing.
    EXPECT_EQ(lastPoint(), "3,4 $CONSTRUCTION");
    // 5 beyond the line's end (4,5) nearest the pick.
    Picks({{3.9, 4.9}});
    // The line is 5 long, 3 across and 4 up, so 5 more from (4,5) gives (7,9). Measured from the
    // other end it would be (-2,-3), which is why the pick lies close to (4,5).
    Answers({"5"});
    p.run("conex");
    EXPECT_EQ(lastPoint(), "7,9 $CONSTRUCTION");
    const size_t before = cad.Control().Drawing().Model().entities.Count();
    Picks({{30, 30}}); // nothing under the pick
    p.run("conint");
    EXPECT_EQ(cad.Control().Drawing().Model().entities.Count(), before);
}

// The layout is made in a separate document and saved, so it can reach the drop-down only by way
// of the open command.
TEST_F(SelectionEdits, PaperSpaceLayoutsOfAnOpenedDrawing) {
    cadengine::Document sheet;
    auto line = sheet.NewEntity<cadengine::LineEntity>();
    line->end = {5, 5, 0};
    sheet.Add(std::move(line));
    sheet.Tables().AddLayout("Layout03");
    const std::string path = p.folder.root() + "/Sheet.dxf";
    cadengine::SaveDrawing(sheet, path);
    p.messages.answers = {vb::No}; // the drawing in hand is not saved
    p.run("open " + path);
    const vn::shell::Band* band = p.alpha().Layout.findband(vn::shell::kPaperSpaceBand);
    ASSERT_NE(band, nullptr);
    std::string captions;
    for (const vn::shell::Tool& tool : band->tools) captions += tool.caption + ";";
    // The entry for a new layout comes first and stays whatever is opened; the drawing's own
    // layouts follow it.
    EXPECT_EQ(captions, "New Layout;Layout03;");
}

TEST_F(SelectionEdits, RightClickEntriesFollowTheSelectionType) {
    p.run("cadselect");
    p.run("rclick Text Edit"); // a line is selected: not offered
    // A script can name a menu entry that the present selection does not offer. It is told so, and
    // the edit does not run on an entity of the wrong type.
    EXPECT_NE(p.alpha().Status().FeedBack().find("\"Text Edit\" is not in the right-click menu now"),
              std::string::npos);
    double height = 2.0;
    std::string position = "1";
    const std::string text =
        cad.Control().CREATEtext({10, 10, 0}, "OLD", height, 0.0, position, "", "0", 7, "", false, "");
    cad.Control().Selection().doSelectionFunction(11, "");
    // Puts just the text into the selection, after the line was taken out of it. The entry depends
    // on the type of what is selected, so leaving the line in would blur what is tested.
    cad.Control().Click().Add(cad.Control().Drawing().FindByHandle(text));
    Answers({"NEW"});
    p.run("rclick Text Edit"); // the text asked for; the placement pick ends at once
    auto* edited = cadengine::As<cadengine::TextEntity>(cad.Control().Drawing().FindByHandle(text));
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(edited->text, "NEW");
    p.run("undo");
    // Found by handle again, as the undo may have put another object in its place. The same handle
    // has to lead to the text both after the edit and after the undo.
    EXPECT_EQ(cadengine::As<cadengine::TextEntity>(cad.Control().Drawing().FindByHandle(text))->text, "OLD");
}

// A sheet outline's "Plot Grid" item carries the grid's intervals and style;
// a script still finds it by its plain name, and it takes the grid away again.
TEST_F(SelectionEdits, PlotGridItemNamesItsIntervalsAndToggles) {
    p.run("cadselect");
    bool closed = true;
    // A sheet of 600 by 400 that starts at 10, so its edges fall on no multiple of 200. Grid lines
    // are counted only where they cross the sheet, and none can be mistaken for an edge.
    const std::string outline = cad.Control().CREATEpoly(
        {{10, 10, 0}, {610, 10, 0}, {610, 410, 0}, {10, 410, 0}}, "$TBOUTLINE-Site 01", 7, "", closed, "");
    cad.Control().Selection().doSelectionFunction(11, "");
    cad.Control().Click().Add(cad.Control().Drawing().FindByHandle(outline));
    // Counts by layer: the grid's lines lie on a layer named after the outline's own, with an
    // ending added. That name ties a grid to its sheet.
    auto gridLines = [&] {
        size_t n = 0;
        for (const auto& e : cad.Control().Drawing().Model().entities)
            n += e->layer == "$TBOUTLINE-Site 01_GRIDLINE";
        return n;
    };
    EXPECT_EQ(cad.Control().PlotGridCaption(), "200x200 Full Plot Grid");
    p.run("rclick 200x200 Full Plot Grid");
    EXPECT_EQ(gridLines(), 5u); // eastings 200, 400, 600 and northings 200, 400
    EXPECT_EQ(cad.Control().Selection().GetSelectionInfo("HASPLOTGRID"), "True");
    p.run("rclick Plot Grid");
    EXPECT_EQ(gridLines(), 0u);
}

// The toolbar under test gets a layout and a state of its own, so the counts below do not include
// what the running program has put into its own drop-down. The second argument asks for a number
// to be added to the name.
TEST(PaperSpaceDropDown, NumbersFollowTheLastMatchingLayout) {
    Headless headless;
    StartedProgram p;
    vn::shell::ToolbarLayout layout;
    vn::shell::EditState state;
    vn::shell::DrawingToolbar edits(p.program->CAD(), state, layout);
    EXPECT_EQ(edits.AddPaperSpaceDropDown("", false), "");
    EXPECT_EQ(edits.AddPaperSpaceDropDown("Layout", true), "Layout01"); // no match
    EXPECT_EQ(edits.AddPaperSpaceDropDown("Site Plan", false), "Site Plan");
    EXPECT_EQ(edits.AddPaperSpaceDropDown("Layout03", false), "Layout03");
    // The number is one more than that of the last layout of the same name, 03, and not the count
    // of such layouts. Counting Layout01 and Layout03 would give 03 a second time.
    EXPECT_EQ(edits.AddPaperSpaceDropDown("Layout", true), "Layout04");
    const vn::shell::Band* band = layout.findband(vn::shell::kPaperSpaceBand);
    ASSERT_NE(band, nullptr);
    // The entry for a new layout and the four added above. A tool's name is its caption with "PS "
    // in front, while removal below takes the plain caption.
    ASSERT_EQ(band->tools.size(), 5u);
    EXPECT_EQ(band->tools[0].caption, "New Layout");
    EXPECT_EQ(band->tools[0].name, "titleblock");
    EXPECT_EQ(band->tools[4].name, "PS Layout04");
    edits.RemovePaperSpaceDropDown("Layout03");
    EXPECT_EQ(band->tools.size(), 4u);
    EXPECT_EQ(edits.AddPaperSpaceDropDown("", false), "");
    EXPECT_EQ(band->tools.size(), 1u);
}

// ---- the layer box ----

// The layers of what a command drew: a text block's are those of its texts
// and frame (its insert lies on "CAD"); anything else's its own.
std::set<std::string> LayersDrawn(const cadengine::Document& doc, const cadengine::Entity& drawn) {
    const auto* insert = cadengine::As<cadengine::InsertEntity>(&drawn);
    const cadengine::Block* block = insert ? doc.FindBlock(insert->blockName) : nullptr;
    // A block that cannot be found, or whose name does not begin with TEXTBLK, counts as an
    // ordinary entity. The insert that pasteblock makes is therefore judged by its own layer.
    if (!block || insert->blockName.rfind("TEXTBLK", 0) != 0) return {drawn.layer};
    std::set<std::string> layers;
    for (const auto& e : block->entities) layers.insert(e->layer);
    return layers;
}

// What is drawn goes on the layer the layer box shows: after an open whose
// drawing was saved with another current layer ("KB"), and after a layer is
// chosen in the box.
TEST(LayerBox, WhatIsDrawnGoesOnTheLayerTheBoxShows) {
    StartedProgram p(true);
    ASSERT_TRUE(p.ShowWindow(900, 700));
    Headless headless; // the picks and answers from their queues
    // Kept as a reference through the new and open commands below, so the control has to refill
    // the same document object and not replace it.
    cadengine::Document& doc = p.program->CAD().Drawing();
    auto* box = p.program->Window()->findChild<QComboBox*>("toolLayers");
    ASSERT_TRUE(box);
    p.program->CAD().CREATEline({0, 0, 0}, {50, 50, 0}, "ROAD", 1);
    p.program->CAD().CREATEline({0, 50, 0}, {50, 0, 0}, "KB", 2);
    doc.SetActiveLayer("KB");
    const std::string project = p.folder.root() + "/Site.VN5";
    p.run("saveas " + project);
    p.messages.answers = {vb::No};
    p.run("new");
    p.run("open " + project);
    ASSERT_EQ(doc.settings.activeLayer, "KB") << "the opened drawing's own current layer";
    // The point of the test: the drawing's current layer and the box disagree after the open. If
    // they agreed, the first round could not tell which of the two decides where things are drawn.
    ASSERT_NE(box->currentText(), "KB");

    struct Case {
        const char* command;
        std::vector<vn::ui::Pick> picks;
        std::vector<std::string> answers;
    };
    const Case cases[] = {
        {"pasteblock", {{40, 40, 0}}, {}}, // the lines copied below
        {"text", {{10, 10, 0}}, {"label"}},
        {"poly", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, {}},
        {"polygon", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, {}},
        {"arc", {{0, 0, 0}, {10, 0, 0}, {5, -5, 0}}, {}},
        {"dim", {{0, 0, 0}, {10, 0, 0}, {5, 5, 0}}, {"0"}}, // its bearing
        {"mtext", {{20, 20, 0}}, {"first line", "second line"}},
        {"cir", {{30, 30, 0}, {35, 30, 0}}, {}},
    };
    p.program->CAD().Selection().doSelect("ALL", "");
    // Copied once for both rounds, so that pasteblock has something to place. The selection is
    // cleared straight after, and the lines are not still selected while a layer is chosen.
    p.run("copy");
    p.program->CAD().Selection().doSelect("CLR", "");
    for (const char* chosen : {"", "ROAD"}) {
        // Setting the index from code does not send the box's activated signal, which Qt keeps for
        // choices made by a user. The signal is therefore sent by hand; without it the box would
        // show ROAD but the program would not hear of it.
        if (*chosen) { // chosen as a user does: the box shows it, then says so
            box->setCurrentIndex(box->findText(chosen));
            ASSERT_EQ(box->currentText(), chosen);
            emit box->textActivated(chosen);
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.command) + (*chosen ? " after choosing " : " after the open") +
                         chosen);
            const std::size_t before = doc.Model().entities.Count();
            vn::ui::PickQueue::Instance().Set(c.picks);
            vn::ui::AnswerQueue::Instance().Set(c.answers);
            p.run(c.command);
            // Stops here if nothing was added. The last entity would otherwise be left from an
            // earlier case, and its layer could pass the check below by chance.
            ASSERT_GT(doc.Model().entities.Count(), before)
                << p.alpha().Status().FeedBack() << p.log.entries.back().text;
            const cadengine::Entity* drawn = doc.Model().entities.Item(doc.Model().entities.Count() - 1);
            EXPECT_EQ(LayersDrawn(doc, *drawn), std::set<std::string>{box->currentText().toStdString()});
        }
    }
}

// The line style the line-style box shows is what the lines, arcs and
// dimensions drawn take, as the rectangles do.
TEST(LayerBox, WhatIsDrawnTakesTheLineStyleTheBoxShows) {
    StartedProgram p(true);
    ASSERT_TRUE(p.ShowWindow(900, 700));
    Headless headless;
    cadengine::Document& doc = p.program->CAD().Drawing();
    auto* box = p.program->Window()->findChild<QComboBox*>("toolStyles");
    ASSERT_TRUE(box);
    // A library line style of a line type other than the plain one.
    const cad::StyleRows rows = p.program->CAD().Styles().lineStyleRows();
    cadengine::LineEntity expected;
    std::string style;
    for (int i = 0; i < box->count() && style.empty(); ++i) {
        cadengine::LineEntity probe;
        if (cad::ApplyVNlinestyle(rows, box->itemText(i).toStdString(), probe) && probe.lineType != 0)
            style = box->itemText(i).toStdString(), expected.lineType = probe.lineType,
            expected.lineWeight = probe.lineWeight, expected.lineTypeScale = probe.lineTypeScale;
    }
    ASSERT_FALSE(style.empty()) << "no line style of a line type of its own in the library";
    box->setCurrentIndex(box->findText(QString::fromStdString(style)));
    emit box->textActivated(QString::fromStdString(style));
    struct Case {
        const char* command;
        std::vector<vn::ui::Pick> picks;
        std::vector<std::string> answers;
    };
    const Case cases[] = {
        {"rect", {{0, 0, 0}, {10, 10, 0}}, {}},
        {"poly", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, {}},
        {"polygon", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, {}},
        {"arc", {{0, 0, 0}, {10, 0, 0}, {5, -5, 0}}, {}},
        {"dim", {{0, 0, 0}, {10, 0, 0}, {5, 5, 0}}, {"0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const std::size_t before = doc.Model().entities.Count();
        vn::ui::PickQueue::Instance().Set(c.picks);
        vn::ui::AnswerQueue::Instance().Set(c.answers);
        p.run(c.command);
        ASSERT_GT(doc.Model().entities.Count(), before) << p.alpha().Status().FeedBack();
        const cadengine::Entity* drawn = doc.Model().entities.Item(doc.Model().entities.Count() - 1);
        // The three values the style sets are compared with those it gave the trial line, not with
        // fixed numbers, so the library's styles may change without breaking the test.
        EXPECT_EQ(drawn->lineType, expected.lineType) << style;
        EXPECT_EQ(drawn->lineWeight, expected.lineWeight);
        EXPECT_EQ(drawn->lineTypeScale, expected.lineTypeScale);
    }
}

// ---- the report window ----

TEST(ReportWindow, TitleFileAndSizes) {
    TempAppFolder folder;
    vn::test::RecordingMessageRoutine messages;
    frmNotepad notepad;
    int shown = 0;
    // Counts how often the window would be shown. The second argument of the load decides that:
    // the first load passes true and counts, while the wide file passes false and leaves the count
    // at 1.
    notepad.show = [&] { ++shown; };
    ASSERT_TRUE(notepad.LoadVarnelNotepad(folder.write("short.txt", "a\r\nbb\nccc"), true, "Volume"));
    // The title is indented by three spaces and underlined with one = for each of its six letters,
    // then a blank line follows. The lines of the file get the same line ends whether they came
    // with \r\n or \n, and the last gets one although the file had none.
    EXPECT_EQ(notepad.Text, "   Volume\r\n   ======\r\n\r\na\r\nbb\r\nccc\r\n");
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(notepad.Width, 2295);
    EXPECT_EQ(notepad.Height, 2460);
    // The short report asks for less than the window's least size, so 2295 by 2460 becomes 6250 by
    // 2500. The text box is 120 narrower and 900 lower than that, and the close button starts 60
    // below it, flush with its right edge.
    const frmNotepad::Layout layout = notepad.Form_Resize();
    EXPECT_EQ(notepad.Width, 6250);
    EXPECT_EQ(notepad.Height, 2500);
    EXPECT_EQ(layout.text.width, 6130);
    EXPECT_EQ(layout.text.height, 1600);
    EXPECT_EQ(layout.close.top, 1660);
    EXPECT_EQ(layout.close.left + layout.close.width, layout.text.width);
    EXPECT_EQ(layout.createFeature.left, 2820);

    ASSERT_TRUE(notepad.LoadVarnelNotepad(folder.write("wide.txt", std::string(120, 'x')), false, ""));
    EXPECT_EQ(notepad.Width, 10935);
    EXPECT_EQ(notepad.Text, std::string(120, 'x') + "\r\n");

    // An empty or missing file: the window is not shown; the open helper speaks for the missing one.
    EXPECT_FALSE(notepad.LoadVarnelNotepad(folder.write("empty.txt", ""), true, ""));
    EXPECT_FALSE(notepad.LoadVarnelNotepad(folder.root() + "/missing.txt", true, ""));
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].prompt.find("Error Opening"), std::string::npos);
}

TEST(ReportWindow, FooterSaveAndAddToPlan) {
    TempAppFolder folder;
    frmNotepad notepad;
    notepad.LoadVarnelNotepad("", false, "");
    notepad.Text = "Cut 12.5\r\n";
    notepad.AddFooter("Volume");
    // Checked as the beginning of the text, since the time that follows differs from run to run.
    // The user and company lines are looked for by their labels for the same reason.
    EXPECT_EQ(notepad.Text.find("Cut 12.5\r\n\r\n          Volume Report From Varnel 5 by Orlith\r\n"
                                "          Time:"),
              0u)
        << notepad.Text;
    EXPECT_NE(notepad.Text.find("\r\n          User:"), std::string::npos);
    EXPECT_NE(notepad.Text.find("\r\n          Company:"), std::string::npos);

    const std::string path = folder.root() + "/report.txt";
    notepad.chooseSaveFile = [&] { return path; };
    notepad.cmdSave_Click();
    // The saved file has one line end more than the text itself.
    EXPECT_EQ(TempAppFolder::read(path), notepad.Text + "\r\n");

    std::string placed, tag;
    notepad.Tag = "10.000,20.000,5.000";
    notepad.addToPlan = [&](const std::string& text, std::string& t) { placed = text, tag = t; };
    notepad.cmdAddToPlan_Click();
    EXPECT_EQ(placed, notepad.Text);
    EXPECT_EQ(tag, "10.000,20.000,5.000");
    // Unloading clears the tag, so the place noted for one report does not pass to the next one
    // shown in the same window.
    notepad.Form_Unload();
    EXPECT_EQ(notepad.Tag, "");
}

// Pending events are handled before the grab, so that the window is laid out and painted by then.
// The picture is for people to look at; no test compares it.
void Screenshot(QWidget& w, const char* name) {
    w.show();
    QApplication::processEvents();
    w.grab().save(QString(VN_TEST_OUTPUT_DIR) + "/" + name);
}

TEST(ReportWindow, ShownOnScreen) {
    TempAppFolder folder;
    frmNotepad notepad;
    std::string text;
    for (int i = 1; i <= 8; ++i)
        text += "Point " + std::to_string(i) + "   1000." + std::to_string(i) + "00   2000.500   50.125\r\n";
    ASSERT_TRUE(notepad.LoadVarnelNotepad(folder.write("points.txt", text), false, "Point List"));
    notepad.AddFooter("Points");
    frmNotepadView view(notepad);
    // The form's sizes are in twips, 15 to the pixel, so 6250 gives 416 after whole-number
    // division. The view thus opens at the least width although the short list would need less.
    EXPECT_EQ(view.width(), 6250 / 15);
    EXPECT_EQ(view.height(), notepad.Height / 15);
    Screenshot(view, "frmNotepad.png");
}

// ---- the About box ----

TEST(AboutBox, VersionLineAndScreenshot) {
    vn::test::RecordingMessageRoutine messages;
    frmAbout about;
    about.Form_Load();
    EXPECT_EQ(about.lblVersion.rfind("Version 5.1.", 0), 0u) << about.lblVersion;
    // The icon offers the settings files in turn; No to all opens nothing.
    std::vector<std::string> opened;
    about.openInEditor = [&](const std::string& path) { opened.push_back(path); };
    vn::App().strUserIni = "/settings/user.ini";
    // The answers are taken in order, one for each file offered. A Yes on the second offer opens
    // the user's settings file and ends the questions.
    messages.answers = {vb::No, vb::Yes};
    about.picIcon_Click();
    EXPECT_EQ(opened, std::vector<std::string>{"/settings/user.ini"});
    messages.answers = {vb::No, vb::No, vb::No};
    about.picIcon_Click();
    EXPECT_EQ(opened.size(), 1u);
    about.linkEngineDetails = [] { return std::string(); };
    messages.messages.clear();
    about.cmdTrimLink_Click(); // no details: no box
    EXPECT_TRUE(messages.messages.empty());

    frmAboutView view(about);
    Screenshot(view, "frmAbout.png");
}

TEST(SplashWindow, ClickClosesAtOnce) {
    frmSplashView splash;
    EXPECT_EQ(splash.Logic().lblText, "Varnel Office 5.1");
    EXPECT_EQ(splash.width(), 7560 / 15);
    Screenshot(splash, "frmSplash.png");
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // The event is handled before this call returns, so the window's state can be checked on the
    // next lines without running the event loop.
    QApplication::sendEvent(&splash, &click);
    EXPECT_FALSE(splash.Logic().Loaded);
    EXPECT_FALSE(splash.isVisible());
}

// ---- the e-mail bundle ----

TEST(EmailBundle, SubjectAttachmentsAndRefusals) {
    TempAppFolder folder;
    vn::test::RecordingMessageRoutine messages;
    vn::shell::frmSend send;
    send.outbox = folder.root() + "/Outbox";
    const std::string a = folder.write("jobs/Site A.VN5", "archive"),
                      b = folder.write("varnel.ini", "[X]\r\n");
    // The list of files is read up to its first empty entry, so the name after the two commas is
    // not attached and need not exist. The message takes its subject and file name from the first
    // file.
    ASSERT_TRUE(send.EmailFile(a + "," + b + ",,ignored", "Support\r\nBcc: someone@else.example", false));
    const std::string eml = TempAppFolder::read(send.LastBundle);
    EXPECT_EQ(Qivutils::GetFileName(send.LastBundle), "Site A.eml");
    EXPECT_NE(eml.find("\r\nSubject: Site A\r\n"), std::string::npos);
    EXPECT_EQ(eml.find("\r\nBcc:"), std::string::npos) << "no header can be added through the recipient";
    EXPECT_EQ(vn::test::Occurrences(eml, "Content-Disposition: attachment"), 2);
    EXPECT_NE(eml.find("Sent From Varnel Office\r "), std::string::npos);
    EXPECT_NE(eml.find("YXJjaGl2ZQ=="), std::string::npos); // "archive" in base64

    // The second of three files missing: nothing is written.
    const size_t before = std::distance(std::filesystem::directory_iterator(send.outbox), {});
    EXPECT_FALSE(send.EmailFile(a + "," + folder.root() + "/gone.ini," + b, "Support", false));
    EXPECT_EQ(size_t(std::distance(std::filesystem::directory_iterator(send.outbox), {})), before);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].prompt.rfind("MAPI error Adding Attachment", 0), 0u);
}

// ---- handler rules ----

TEST(ShellHandlers, BareNamesResolveAgainstTheScriptProject) {
    using vn::shell::ResolveAgainstScriptProject;
    EXPECT_EQ(ResolveAgainstScriptProject("plan.vdf", ""), "/plan.vdf");
    // Only the last extension is taken off the project's name, so the dot in Site.A stays part of
    // the folder. A drawing name that already has a folder is left as it is in the next line.
    EXPECT_EQ(ResolveAgainstScriptProject("plan.vdf", "/jobs/Site.A.VN5"), "/jobs/Site.A/plan.vdf");
    EXPECT_EQ(ResolveAgainstScriptProject("/x/plan.vdf", "/jobs/Site.VN5"), "/x/plan.vdf");
    const vn::shell::ConverterStart start =
        vn::shell::CvoCommand("back.vdf,out.cvo", "/jobs/Site.VN5", "/prog");
    EXPECT_EQ(start.program, "/prog/bkgndEX.exe");
    // The converter gets the project's folder and the output name in a single argument joined by a
    // comma. The name of the drawing itself is not in it.
    EXPECT_EQ(start.arguments, std::vector<std::string>{"/jobs/Site,out.cvo"});
}

TEST(ShellHandlers, ConverterAbsentOrPresent) {
    TempAppFolder folder;
    vn::test::RecordingMessageRoutine messages;
    std::vector<std::string> started;
    // Notes the argument and reports success without starting a process. The file written below
    // under the converter's name only has to exist, since nothing runs it.
    auto start = [&](const vn::shell::ConverterStart& s) { return started.push_back(s.arguments[0]), true; };
    EXPECT_THROW(vn::shell::toCVO("/a.vdf,b", "", folder.root(), start), vn::CommandRefused)
        << "no converter, nothing converted: the command fails";
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].prompt, "No CVO Convertor");
    folder.write("bkgndEX.exe", "#!/bin/sh\n");
    vn::shell::toCVO("/a.vdf,b", "", folder.root(), start);
    EXPECT_EQ(started, std::vector<std::string>{"/a.vdf,b"});
}

TEST(ShellHandlers, DrawingConvertedToDxfAndItsSourceRemoved) {
    TempAppFolder folder;
    const std::string dxf =
        folder.write("job/plan.dxf", TempAppFolder::read(vn::test::TestDataPath("shell/TwoLines.dxf")));
    cadengine::ConvertDrawing(dxf, folder.root() + "/job/back.vdf");
    EXPECT_FALSE(vn::shell::toDXF("nothing.vdf", folder.root() + "/job.VN5", {})); // missing: silent
    // The bare name is looked up in the project's folder. The result is written beside the source
    // with the extension DXF, and the source is then removed, as the next two checks show.
    EXPECT_TRUE(vn::shell::toDXF("back.vdf", folder.root() + "/job.VN5", {}));
    EXPECT_FALSE(std::filesystem::exists(folder.root() + "/job/back.vdf"));
    EXPECT_NE(TempAppFolder::read(folder.root() + "/job/back.DXF").find("LINE"), std::string::npos);
    EXPECT_TRUE(vn::shell::toDXF("plan.dxf", folder.root() + "/job.VN5", {}));
    EXPECT_TRUE(std::filesystem::exists(dxf)) << "a DXF source is its own result and is kept";
}

TEST(ShellHandlers, ToggleGridsCyclesThreeViews) {
    // The argument -1 steps through the views: both, the drawing alone, the grids alone, both
    // again. The last step gives the grids a third of the width. The arguments 0 and 1 hide and
    // show the grids directly, whatever the cycle's place.
    vn::shell::GridsView view; // start-up: both shown
    view = vn::shell::ToggleGrids(view, -1);
    EXPECT_FALSE(view.gridsShown);
    EXPECT_TRUE(view.drawingShown);
    view = vn::shell::ToggleGrids(view, -1);
    EXPECT_TRUE(view.gridsShown);
    EXPECT_FALSE(view.drawingShown);
    EXPECT_EQ(view.gridsWidthShare, 1.0);
    view = vn::shell::ToggleGrids(view, -1);
    EXPECT_TRUE(view.gridsShown && view.drawingShown);
    EXPECT_DOUBLE_EQ(view.gridsWidthShare, 1.0 / 3.0);
    EXPECT_FALSE(vn::shell::ToggleGrids(view, 0).gridsShown);
    EXPECT_TRUE(vn::shell::ToggleGrids({false, true}, 1).gridsShown);
}

TEST(ShellHandlers, ContainerSizes) {
    int w = 0, h = 0;
    EXPECT_TRUE(vn::shell::ContainerSize("max", 19200, 14400, w, h));
    // The largest size leaves 180 of the width and 800 of the height free; the normal size is half
    // of each. An unknown name returns false.
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(19020, 13600));
    EXPECT_TRUE(vn::shell::ContainerSize("NORMAL", 19200, 14400, w, h));
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(9600, 7200));
    EXPECT_FALSE(vn::shell::ContainerSize("huge", 19200, 14400, w, h));
}

TEST(ShellHandlers, ProvokedErrorRaisesItsNumber) {
    vn::test::RecordingMessageRoutine messages;
    vn::test::RecordingProgramLog log;
    messages.answers = {vb::No};
    EXPECT_NO_THROW(vn::shell::CreateErr());
    messages.answers = {vb::Yes};
    try {
        vn::shell::CreateErr();
        // This returns from the test and throws nothing, so the catch below cannot hide a missing
        // error.
        FAIL() << "no error raised";
    } catch (const vn::VnError& e) {
        EXPECT_EQ(e.number(), 1032);
    }
}

// ---- quick export ----

// A drawing of one open polyline with that many vertices, as a DXF file.
std::string PolylineDxf(int vertices) {
    // DXF text is pairs of lines, a code and its value: 90 the number of vertices, 70 the flag for
    // an open line, 10 and 20 the coordinates. The vertices run (0,1), (1,1), (2,1) and so on, so
    // no two are alike.
    std::string dxf =
        "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n8\n0\n90\n" + std::to_string(vertices) + "\n70\n0\n";
    for (int i = 0; i < vertices; ++i) dxf += "10\n" + std::to_string(i) + ".0\n20\n1.0\n";
    return dxf + "0\nENDSEC\n0\nEOF\n";
}

// "qex" writes the vertices beside the project file, or fails saying why it
// wrote nothing: too many vertices for its running number, or no project
// file to write beside. The run's status says so too.
TEST(QuickExportCommand, WritesBesideTheProjectOrFailsWritingNothing) {
    TempAppFolder folder;
    // One vertex more than the 32767 that the running number can hold, the smallest drawing that
    // has to be refused.
    folder.write("many.dxf", PolylineDxf(32768));
    folder.write("few.dxf", PolylineDxf(3));
    folder.write("q.scr", "qex\r\n");
    struct Case {
        const char* drawing;
        int status;
        const char* said; // "" nothing in particular
    };
    namespace fs = std::filesystem;
    for (const Case& c :
         {Case{"few", 0, ""}, Case{"many", 1, "more than 32767 vertices: nothing was written to "}}) {
        // Run as a process of its own, because the exit status is part of what is checked, and a
        // script started by hand or by another program sees only that and the output.
        const ProgramRun run =
            vn::test::RunProgram(folder, std::string("--headless --script q.scr ") + c.drawing + ".dxf");
        const std::string said = run.output + run.errors;
        EXPECT_EQ(run.status, c.status) << c.drawing << "\n" << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_EQ(said.find("encountered an error"), std::string::npos) << said;
        EXPECT_EQ(fs::exists(folder.root() + "/" + c.drawing + ".XYZ"), c.status == 0) << c.drawing;
    }
    const std::string few = TempAppFolder::read(folder.root() + "/few.XYZ");
    EXPECT_EQ(std::count(few.begin(), few.end(), '\n'), 3) << few;

    // No project file at all: refused, not a silent message.
    Headless headless;
    StartedProgram p;
    vn::App().strProjectFile.clear();
    const int failed = p.alpha().CommandsFailed;
    p.run("qex");
    EXPECT_EQ(p.alpha().CommandsFailed, failed + 1);
    // Stops the test here if there is no message, since taking the last element of an empty list
    // is undefined.
    ASSERT_FALSE(p.messages.messages.empty());
    EXPECT_NE(p.messages.messages.back().prompt.find("The project has no file yet"), std::string::npos);
}

// ---- end to end ----

TEST(DrawingEditsScript, ScaleConverterAndSupportBundle) {
    TempAppFolder folder;
    folder.write("TwoLines.dxf", TempAppFolder::read(vn::test::TestDataPath("shell/TwoLines.dxf")));
    const ProgramRun run = vn::test::RunScenario(folder, "shell/drawedit");
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    std::string dxf = TempAppFolder::read(folder.root() + "/Scaled.dxf");
    // Carriage returns are taken out, so the coordinates can be looked for as one run of text
    // whichever line ends the export wrote.
    dxf.erase(std::remove(dxf.begin(), dxf.end(), '\r'), dxf.end());
    EXPECT_NE(dxf.find(" 10\n2.0\n 20\n2.0\n 30\n0.0\n 11\n8.0\n 21\n10.0\n"), std::string::npos) << dxf;
    // The bundle, read by Python's e-mail parser: four attachments, each as written.
    const std::string outbox = folder.dataRoot() + "/Outbox";
    ASSERT_TRUE(std::filesystem::exists(outbox)) << run.output;
    // Takes the first file found in the outbox, which relies on the script having made exactly one
    // bundle.
    const std::string bundle = std::filesystem::directory_iterator(outbox)->path().string();
    // Prints one line: how many parts carry a file name, the recipient, and the first two bytes of
    // the first attachment in hex. 504b is "PK", with which zip files begin. A separate parser is
    // used so that an error shared by the program's writer and a reader of its own could not pass.
    const std::string check =
        "/usr/bin/python3 -c \"import email,sys; m=email.message_from_binary_file(open(sys.argv[1],'rb'));"
        "a=[p for p in m.walk() if p.get_filename()];"
        "print(len(a), m['To'], a[0].get_payload(decode=True)[:2].hex())\" '" +
        bundle + "'";
    std::FILE* pipe = popen(check.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[256] = {};
    // Reads a single line and keeps its line end, which is why the expected text ends in one.
    // Nothing read means that Python did not start or failed, and the test stops.
    ASSERT_NE(std::fgets(line, sizeof line, pipe), nullptr);
    pclose(pipe);
    EXPECT_EQ(std::string(line), "4 support@orlith-varnel.example 504b\n") << "a zip archive's signature";
}

} // namespace
