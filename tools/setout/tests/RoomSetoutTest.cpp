// Setting-out points from a room drawing and what the send leaves for the site
// controller, against hand-made files in testdata/setout/room: the rows (a
// WC insert at 1,2 turned 90 degrees, a basin matched to its BLOCK row after
// its LAYER row, a 5 m skirting line inset 0.3 m at each end), the site and
// work-order settings, points.csv and the background drawing as an
// independent DXF reader (ezdxf) sees it.
#include "IndependentDxfLines.h"
#include "RoomFixture.h"
#include "platform/cadengine/Entities.h"
#include "tools/setout/SiteController.h"

#include <cmath>
#include <filesystem>

using namespace vn::setout;
using cadengine::InsertEntity;
using cadengine::LineEntity;
using cadengine::Point3;

namespace {

// Gives the hand-made file back whole, so each comparison with it is exact, line ends and the last
// newline included.
std::string Expected(const std::string& name) {
    return vn::test::TempAppFolder::read(vn::test::TestDataPath("setout/room/" + name));
}

// The rotation is in radians. The document takes the entity over; the returned pointer only refers
// to it.
InsertEntity* AddInsert(cadengine::Document& d, const std::string& block, Point3 at, double rotation,
                        const std::string& layer) {
    auto insert = d.NewEntity<InsertEntity>();
    insert->blockName = block, insert->insertion = at, insert->rotation = rotation, insert->layer = layer;
    return d.Add(std::move(insert));
}

LineEntity* AddLine(cadengine::Document& d, Point3 a, Point3 b, const std::string& layer) {
    auto line = d.NewEntity<LineEntity>();
    line->start = a, line->end = b, line->layer = layer;
    return d.Add(std::move(line));
}

// The line goes into the block's own entity list, not the model, so it shows up among the model's
// entities only once an insert of the block has been exploded.
void AddBlockWithLine(cadengine::Document& d, const std::string& name) {
    cadengine::Block& block = d.Tables().AddBlock(name, {0, 0, 0});
    auto part = d.NewEntity<LineEntity>();
    part->end = {0.1, 0, 0};
    d.Add(std::move(part), &block.entities);
}

// Puts only point, code and coordinates into the text; the tick and the SCS cell play no part in
// the comparison.
std::string RowsText(const std::vector<SetoutRow>& rows) {
    std::string text;
    for (const SetoutRow& r : rows) text += r.point + "," + r.code + "," + r.cad + "\n";
    return text;
}

} // namespace

// A small room with two fittings, one skirting line and two walls. The base SetUp must run first,
// because it creates the pane whose block list is set here.
class RoomSetout : public vn::test::RoomFixture {
protected:
    void SetUp() override {
        RoomFixture::SetUp();
        for (const char* name : {"WC", "BASIN", "GRP1"}) AddBlockWithLine(drawing, name);
        // A layer with the same name as the BASIN block. Nothing is drawn on it: the insert itself
        // lies on FITTINGS.
        drawing.EnsureLayer("BASIN");
        drawing.EnsureLayer("FITTINGS");
        AddInsert(drawing, "WC", {1, 2, 0}, M_PI / 2, "FITTINGS");
        AddInsert(drawing, "BASIN", {3, 1, 0}, 0, "FITTINGS");
        AddLine(drawing, {0, 0, 0}, {5, 0, 0}, "SKIRTING");
        AddLine(drawing, {0, 0, 0}, {4, 0, 0}, "WALLS");
        AddLine(drawing, {4, 0, 0}, {4, 3, 0}, "WALLS");
        pane->blockListPath = vn::test::TestDataPath("setout/room/block list.csv");
    }
};

TEST_F(RoomSetout, GeneratedRowsAndTagsMatchTheHandMadeList) {
    pane->btnSetout_Click();
    EXPECT_EQ(RowsText(pane->grdSetout), Expected("setout-rows.expected"));
    std::vector<std::string> tags;
    // Entries of the entity list may be null, hence the test of e before its layer is read.
    for (const auto& e : drawing.Model().entities)
        if (e && e->layer == "SETOUT") tags.push_back(e->tag);
    // The WC insert is at 1,2 and its tag at 0.8,2.1, a shift of -0.2,0.1. Before the quarter turn
    // that is 0.1,0.2 in the block's own axes, since x,y becomes -y,x. Three tags stand against
    // four rows: the skirting line gives a row for each end but carries one tag.
    const std::vector<std::string> expected{"WC_Pan,0.800,2.100,0.300", "Basin,3.000,1.000,0.850",
                                            "Skirt_line,0.300,0.050,0.000"};
    EXPECT_EQ(tags, expected);
    pane->btnSetout_Click(); // rebuilt from scratch, not added to
    EXPECT_EQ(pane->grdSetout.size(), 4u);

    // A block named only in the first line (the header) is copied but never tagged;
    // of three rows naming BASIN only the first two are looked at (the second is
    // taken even though it is a LAYER row; the BLOCK row after it never is).
    folder.write("list.csv", "BLOCK,WC,Header,0,0,0\r\nLAYER,BASIN,L,0,0,0\r\nLAYER,BASIN,L2,0,0,0\r\n"
                             "BLOCK,BASIN,Third,0,0,0\r\n");
    pane->blockListPath = folder.root() + "/list.csv";
    pane->btnSetout_Click();
    // The WC keeps its row with an empty code. This list has no row for the skirting, so its two
    // points are gone.
    EXPECT_EQ(RowsText(pane->grdSetout), "1,,1.000,2.000,0.000\n2,L2,3.000,1.000,0.000\n");

    // An unreadable list must also clear the rows left by the previous press.
    pane->blockListPath = folder.root() + "/missing.csv";
    pane->btnSetout_Click();
    EXPECT_TRUE(pane->grdSetout.empty());
}

TEST_F(RoomSetout, GroupBlocksNearAClickedCornerAreMovedToTheMeasuredCornerAndExploded) {
    for (const char* name : {"Group12", "GROUPX"}) AddBlockWithLine(drawing, name);
    struct Case {
        const char* block;
        Point3 at;
        bool moved;
    };
    // The first insert is about 0.0021 from the corner and is moved, while the third at 0.002 is
    // not, so nearness is judged on each axis and not by straight distance. GRP1 sits exactly on
    // the corner and has a block definition, so only its name keeps it out; upper or lower case in
    // "Group" makes no difference.
    const Case cases[] = {{"Group12", {0.0015, 0.0015, 0}, true},
                          {"GROUPX", {-0.001, 0.0, 0}, true},
                          {"GROUPX", {0.002, 0.0, 0}, false},
                          {"GRP1", {0, 0, 0}, false}};
    for (const Case& c : cases) AddInsert(drawing, c.block, c.at, 0, "FITTINGS");
    // The fifth value is the corner in the drawing, which the inserts are near; the fourth, 10,20,
    // is where the groups have to end up.
    pane->grdCorners.push_back({true, "1", "0,0,0", "10.000,20.000,0.000", "0.000,0.000,0.000", {}, false});
    EXPECT_EQ(ExplodeBlockGroups(drawing, pane->grdCorners), 2);
    // Each exploded group leaves its 0.1 m line at the measured corner.
    int atCorner = 0;
    // The lines drawn in SetUp start at x 0 or 4, so none of them can be counted here. A null
    // entry casts to null and is passed over.
    for (const auto& e : drawing.Model().entities)
        if (auto* line = dynamic_cast<LineEntity*>(e.get()); line && std::abs(line->start.x - 10) < 0.01) {
            ++atCorner;
            EXPECT_NEAR(line->start.y, 20, 0.01);
        }
    EXPECT_EQ(atCorner, 2);
}

TEST_F(RoomSetout, SiteWorkOrderAndSendWriteTheSiteControllersFiles) {
    // Answers are used in the order of the questions: site first, then work order.
    inputs = {"Hotel", "Room101"};
    pane->btnNewSite_Click();
    const std::vector<std::string> asked{"Please enter name for new Site",
                                         "Please enter name for new Work Order"};
    EXPECT_EQ(prompts, asked);
    EXPECT_EQ(pane->SiteText(), "Hotel");
    EXPECT_EQ(pane->WorkOrderText(), "Room101");
    const std::string record = root + "Hotel/Work Orders/Room101/Output/Room101-Record.txt";
    // Must stop the test if the file is missing, because the next line could create it and hide
    // the failure. That stream is a temporary, so the text is on disk before the second call.
    ASSERT_TRUE(std::filesystem::exists(record));
    std::ofstream(record) << "kept";
    pane->CreateSiteAndWorkOrder("Hotel", "Room101"); // again: completed, files kept
    EXPECT_EQ(Read(record), "kept");

    pane->btnStartSCS_Click();
    EXPECT_EQ(Read(root + "allsites.ini"), Expected("allsites.ini.expected"));
    EXPECT_EQ(instrument.starts, 1);

    pane->btnSetout_Click();
    pane->grdSetout[3].use = false; // unticked: its SCS cell, but no line in points.csv
    pane->fit.dTheta = M_PI / 2, pane->fit.dX = 10, pane->fit.dY = 20, pane->fit.dZ = -10;
    pane->SetSetting("SettingOutTolerance", "25");
    pane->btnSendSCS900_Click();
    // Checked by mapping back with the quarter turn: x = -5.3 + 10 = 4.7, y = -20 + 20 = 0, z = 10
    // - 10 = 0. That is the far end of the 5 m skirting line less its 0.3 m inset.
    EXPECT_EQ(pane->grdSetout[3].scs, "20.000,-5.300,10.000");
    EXPECT_EQ(Read(root + "Hotel/Designs/Room101_Setout/points.csv"), Expected("points.csv.expected"));
    EXPECT_EQ(Read(root + "Hotel/Site.ini"), Expected("Site.ini.expected"));
    EXPECT_EQ(Read(root + "Hotel/Work Orders/Room101_Setout/WorkOrder.ini"),
              Expected("WorkOrder-setout.ini.expected"));
    // The send makes the new work order the current one, which is why a further send adds the
    // suffix a second time.
    EXPECT_EQ(pane->WorkOrderText(), "Room101_Setout");
    EXPECT_FALSE(std::filesystem::exists(root + "Hotel/bg.vdf"));
    // The reader's error output is part of the text compared, so a failing Python run shows its
    // message in the mismatch.
    EXPECT_EQ(vn::test::IndependentDxfLines(root + "Hotel/bg.dxf"), Expected("bg-lines.expected"));

    // A second send (of the setting-out work order itself) writes the walls again.
    std::filesystem::remove(root + "Hotel/bg.dxf");
    // With the earlier file removed, the background found afterwards can only come from this send.
    pane->btnSendSCS900_Click();
    EXPECT_TRUE(std::filesystem::exists(root + "Hotel/Designs/Room101_Setout_Setout/points.csv"));
    EXPECT_EQ(vn::test::IndependentDxfLines(root + "Hotel/bg.dxf"), Expected("bg-lines.expected"));
}

TEST_F(RoomSetout, NamesThatAreNoPlainFolderAndAMissingDataRootAreRefused) {
    // From the data root "SCS Data/" this name would lead to "outside" beside it, the very place
    // checked below.
    inputs = {"../outside", "x"};
    pane->btnNewSite_Click();
    EXPECT_FALSE(std::filesystem::exists(folder.root() + "/outside"));
    EXPECT_NE(messages.messages.back().prompt.find("not a plain folder name"), std::string::npos);
    // The pane was built while the root was set, so the refusal shows that the setting is read
    // when the command runs.
    VN5::VN5SetINI("SCS900", "DataRoot", "", VN5::SystemLevel);
    pane->CreateSiteAndWorkOrder("Hotel", "A");
    EXPECT_NE(messages.messages.back().prompt.find("data root is not set"), std::string::npos);
    // A root set without its trailing separator still holds the sites inside it.
    VN5::VN5SetINI("SCS900", "DataRoot", folder.root() + "/Sites", VN5::SystemLevel);
    // Joined without a separator, the path would begin "/SitesHotel".
    pane->CreateSiteAndWorkOrder("Hotel", "A");
    EXPECT_TRUE(std::filesystem::exists(folder.root() + "/Sites/Hotel/Work Orders/A/WorkOrder.ini"));
}

TEST(SiteControllerLink, RunningCheckAndSplitName) {
    using vn::compute::CommandOfSetting;
    using vn::compute::RunForStatus;
    EXPECT_EQ(RunForStatus({"true"}), 0);
    EXPECT_EQ(RunForStatus({"false"}), 1);
    // -1 stands for a program that could not be started, apart from the exit statuses above.
    EXPECT_EQ(RunForStatus({"/no/such/program"}), -1);
    const std::vector<std::string> command{"pgrep", "-x", "scs 900"};
    // The bar separates the arguments, so one of them may contain a space.
    EXPECT_EQ(CommandOfSetting("pgrep|-x|scs 900"), command);
    std::string site, workOrder;
    frmRovask::SplitProjectName("/plans/Hotel-Room101-rev2.dxf", site, workOrder);
    EXPECT_EQ(site + "|" + workOrder, "Hotel|Room101");
    // Both strings still hold the previous result; a name without a hyphen has to empty the work
    // order. Either kind of slash ends the folder part.
    frmRovask::SplitProjectName("C:\\plans\\Lobby.dxf", site, workOrder);
    EXPECT_EQ(site + "|" + workOrder, "Lobby|");
}

// Uses the plain fixture, so the drawing holds only what the test adds.
class RoomDrawing : public vn::test::RoomFixture {};

TEST_F(RoomDrawing, OpenFilesScalesTheDrawingToMetresAndTheWallsPickKeepsOnlyTheWalls) {
    auto outline = drawing.NewEntity<cadengine::PolylineEntity>();
    for (Point3 p : {Point3{0, 0, 0}, Point3{4000, 0, 0}, Point3{4000, 3000, 0}, Point3{0, 3000, 0}})
        outline->vertices.push_back({p, 0.0});
    // Closing the outline supplies the fourth wall, from 0,3 back to 0,0.
    outline->SetClosed(true);
    outline->layer = "A-WALL";
    drawing.EnsureLayer("A-WALL");
    drawing.Add(std::move(outline));
    // Plan coordinates are in millimetres but the height is already in metres: 100 has to become
    // 0.1 while 1.2 stays.
    AddLine(drawing, {0, 100, 1.2}, {4000, 100, 1.2}, "SKIRTING");
    drawing.EnsureLayer("SKIRTING");

    picks = {{2, 0, 0}};
    // The fixture's openDrawing only hands the path back, so the drawing built above is the one
    // worked on. The name is split at its hyphens and "rev2" is dropped.
    pane->btnOpenFiles_Click("/plans/Hotel-Room7-rev2.dxf");
    EXPECT_EQ(messages.messages.back().prompt, "Click On Walls");
    EXPECT_EQ(pane->SiteText() + "|" + pane->WorkOrderText(), "Hotel|Room7");
    std::vector<std::string> walls, skirting;
    // Any line not on WALLS lands in the second list, so a stray one on another layer fails the
    // skirting comparison.
    for (const auto& e : drawing.Model().entities)
        if (auto* line = dynamic_cast<LineEntity*>(e.get()))
            (line->layer == "WALLS" ? walls : skirting)
                .push_back(CellText(line->start) + " " + CellText(line->end));
    const std::vector<std::string> expectedWalls{
        "0.000,0.000,0.000 4.000,0.000,0.000", "4.000,0.000,0.000 4.000,3.000,0.000",
        "4.000,3.000,0.000 0.000,3.000,0.000", "0.000,3.000,0.000 0.000,0.000,0.000"};
    EXPECT_EQ(walls, expectedWalls);
    EXPECT_EQ(skirting, std::vector<std::string>{"0.000,0.100,1.200 4.000,0.100,1.200"}); // heights unchanged
    for (const char* layer : {"A-WALL", "SKIRTING", "0"})
        EXPECT_FALSE(drawing.Layers().Find(layer)->on) << layer;
    EXPECT_TRUE(drawing.Layers().Find("WALLS")->on);

    // A walls pick that hits nothing still leaves only the walls and setting-out layers shown.
    drawing.Layers().Find("SKIRTING")->on = true;
    // Well outside the 4 m by 3 m room. SKIRTING was switched on again just before, so only this
    // second opening can have turned it off.
    picks = {{50, 50, 0}};
    pane->btnOpenFiles_Click("/plans/Hotel-Room7.dxf");
    EXPECT_FALSE(drawing.Layers().Find("SKIRTING")->on);
}
