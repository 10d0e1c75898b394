// The buttons of the docked panes that change the drawing run as commands do:
// after a save, one press is enough for the save question on exit, the undo
// list shows the press as an entry of its own, and Undo takes back just that.
#include "ShellFixture.h"
#include "cad/ui/CADctrlWidget.h"
#include "cad/ui/frmPropView.h"
#include "core/SettingsStore.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/Entities.h"
#include "platform/headless/AnswerQueue.h"
#include "platform/headless/PickQueue.h"
#include "shell/CompositionRoot.h"
#include "shell/ui/frmAlphaView.h"
#include "tools/elevation/ui/frmElevationView.h"
#include "tools/roads/ui/RoadEditor.h"
#include "tools/roads/ui/frmRoadsView.h"
#include "tools/surface/ui/frmBattersView.h"

#include <QApplication>
#include <QDockWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

using vn::test::StartedProgram;

namespace {

namespace fs = std::filesystem;

// A file of the day's fixtures copied into the program's folder; its path.
std::string DayFixture(StartedProgram& p, const std::string& name) {
    const std::string target = p.folder.root() + "/" + name;
    fs::copy_file(std::string(VN_SOURCE_TREE) + "/testdata/day/" + name, target,
                  fs::copy_options::overwrite_existing);
    return target;
}

// The day's road imported into the editor, its template in the data root,
// the template tab on show.
void ImportRoad(StartedProgram& p) {
    DayFixture(p, "road.vgd");
    p.write("data/Templates/TEMPLATE1.TPD",
            vn::test::TempAppFolder::read(std::string(VN_SOURCE_TREE) + "/testdata/day/TEMPLATE1.TPD"));
    p.run("roads");
    p.run("roads importxgd " + DayFixture(p, "road.xgd"));
    p.run("roads tab 2");
}

QPushButton& RoadButton(StartedProgram& p, const char* caption) {
    vn::roads::frmRoadsView* view = p.program->Root().Roads().View();
    if (!view || !view->Button(caption)) throw std::runtime_error(std::string("no road button ") + caption);
    return *view->Button(caption);
}

cadengine::Entity* AddPolyline(StartedProgram& p, const std::vector<cadengine::Point3>& points) {
    auto poly = std::make_unique<cadengine::PolylineEntity>();
    for (const cadengine::Point3& at : points) poly->vertices.push_back({at, 0});
    return p.program->CAD().Drawing().Add(std::move(poly));
}

template <class Pane> Pane& DockedPane(StartedProgram& p, const char* band) {
    QDockWidget* dock = p.program->Window()->Pane(band);
    auto* pane = dock ? dynamic_cast<Pane*>(dock->widget()) : nullptr;
    if (!pane) throw std::runtime_error(std::string("no pane in ") + band);
    return *pane;
}

QPushButton& ButtonOf(QWidget& pane, const QString& caption) {
    for (QPushButton* button : pane.findChildren<QPushButton*>())
        if (button->text() == caption) return *button;
    throw std::runtime_error("no button " + caption.toStdString());
}

// The drawing's model space: each entity's handle and layer, in drawing order.
std::string ModelEntities(StartedProgram& p) {
    std::string listed;
    for (const auto& entity : p.program->CAD().Drawing().Model().entities)
        listed += entity->HandleString() + ":" + entity->layer + " ";
    return listed;
}

struct PaneButton {
    const char* name;
    std::function<void(StartedProgram&)> setUp; // run before the save
    std::function<void(StartedProgram&)> press;
    const char* entry; // its entry in the undo list; null: none
};

using ButtonOfProgram = std::function<QPushButton&(StartedProgram&)>;

std::function<void(StartedProgram&)> Click(ButtonOfProgram button) {
    return [button](StartedProgram& p) { button(p).click(); };
}

// Clicks the button; the picks it asks for are taken from the queue as the
// program does without a screen (a test cannot click the drawing while the
// button's click waits for the pick).
std::function<void(StartedProgram&)> ClickWithPicks(ButtonOfProgram button, std::vector<vn::ui::Pick> picks) {
    return [button, picks](StartedProgram& p) {
        vn::ui::SetHeadless(true);
        vn::ui::PickQueue::Instance().Set(picks);
        button(p).click();
        vn::ui::SetHeadless(false);
        vn::ui::PickQueue::Instance().Clear();
    };
}

cad::frmPropView& PropertyPane(StartedProgram& p) {
    return DockedPane<cad::frmPropView>(p, "barProp");
}

// Two crossing lines, the second selected and shown in the property pane.
void SelectSecondOfTwoLines(StartedProgram& p) {
    p.program->CAD().CREATEline({0, 0}, {10, 10}, "0", 1);
    const std::string second = p.program->CAD().CREATEline({0, 10}, {10, 0}, "0", 1);
    cadengine::Document& drawing = p.program->CAD().Drawing();
    cadengine::SelectionSet& click = drawing.SelectionSets().Add("Click");
    click.Clear();
    click.Add(drawing.FindByHandle(second));
    p.program->CadWidget().showPropertyPane();
    PropertyPane(p).RefreshNewSelection();
}

vn::surface::frmBattersView& BattersWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = dynamic_cast<vn::surface::frmBattersView*>(w); window && window->isVisible())
            return *window;
    throw std::runtime_error("no batter window");
}

// The ground plane z = 10 + 0.05 x + 0.02 y triangulated, a design string at
// level 20 along y = 50 picked in the batter window and its toe previewed.
void BatterPreview(StartedProgram& p) {
    fs::copy_file(std::string(VN_SOURCE_TREE) + "/testdata/surface/ground.csv",
                  p.folder.root() + "/ground.csv");
    p.run("import " + p.folder.root() + "/ground.csv");
    const cadengine::Entity* design = AddPolyline(p, {{40, 50, 20}, {160, 50, 20}});
    p.run("tri");
    p.run("batters");
    vn::surface::frmBattersView& window = BattersWindow();
    window.NewClick(design->HandleString());
    window.btnShow->click();
}

// The sections of the triangulated ground plane along a line picked across
// it ("xsect"), shown in the sections view.
void SectionsAcrossTheGround(StartedProgram& p) {
    fs::copy_file(std::string(VN_SOURCE_TREE) + "/testdata/surface/ground.csv",
                  p.folder.root() + "/ground.csv");
    p.run("import " + p.folder.root() + "/ground.csv");
    p.run("tri");
    vn::ui::SetHeadless(true);
    vn::ui::PickQueue::Instance().Set({{20, 50}, {180, 50}});
    p.run("xsect");
    vn::ui::SetHeadless(false);
    vn::ui::PickQueue::Instance().Clear();
}

ButtonOfProgram SectionsButton(const char* caption) {
    return [caption](StartedProgram& p) -> QPushButton& {
        return ButtonOf(DockedPane<QWidget>(p, "barSections"), caption);
    };
}

TEST(PaneButtonsUndo, EachPressCountsAsAChangeAndIsUndoneAlone) {
    const PaneButton cases[] = {
        {"road preview built", ImportRoad,
         Click([](StartedProgram& p) -> QPushButton& { return RoadButton(p, "Build Road Preview"); }),
         "Undo Roads"},
        {"road preview erased",
         [](StartedProgram& p) {
             ImportRoad(p);
             p.run("roads build");
         },
         Click([](StartedProgram& p) -> QPushButton& { return RoadButton(p, "Erase Road Preview"); }),
         "Undo Roads"},
        {"road display reloaded", ImportRoad,
         Click([](StartedProgram& p) -> QPushButton& { return RoadButton(p, "Reload Display"); }),
         "Undo Roads"},
        {"elevation added to the plan",
         [](StartedProgram& p) {
             const cadengine::Entity* line = AddPolyline(p, {{100, 200, 0}, {110, 200, 0}});
             const cadengine::Entity* fence =
                 AddPolyline(p, {{90, 190, 0}, {120, 190, 0}, {120, 210, 0}, {90, 210, 0}, {90, 190, 0}});
             p.program->CAD().CREATEline({101, 195}, {109, 205}, "0", 1);
             p.run("toolelevationfly");
             p.run("elevbaseline " + line->HandleString());
             p.run("elevfence " + fence->HandleString());
         },
         ClickWithPicks(
             [](StartedProgram& p) -> QPushButton& {
                 return *DockedPane<vn::elevation::frmElevationView>(p, "barElevation").btnAddAsBlock();
             },
             {{130, 200}}),
         "Undo elevplan"},
        {"sections added to the plan", SectionsAcrossTheGround,
         ClickWithPicks(SectionsButton("Add To Plan"), {{100, 150}}), "Undo xsectplan"},
        {"sections closed", SectionsAcrossTheGround, Click(SectionsButton("Close")), "Undo xsectclose"},
        {"batters accepted", BatterPreview,
         [](StartedProgram& p) {
             p.messages.answers = {vb::Yes};
             BattersWindow().btnAccept->click();
         },
         "Undo Accept Batters"},
        {"a property typed", SelectSecondOfTwoLines,
         [](StartedProgram& p) { PropertyPane(p).Row("Layer")->setText(1, "MOVED"); }, "Undo Edit Layer"},
        // The drawing's history holds no draw order: counted, with no entry.
        {"sent to the back", SelectSecondOfTwoLines,
         Click([](StartedProgram& p) -> QPushButton& { return ButtonOf(PropertyPane(p), "Send To Back"); }),
         nullptr},
    };
    for (const PaneButton& c : cases) {
        SCOPED_TRACE(c.name);
        StartedProgram p(true);
        ASSERT_TRUE(p.started);
        ASSERT_NE(p.ShowWindow(1024, 700), nullptr);
        VN5::VN5SetINI("ImportSettings", "HideDialog", "1", VN5::SystemLevel);
        c.setUp(p);
        p.run("saveas " + p.folder.root() + "/Pressed.VN5");
        const int failed = p.alpha().CommandsFailed;
        const std::string saved = ModelEntities(p);
        ASSERT_TRUE(p.alpha().Undo().Entries().empty()) << "a save starts the list afresh";

        c.press(p);
        QApplication::processEvents();
        EXPECT_EQ(p.alpha().CommandsFailed, failed) << p.alpha().Status().FeedBack();
        const std::string pressed = ModelEntities(p);
        EXPECT_NE(pressed, saved) << "the press changed the drawing";
        const std::vector<UndoEntry>& entries = p.alpha().Undo().Entries();
        ASSERT_EQ(entries.size(), c.entry ? 1u : 0u);
        if (c.entry) EXPECT_EQ(entries.front().caption, c.entry);

        // The exit asks (Cancel keeps the program and the undo list).
        p.messages.messages.clear();
        p.messages.answers = {vb::Cancel};
        p.run("exit");
        ASSERT_FALSE(p.messages.messages.empty()) << "exit did not ask to save";
        EXPECT_EQ(p.messages.messages.back().prompt, "Do you want to Save ?");

        if (!c.entry) continue;
        p.run("undo");
        EXPECT_EQ(ModelEntities(p), saved) << "the undo takes back the press";
        p.run("redo");
        EXPECT_EQ(ModelEntities(p), pressed);
        p.program->Window()->grab().save(
            QString(VN_TEST_OUTPUT_DIR "/VN51-pane-button-%1.png").arg(QString(c.name).replace(' ', '-')));
    }
}

} // namespace
