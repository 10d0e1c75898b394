// Linked files: the links table, the external references on "$LINK" that its
// show boxes put into the drawing, what the table refuses, the list kept with
// the project and refreshed when it is reopened, and the window "Linked Files".
#include "shell/LinkedProjects.h"
#include "ShellFixture.h"
#include "cad/ui/CADctrlWidget.h"
#include "core/ProjectArchive.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/DrawingFiles.h"
#include "platform/cadengine/Entities.h"
#include "platform/headless/AnswerQueue.h"
#include "shell/ui/LinkedProjectsWiring.h"
#include "shell/ui/frmLinkFilesView.h"
#include "survey/frmGrids.h"
#include "testsupport/TempFolder.h"

#include <QApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using vn::test::StartedProgram;

namespace {

namespace fs = std::filesystem;

// A drawing of n lines saved at the path.
void SaveLines(const std::string& path, int n) {
    cadengine::Document doc;
    for (int i = 0; i < n; ++i) {
        auto line = doc.NewEntity<cadengine::LineEntity>();
        line->start = {i * 10.0, 0, 0}, line->end = {i * 10.0 + 5, 5, 0};
        doc.Add(std::move(line));
    }
    cadengine::SaveDrawing(doc, path);
}

// What "$LINK" shows: the entity count of each inserted reference's block, by block name.
std::map<std::string, std::size_t> LinkedDrawings(StartedProgram& p) {
    cadengine::Document& doc = p.program->CAD().Drawing();
    std::map<std::string, std::size_t> shown;
    const cadengine::EntityList& list = doc.Model().entities;
    for (std::size_t i = 0; i < list.Count(); ++i) {
        const auto* insert = cadengine::As<cadengine::InsertEntity>(list.Item(i));
        if (!insert || insert->layer != "$LINK") continue;
        const cadengine::Block* block = doc.FindBlock(insert->blockName);
        shown[insert->blockName] = block ? block->entities.Count() : 0;
    }
    return shown;
}

class LinkedProjectsTest : public testing::Test {
protected:
    void SetUp() override {
        vn::ui::SetHeadless(true);
        jobs = p.folder.root() + "/Jobs";
        fs::create_directories(jobs);
    }
    void TearDown() override {
        vn::ui::AnswerQueue::Instance().Clear();
        vn::ui::SetHeadless(false);
    }
    // A project archive holding only a drawing of n lines.
    std::string PackProject(const std::string& name, int lines) {
        const std::string folder = p.folder.root() + "/pack-" + name;
        fs::remove_all(folder);
        fs::create_directories(folder);
        SaveLines(folder + "/DRAWING.VDF", lines);
        const std::string archive = jobs + "/" + name + ".VN5";
        VN5::ArchiveFolder(archive, folder);
        return archive;
    }
    std::string LastError() const {
        for (auto it = p.log.entries.rbegin(); it != p.log.entries.rend(); ++it)
            if (!it->description.empty()) return it->description;
        return {};
    }

    StartedProgram p;
    std::string jobs;
};

TEST_F(LinkedProjectsTest, ShowBoxesPutTheLinkedDrawingsOnTheLinkLayer) {
    const std::string project = PackProject("Linked", 3);
    const std::string drawing = jobs + "/Backdrop.VDF";
    SaveLines(drawing, 2);
    frmLinkFiles links(p.program->CAD());
    links.Start();
    EXPECT_EQ(links.gridLinks.Rows(), 2);
    EXPECT_EQ(links.gridLinks.TextMatrix(1, 0), "NEW");
    links.AddLink(project);
    links.AddLink(drawing);
    EXPECT_EQ(LinkedDrawings(p), (std::map<std::string, std::size_t>{{"Linked", 3}, {"Backdrop", 2}}));
    EXPECT_EQ(links.LinkedProjects(), std::vector<std::string>{project});

    // A drawing is no linked project: its box stays clear and cannot be ticked.
    EXPECT_EQ(links.gridLinks.TextMatrix(3, frmLinkFiles::kProjectCol), "0");
    EXPECT_FALSE(links.SetBox(3, frmLinkFiles::kProjectCol, true));
    EXPECT_EQ(links.gridLinks.TextMatrix(3, frmLinkFiles::kProjectCol), "0");
    // Clearing a show box takes its reference out at once; ticking brings it back.
    EXPECT_TRUE(links.SetBox(3, frmLinkFiles::kShowCol, false));
    EXPECT_EQ(LinkedDrawings(p), (std::map<std::string, std::size_t>{{"Linked", 3}}));
    EXPECT_TRUE(links.SetBox(3, frmLinkFiles::kShowCol, true));
    EXPECT_EQ(LinkedDrawings(p).size(), 2u);

    // The current project's row cannot be removed; its show box opens the layer window.
    std::vector<bool> layerWindow;
    p.program->CAD().Layers().layerWindow = [&](bool show) { layerWindow.push_back(show); };
    EXPECT_FALSE(links.RemoveLink(1));
    EXPECT_FALSE(links.SetBox(1, frmLinkFiles::kShowCol, false));
    EXPECT_EQ(layerWindow, std::vector<bool>{true});
    EXPECT_EQ(links.gridLinks.TextMatrix(1, frmLinkFiles::kShowCol), "-1");
    EXPECT_TRUE(links.RemoveLink(2));
    EXPECT_EQ(LinkedDrawings(p), (std::map<std::string, std::size_t>{{"Backdrop", 2}}));

    // Offered to a tool that wants a second project; "+" adds a link first.
    links.AddLink(project);
    std::vector<std::string> offers;
    const std::string chosen = SelectLinkedVN5project(
        links,
        [&](const std::string& offered) {
            offers.push_back(offered);
            return offers.size() == 1 ? std::string("+") : offered;
        },
        [&] { return PackProject("Second", 1); });
    EXPECT_EQ(offers.size(), 2u);
    EXPECT_EQ(chosen, project + "," + jobs + "/Second.VN5,");
}

// A tool that wants a second surface is offered the linked projects in the
// list "Select": "+" adds a link (the file asked for) and offers the list again,
// the first chosen path is taken, nothing chosen gives "".
TEST_F(LinkedProjectsTest, SecondSurfaceToolChoosesALinkedProject) {
    const std::string first = PackProject("First", 1), second = PackProject("Second", 1);
    p.run("links " + first);
    ASSERT_EQ(p.alpha().CommandsFailed, 0) << LastError();
    vn::ui::AnswerQueue::Instance().Set({"+", second, second + "," + first});
    EXPECT_EQ(ChooseLinkedProject(p.alpha(), nullptr), first);
    EXPECT_EQ(vn::ui::AnswerQueue::Instance().Remaining(), 0u);
    vn::ui::AnswerQueue::Instance().Set({""});
    EXPECT_EQ(ChooseLinkedProject(p.alpha(), nullptr), "");
}

// The list travels with the project; reopening it shows the linked project's
// drawing as it is now. A link that cannot be read is named and changes nothing.
TEST_F(LinkedProjectsTest, ListKeptWithTheProjectAndRefreshedOnReopening) {
    const std::string linked = PackProject("Linked", 3);
    p.run("links " + linked);
    ASSERT_EQ(p.alpha().CommandsFailed, 0) << LastError();
    EXPECT_NE(p.alpha().Status().FeedBack().find("Link 1: " + linked + " shown project"), std::string::npos);
    EXPECT_EQ(LinkedDrawings(p), (std::map<std::string, std::size_t>{{"Linked", 3}}));
    const std::string host = jobs + "/Host.VN5";
    p.run("saveas " + host);
    // The saved reference names the linked project, no file of this run's work folder.
    {
        vn::test::TempFolder members;
        VN5::RestoreFolder(host, members.path().string());
        const std::string saved = vn::test::ReadFile(members / "DRAWING.VDF");
        EXPECT_EQ(saved.find(vn::App().strWorkFolder), std::string::npos);
        EXPECT_NE(saved.find(linked), std::string::npos);
    }

    PackProject("Linked", 5); // the linked project changes
    p.messages.answers = {vb::No};
    p.run("new");
    EXPECT_TRUE(LinkedDrawings(p).empty());
    p.run("links");
    EXPECT_EQ(p.alpha().Status().FeedBack().find("Link 1: ", p.alpha().Status().FeedBack().rfind("links")),
              std::string::npos)
        << "a new project starts with an empty list";
    p.run("open " + host);
    ASSERT_EQ(p.alpha().CommandsFailed, 0) << LastError();
    EXPECT_EQ(LinkedDrawings(p), (std::map<std::string, std::size_t>{{"Linked", 5}}));

    const std::string broken = p.write("Jobs/Broken.VN5", "no archive");
    const int failed = p.alpha().CommandsFailed;
    p.run("links " + broken);
    EXPECT_EQ(p.alpha().CommandsFailed, failed + 1);
    EXPECT_NE(LastError().find("Broken.VN5"), std::string::npos) << LastError();
    EXPECT_EQ(LinkedDrawings(p), (std::map<std::string, std::size_t>{{"Linked", 5}}));
}

TEST_F(LinkedProjectsTest, SourceFindsTheRawFileOfTheCurrentRow) {
    frmGrids& grids = p.program->Grids();
    vn::grid::Grid& raw = grids.gridRAW.VSFlexgrid();
    raw.SetRows(4);
    raw.SetTextMatrix(1, 1, "before any file");
    raw.SetTextMatrix(2, 0, "DATA");
    const std::string kept = p.write("kept/site.raw", "");
    raw.SetCell(vn::grid::CellSetting::Data, 2, 0, 2, 0, vn::grid::GridValue("/gone/site.raw"));
    struct Case {
        int row;
        std::string file, message;
    };
    p.write(vn::App().strWorkFolder.substr(p.folder.root().size() + 1) + "/RAWDATA.$$$/site.raw",
            "kept copy");
    for (const Case& c : {Case{1, "", "No Source Marker Found"},
                          Case{3, vn::App().strWorkFolder + "/RAWDATA.$$$/site.raw", ""}}) {
        raw.Selection().SetRow(c.row);
        std::string shown;
        p.messages.messages.clear();
        const auto open = [&] { OpenSource(grids, [&](const std::string& path) { shown = path; }); };
        if (c.message.empty())
            open();
        else
            EXPECT_THROW(open(), vn::CommandRefused) << c.row; // told, and the command fails
        EXPECT_EQ(shown, c.file) << c.row;
        EXPECT_EQ(p.messages.messages.empty() ? "" : p.messages.messages.back().prompt, c.message) << c.row;
    }
    fs::remove(vn::App().strWorkFolder + "/RAWDATA.$$$/site.raw");
    raw.Selection().SetRow(3);
    EXPECT_THROW(OpenSource(grids, [](const std::string&) {}), vn::CommandRefused);
    EXPECT_EQ(p.messages.messages.back().prompt, "File /gone/site.raw No longer exists!");
    (void)kept;
}

// The window on screen: "links" shows it, "&Add" links a chosen file, a box
// cleared with the keyboard takes the reference out, "&OK" keeps the list.
TEST(LinkedFilesWindowTest, AddUntickAndKeepThroughTheWindow) {
    vn::ui::SetHeadless(true); // the file dialog takes its answer from the queue
    StartedProgram p(true);
    const std::string drawing = p.folder.root() + "/Backdrop.VDF";
    SaveLines(drawing, 2);
    p.run("links");
    frmLinkFilesView* view = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == "frmLinkFiles") view = static_cast<frmLinkFilesView*>(widget);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->windowTitle(), "Linked Files");

    vn::ui::AnswerQueue::Instance().Set({drawing});
    QTest::mouseClick(view->AddButton(), Qt::LeftButton);
    QTableWidget* table = view->Table();
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->item(1, 0)->text().toStdString(), drawing);
    EXPECT_EQ(table->item(1, 1)->checkState(), Qt::Checked);
    EXPECT_EQ(table->item(1, 2)->checkState(), Qt::Unchecked);
    EXPECT_EQ(LinkedDrawings(p).size(), 1u);
    view->grab().save(QString::fromStdString(std::string(VN_TEST_OUTPUT_DIR) + "/linked-files-window.png"));

    table->setFocus();
    table->setCurrentCell(1, 1);
    QTest::keyClick(table->viewport(), Qt::Key_Space);
    EXPECT_EQ(table->item(1, 1)->checkState(), Qt::Unchecked);
    EXPECT_TRUE(LinkedDrawings(p).empty());
    table->setCurrentCell(1, 2);
    QTest::keyClick(table->viewport(), Qt::Key_Space);
    EXPECT_EQ(table->item(1, 2)->checkState(), Qt::Unchecked) << "a drawing cannot be a linked project";

    QTest::mouseClick(view->OkButton(), Qt::LeftButton);
    EXPECT_FALSE(view->isVisible());
    EXPECT_TRUE(fs::exists(vn::App().strWorkFolder + "/LINKFILES.GRD"));
    vn::ui::AnswerQueue::Instance().Clear();
    vn::ui::SetHeadless(false);
}

} // namespace
