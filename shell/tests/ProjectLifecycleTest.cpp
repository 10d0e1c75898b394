// The project's life through the commands: save, reopen, revert, rescue,
// autosave, drawing exports, and archives or saves that fail without losing
// the project the user has open.
#include "shell/ProjectLifecycle.h"
#include "ShellFixture.h"
#include "cad/ui/CADctrlWidget.h"
#include "core/AppFolders.h"
#include "core/ProjectArchive.h"
#include "core/QivFiles.h"
#include "core/SettingsStore.h"
#include "core/VbNumber.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/DrawingFiles.h"
#include "platform/cadengine/Entities.h"
#include "platform/grid/Grid.h"
#include "platform/headless/AnswerQueue.h"
#include "platform/headless/PickQueue.h"
#include "platform/profile/FileContents.h"
#include "shell/RecentFiles.h"
#include "shell/WorkFolders.h"
#include "survey/FieldOrder.h"
#include "survey/ModelPointNumbers.h"
#include "survey/RawGridScreen.h"
#include "survey/frmGrids.h"
#include "survey/frmLib.h"
#include "survey/ui/OrlithGridView.h"
#include "survey/ui/frmGridsView.h"
#include "survey/ui/frmSurveyPropView.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/ModalAnswers.h"
#include "testsupport/TempFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <sys/resource.h>
#include <tuple>

using vn::test::AsksToSaveOnClose;
using vn::test::AutosaveTick;
using vn::test::StartedProgram;
using vn::test::TempAppFolder;

namespace {

namespace fs = std::filesystem;

std::string Shell(const std::string& command) {
    std::string output;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[512];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    if (pipe) ::pclose(pipe);
    return output;
}

std::string ArchiveListing(const std::string& archive) {
    return Shell("unzip -l '" + archive + "'");
}

// The members' names as an independent reader lists them.
std::set<std::string> ArchiveMembers(const std::string& archive) {
    std::set<std::string> names;
    std::istringstream lines(Shell("unzip -Z1 '" + archive + "'"));
    for (std::string line; std::getline(lines, line);) names.insert(line);
    return names;
}

// Every file below the folder, by its path relative to it.
std::set<std::string> FilesBelow(const std::string& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) names.insert(fs::relative(entry.path(), folder).generic_string());
    return names;
}

cadengine::Document& Drawing(StartedProgram& p) {
    return p.program->CAD().Drawing();
}

std::string WorkFile(const std::string& name) {
    return vn::App().strWorkFolder + "/" + name;
}

// Every cell's text, and the version stamp's cell data, row by row.
std::vector<std::vector<std::string>> Cells(const OrlithGrid& grid) {
    const vn::grid::Grid& g = grid.VSFlexgrid();
    std::vector<std::vector<std::string>> cells(g.Rows());
    for (int row = 0; row < g.Rows(); ++row)
        for (int col = 0; col < g.Cols(); ++col) cells[row].push_back(g.TextMatrix(row, col));
    if (g.Rows() > 0 && g.Cols() > 0) cells[0].push_back(g.Cell(vn::grid::CellSetting::Data, 0, 0).Text());
    return cells;
}

using EntityRecord = std::tuple<std::string, std::string, std::string, std::string>;
// Handle, type, layer and tag of every entity, in drawing order.
std::vector<EntityRecord> Entities(StartedProgram& p) {
    std::vector<EntityRecord> records;
    for (const auto& e : Drawing(p).Model().entities)
        if (e) records.emplace_back(e->HandleString(), e->TypeName(), e->layer, e->tag);
    return records;
}

void AddLine(StartedProgram& p, double x, const std::string& layer = "0") {
    cadengine::Document& doc = Drawing(p);
    doc.EnsureLayer(layer);
    auto line = doc.NewEntity<cadengine::LineEntity>();
    line->start = {x, 0, 0}, line->end = {x + 10, 5, 0};
    line->layer = layer;
    doc.Add(std::move(line));
}

void AddText(StartedProgram& p, const std::string& tag, const std::string& layer) {
    cadengine::Document& doc = Drawing(p);
    doc.EnsureLayer(layer);
    auto text = doc.NewEntity<cadengine::TextEntity>();
    text->text = "label", text->tag = tag, text->layer = layer;
    doc.Add(std::move(text));
}

// A project with survey rows, a feature string, a depends row and a drawing.
void FillProject(StartedProgram& p) {
    frmGrids& grids = p.program->Grids();
    vn::grid::Grid& raw = grids.gridRAW.VSFlexgrid();
    raw.SetRows(4);
    for (int row = 1; row < 4; ++row)
        for (int col = 1; col < raw.Cols(); ++col)
            raw.SetTextMatrix(row, col, std::to_string(row * 100 + col));
    vn::grid::Grid& features = grids.gridFeat.VSFlexgrid();
    features.SetRows(3);
    features.SetTextMatrix(1, 0, "KERB"), features.SetTextMatrix(2, 0, "1");
    vn::grid::Grid& depends = grids.gridDepends.VSFlexgrid();
    depends.SetCols(3), depends.SetRows(2);
    depends.SetTextMatrix(1, 0, "1A"), depends.SetTextMatrix(1, 1, "2B"),
        depends.SetTextMatrix(1, 2, ",SYM,KERB,LINE1,");
    AddLine(p, 0, "KERB");
    AddLine(p, 20, "KERB");
    AddText(p, "point 1", "$IDS");
}

class ProjectLifecycleTest : public testing::Test {
protected:
    // Headless: a file dialog nobody answers is cancelled instead of waiting.
    void SetUp() override {
        vn::ui::SetHeadless(true);
        jobs = p.folder.root() + "/Jobs";
        fs::create_directories(jobs);
    }
    void TearDown() override {
        vn::ui::AnswerQueue::Instance().Clear();
        vn::ui::SetHeadless(false);
    }
    // Runs a command that closes the project, answering No to saving it.
    void RunDiscarding(const std::string& line) {
        p.messages.answers = {vb::No};
        p.run(line);
        p.messages.answers.clear();
    }
    // The last entry of the program log that carries an error description.
    std::string LastError() const {
        for (auto it = p.log.entries.rbegin(); it != p.log.entries.rend(); ++it)
            if (!it->description.empty()) return it->description;
        return {};
    }
    std::string LastMessage() const {
        return p.messages.messages.empty() ? "" : p.messages.messages.back().prompt;
    }

    StartedProgram p;
    std::string jobs;
};

TEST_F(ProjectLifecycleTest, SavedProjectReopensWithTheSameGridsAndDrawing) {
    p.write("data/STYLES/Feature.Tol", "tolerances");
    p.run("new"); // takes the master tolerance file too
    FillProject(p);
    p.write(WorkFile("RawData.$$$/job.raw").substr(p.folder.root().size() + 1), "raw file");
    p.write(WorkFile("Level~BAK.txt").substr(p.folder.root().size() + 1), "backup");
    p.write(WorkFile("vrml/scene.wrl").substr(p.folder.root().size() + 1), "scene");
    // A file in a plain folder of a ".$$$" folder, which the undo keeps too.
    p.write(WorkFile("ROADS.$$$/Designs/Main.FRG").substr(p.folder.root().size() + 1), "road");
    p.run("zi");
    const std::string archive = jobs + "/Site";
    p.run("saveas " + archive); // no extension: ".VN5" is added
    ASSERT_EQ(p.alpha().CommandsFailed, 0) << LastError();

    // Exactly the work folder's files less the backup and the plain folder's,
    // each under its own path, the saved grids and drawing among them.
    std::set<std::string> expected = FilesBelow(vn::App().strWorkFolder);
    EXPECT_EQ(expected.erase("Level~BAK.txt") + expected.erase("vrml/scene.wrl"), 2u);
    for (const char* member :
         {"RAW.GRD", "FEAT.GRD", "DEPENDS.GRD", "DRAWING.VDF", "LOCALCOPY.LIB", "LOCALCOPY.tol", "varnel.ini",
          "QivWSPH.BIN", "RawData.$$$/job.raw", "ROADS.$$$/Designs/Main.FRG"})
        EXPECT_EQ(expected.count(member), 1u) << member;
    EXPECT_EQ(ArchiveMembers(archive + ".VN5"), expected) << ArchiveListing(archive + ".VN5");
    EXPECT_EQ(vn::App().strProjectFile, archive + ".VN5");
    EXPECT_EQ(vn::App().UserSettings.strMRU[1], archive + ".VN5");

    frmGrids& grids = p.program->Grids();
    const auto raw = Cells(grids.gridRAW), features = Cells(grids.gridFeat),
               depends = Cells(grids.gridDepends);
    const auto entities = Entities(p);
    ASSERT_EQ(entities.size(), 3u);

    RunDiscarding("new");
    EXPECT_EQ(grids.gridRAW.Rows(), 1);
    EXPECT_TRUE(Entities(p).empty());
    EXPECT_EQ(vn::App().strProjectFile, vn::App().strMyData + "/NEW.VN5");
    EXPECT_FALSE(fs::exists(WorkFile("RAW.GRD")));

    p.run("open " + archive + ".VN5");
    ASSERT_EQ(p.alpha().CommandsFailed, 0) << LastError();
    EXPECT_EQ(Cells(grids.gridRAW), raw);
    EXPECT_EQ(Cells(grids.gridFeat), features);
    EXPECT_EQ(Cells(grids.gridDepends), depends);
    EXPECT_EQ(Entities(p), entities);
    EXPECT_EQ(TempAppFolder::read(WorkFile("RawData.$$$/job.raw")), "raw file");
    EXPECT_EQ(TempAppFolder::read(WorkFile("ROADS.$$$/Designs/Main.FRG")), "road");
    EXPECT_EQ(vn::App().strProjectFile, archive + ".VN5");
    for (OrlithGrid* grid : {&grids.gridRAW, &grids.gridFeat})
        EXPECT_EQ(grid->VSFlexgrid().Setting(vn::grid::GridSetting::SelectionMode),
                  vn::grid::SelectionListBox)
            << "a reopened grid selects by rows";
    const std::string log = p.commandLog();
    EXPECT_NE(log.find("Command Executed : zi"), std::string::npos) << log;
    EXPECT_NE(log.find("Project Saved by"), std::string::npos);
    EXPECT_NE(log.find("Project Reopened by"), std::string::npos);
}

// Archives that cannot be opened: each is refused naming what is wrong, and
// the project that was open keeps its grids, drawing, files and name.
TEST_F(ProjectLifecycleTest, BadArchivesLeaveTheOpenProjectAsItWas) {
    FillProject(p);
    p.run("saveas " + jobs + "/Good.VN5");
    const std::string good = TempAppFolder::read(jobs + "/Good.VN5");
    const std::string folder = p.folder.root() + "/bad";
    fs::create_directories(folder);
    // Archives built from the good one's members.
    Shell("cd '" + folder + "' && unzip -q -o '" + jobs + "/Good.VN5' -d parts");
    const auto zipWithout = [&](const std::string& name, const std::string& member) {
        Shell("cd '" + folder + "/parts' && zip -q -r '../" + name + "' . -x '" + member + "'");
        return folder + "/" + name;
    };
    const std::string noDrawing = zipWithout("NoDrawing.VN5", "DRAWING.VDF");
    const std::string noGrid = zipWithout("NoGrid.VN5", "FEAT.GRD");
    p.write("bad/parts/RAW.GRD", "not a grid at all");
    const std::string badGrid = zipWithout("BadGrid.VN5", "nothing");
    p.write("bad/parts/RAW.GRD", TempAppFolder::read(WorkFile("RAW.GRD")));
    p.write("bad/parts/LOCALCOPY.LIB", "not a library");
    const std::string badLibrary = zipWithout("BadLibrary.VN5", "nothing");
    p.write("bad/parts/LOCALCOPY.LIB", TempAppFolder::read(WorkFile("LOCALCOPY.LIB")));
    p.write("bad/parts/DRAWING.VDF", "not a drawing");
    const std::string badDrawing = zipWithout("BadDrawing.VN5", "nothing");
    Shell("cd '" + folder +
          "' && /usr/bin/python3 -c \"import zipfile; z=zipfile.ZipFile('Slip.VN5','w'); "
          "z.writestr('RAW.GRD','x'); z.writestr('../escaped.txt','x'); z.close()\"");
    const std::string truncated = p.write("bad/Truncated.VN5", good.substr(0, good.size() / 2));
    const std::string foreign = p.write("bad/Foreign.VN5", "PK\x03\x04 this is no archive");

    RunDiscarding("new");
    FillProject(p);
    AddLine(p, 500);
    p.write(WorkFile("unsaved.txt").substr(p.folder.root().size() + 1), "unsaved work");
    frmGrids& grids = p.program->Grids();
    const auto raw = Cells(grids.gridRAW);
    const auto entities = Entities(p);
    const std::string name = vn::App().strProjectFile;

    struct Case {
        std::string path, named;
    };
    for (const Case& c : {Case{noDrawing, "DRAWING.VDF"}, Case{noGrid, "FEAT.GRD"}, Case{badGrid, "RAW.GRD"},
                          Case{badLibrary, "LOCALCOPY.LIB"}, Case{badDrawing, "DRAWING.VDF"},
                          Case{folder + "/Slip.VN5", "escaped"}, Case{truncated, "Truncated.VN5"},
                          Case{foreign, "Foreign.VN5"}}) {
        const int failedBefore = p.alpha().CommandsFailed;
        RunDiscarding("open " + c.path);
        EXPECT_EQ(p.alpha().CommandsFailed, failedBefore + 1) << c.path;
        // The user's file is at fault: a message naming it and the member, no error box.
        EXPECT_NE(LastMessage().find(c.named), std::string::npos) << c.path << ": " << LastMessage();
        EXPECT_EQ(LastMessage().rfind("The file could not be opened:", 0), 0u) << LastMessage();
        EXPECT_EQ(Cells(grids.gridRAW), raw) << c.path;
        EXPECT_EQ(Entities(p), entities) << c.path;
        EXPECT_EQ(TempAppFolder::read(WorkFile("unsaved.txt")), "unsaved work") << c.path;
        EXPECT_EQ(vn::App().strProjectFile, name) << c.path;
        EXPECT_NE(vn::App().UserSettings.strMRU[1], c.path) << c.path;
    }
    EXPECT_FALSE(fs::exists(p.folder.root() + "/escaped.txt"));
    EXPECT_FALSE(fs::exists(vn::App().strMyData + "/escaped.txt"));
}

// A save that fails half-way keeps the old archive byte for byte and says so.
TEST_F(ProjectLifecycleTest, SaveThatFailsHalfWayKeepsTheOldArchive) {
    FillProject(p);
    const std::string archive = jobs + "/Site.VN5";
    p.run("saveas " + archive);
    const std::string before = TempAppFolder::read(archive);
    ASSERT_GT(before.size(), 100u);
    // Work that does not fit: a file size limit stands in for a full disk
    // (it holds for root too, where a read-only folder does not).
    std::string noise(1 << 20, '\0');
    std::uint32_t seed = 12345;
    for (char& c : noise) c = static_cast<char>((seed = seed * 1664525u + 1013904223u) >> 24);
    p.write(WorkFile("Scan.bin").substr(p.folder.root().size() + 1), noise);
    AddLine(p, 900);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 256 * 1024;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const int failedBefore = p.alpha().CommandsFailed;
    p.run("save");
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(p.alpha().CommandsFailed, failedBefore + 1);
    // The user's disk: a message naming the archive and that it was kept, no error box.
    EXPECT_NE(LastMessage().find("could not be saved to " + archive), std::string::npos) << LastMessage();
    EXPECT_NE(LastMessage().find("kept as it was"), std::string::npos) << LastMessage();
    EXPECT_TRUE(p.log.errorBoxes.empty()) << LastError();
    EXPECT_TRUE(TempAppFolder::read(archive) == before);
    for (const fs::directory_entry& entry : fs::directory_iterator(jobs))
        EXPECT_EQ(entry.path().filename(), "Site.VN5"); // no temporary file left behind

    if (::geteuid() != 0) { // a read-only folder stops only other users
        fs::permissions(jobs, fs::perms::owner_read | fs::perms::owner_exec);
        p.run("save");
        fs::permissions(jobs, fs::perms::owner_all);
        EXPECT_EQ(p.alpha().CommandsFailed, failedBefore + 2);
        EXPECT_TRUE(TempAppFolder::read(archive) == before);
    }
}

// The user's own mistakes are told in plain words naming the file, never in
// the program-error box, and the open project stays as it was: a name longer
// than the disk takes, a name that is only a folder, a previous version's
// project that is missing, not an archive this version reads, or whose raw
// grid is the old grid control's binary file.
TEST_F(ProjectLifecycleTest, TheUsersOwnMistakesAreToldNamingTheFileNotTheErrorBox) {
    FillProject(p);
    p.run("saveas " + jobs + "/Site.VN5");
    const std::size_t entities = Entities(p).size();
    p.write("Jobs/Old.GEO", "a project of the previous version, in its own format");
    {
        vn::test::TempFolder members;
        std::ofstream(members.path() / "temprac.grd", std::ios::binary) << std::string("GRD\0\1\2binary", 12);
        VN5::ArchiveFolder(jobs + "/Binary.GEO", members.path().string());
    }
    const std::string tooLong = jobs + "/" + std::string(300, 'x') + ".VN5";
    struct Case {
        std::string command;
        std::string told;
    } const cases[] = {
        {"saveas " + tooLong, "The project could not be saved to " + tooLong +
                                  ": the file name is longer than the file system takes"},
        {"saveas ./", "\"./\" names a folder, not a file: nothing was saved"},
        {"saveas " + jobs + "/", "\"" + jobs + "/\" names a folder, not a file: nothing was saved"},
        {"open " + jobs + "/Missing.GEO", jobs + "/Missing.GEO"},
        {"open " + jobs + "/Old.GEO", "The project " + jobs + "/Old.GEO cannot be imported"},
        {"open " + jobs + "/Binary.GEO",
         "The raw observation grid \"temprac.grd\" of " + jobs +
             "/Binary.GEO is a grid file of the previous version's grid control"},
    };
    const bool hiddenBefore = fs::exists(".VN5");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const int failedBefore = p.alpha().CommandsFailed;
        p.messages.messages.clear();
        p.run(c.command);
        EXPECT_EQ(p.alpha().CommandsFailed, failedBefore + 1);
        EXPECT_NE(LastMessage().find(c.told), std::string::npos) << LastMessage();
        EXPECT_TRUE(p.log.errorBoxes.empty()) << LastError();
        EXPECT_EQ(vn::App().strProjectFile, jobs + "/Site.VN5");
        EXPECT_EQ(Entities(p).size(), entities);
    }
    EXPECT_EQ(fs::exists(".VN5"), hiddenBefore) << "no hidden project in the current folder";
    EXPECT_FALSE(fs::exists(jobs + "/.VN5"));
}

TEST_F(ProjectLifecycleTest, SaveQuestionsAndTargetsByExtension) {
    // A new project's "save" asks for a name; the answer given here is a
    // drawing path, which exports the drawing and keeps the project unnamed.
    AddLine(p, 0);
    const std::string dxf = jobs + "/Plan.dxf";
    vn::ui::AnswerQueue::Instance().Set({dxf});
    p.run("save");
    EXPECT_NE(TempAppFolder::read(dxf).find("SECTION"), std::string::npos);
    EXPECT_EQ(vn::App().strProjectFile, vn::App().strMyData + "/NEW.VN5");

    struct Case {
        const char* file;
        std::vector<int> answers;
        const char* message; // "" none
        const char* written; // "" none
    };
    for (const Case& c : {
             Case{"Plan.txt", {}, "nothing was saved as .txt", ""},
             Case{"Plan.dwg", {vb::No}, "DWG drawings cannot be read or written", ""},
             Case{"Plan2.dwg", {vb::Yes}, "Use the DXF file instead?", "Plan2.dxf"},
             Case{"Plan.dgn", {}, "", "Plan.dgn"},
             Case{"Plan.jpg", {}, "", "Plan.jgw"},
             Case{"Plan.VDF", {}, "", "Plan.VDF"},
         }) {
        p.messages.messages.clear();
        p.messages.answers.assign(c.answers.begin(), c.answers.end());
        p.run("saveas " + jobs + "/" + c.file);
        if (*c.message)
            EXPECT_NE(LastMessage().find(c.message), std::string::npos) << c.file << ": " << LastMessage();
        if (*c.written) EXPECT_TRUE(Qivutils::FileHasData(jobs + "/" + c.written)) << c.file;
        EXPECT_FALSE(fs::exists(jobs + "/" + c.file) &&
                     std::string(c.file).find(".txt") != std::string::npos);
        EXPECT_EQ(vn::App().strProjectFile, vn::App().strMyData + "/NEW.VN5") << c.file;
    }
    EXPECT_FALSE(fs::exists(jobs + "/Plan.dwg"));

    // Saving under the name of another existing file asks first; No keeps it.
    const std::string other = p.write("Jobs/Other.VN5", "someone else's project");
    p.messages.answers = {vb::No};
    p.run("saveas " + other);
    EXPECT_NE(LastMessage().find("Already exists"), std::string::npos);
    EXPECT_EQ(TempAppFolder::read(other), "someone else's project");
    p.messages.answers = {vb::Yes};
    p.run("saveas " + other);
    EXPECT_EQ(vn::App().strProjectFile, other);
    // The project's own name is saved again without a question.
    p.messages.messages.clear();
    p.run("save");
    EXPECT_TRUE(p.messages.messages.empty());
}

TEST_F(ProjectLifecycleTest, DrawingsOpenByTheirExtensionOnly) {
    AddLine(p, 0);
    AddLine(p, 30);
    p.run("saveas " + jobs + "/Plan.dxf");
    RunDiscarding("new");
    p.run("open " + jobs + "/Plan.dxf");
    EXPECT_EQ(Entities(p).size(), 2u);
    EXPECT_EQ(vn::App().strProjectFile, jobs + "/Plan.dxf");
    EXPECT_EQ(vn::App().UserSettings.strMRU[1], jobs + "/Plan.dxf");

    // A raw file in a folder whose name looks like a drawing is no drawing: it
    // goes to the import, which finds no survey data in it.
    const std::string raw = p.write("site.dwg/job.raw", "raw data");
    p.run("open " + raw);
    EXPECT_NE(LastMessage().find(raw + " was not imported"), std::string::npos) << LastMessage();
    EXPECT_EQ(Entities(p).size(), 2u);
    // A DWG is refused naming the format; declining the DXF changes nothing.
    const std::string dwg = p.write("Jobs/Old.dwg", "AC1015");
    p.messages.answers = {vb::No};
    p.run("open " + dwg);
    EXPECT_NE(LastMessage().find("DWG"), std::string::npos);
    EXPECT_EQ(Entities(p).size(), 2u);
    EXPECT_EQ(vn::App().strProjectFile, jobs + "/Plan.dxf");
}

TEST_F(ProjectLifecycleTest, RevertAndRescueAskWhichSaveToGoBackTo) {
    p.run("revert");
    EXPECT_EQ(LastMessage(), "Nothing to revert to");

    AddLine(p, 0);
    const std::string archive = jobs + "/Site.VN5";
    p.run("saveas " + archive);
    AddLine(p, 50); // not saved
    p.messages.answers = {vb::Yes};
    p.run("revert"); // the first command since the save
    EXPECT_EQ(LastMessage(), "Revert To Last Full Save");
    EXPECT_EQ(Entities(p).size(), 1u);
    EXPECT_EQ(vn::App().strProjectFile, archive);

    AddLine(p, 60);
    p.run("asave");
    const std::string rescue = vn::shell::RescueArchivePath(vn::App().strWorkFolder);
    EXPECT_TRUE(Qivutils::FileHasData(rescue));
    AddLine(p, 70);
    p.run("clayer KERBS");
    p.messages.answers = {vb::No};
    p.run("revert"); // declined: nothing changes
    EXPECT_EQ(LastMessage(), "Revert To Last AutoSave");
    EXPECT_EQ(Entities(p).size(), 3u);
    p.run("clayer KERBS");
    p.messages.answers = {vb::Yes};
    p.run("revert");
    EXPECT_EQ(LastMessage(), "Revert To Last AutoSave");
    EXPECT_EQ(Entities(p).size(), 2u);
    EXPECT_EQ(vn::App().strProjectFile, archive); // the project keeps its own name

    RunDiscarding("rescue");
    EXPECT_EQ(Entities(p).size(), 2u);
    EXPECT_EQ(vn::App().strProjectFile, rescue); // named after the rescue file
    // The rescued project lies only in the temporary folder: closing asks to save it.
    p.messages.answers = {vb::No};
    ASSERT_TRUE(p.alpha().FullClosedown());
    EXPECT_EQ(LastMessage(), "Do you want to Save ?");
    EXPECT_FALSE(fs::exists(rescue));
}

// The autosave packs its rescue archive the quick way, for the window waits
// while it packs: its members take clearly more room than zlib's strongest
// deflate of the same bytes (python3's, an independent deflater), which the
// smallest packing all but matches.
TEST_F(ProjectLifecycleTest, TheAutosavePacksItsRescueArchiveTheQuickWay) {
    FillProject(p);
    for (int i = 0; i < 20000; ++i) AddLine(p, 3.25 * i, i % 2 ? "KERB" : "FENCE");
    p.run("asave");
    const std::string rescue = vn::shell::RescueArchivePath(vn::App().strWorkFolder);
    ASSERT_TRUE(Qivutils::FileHasData(rescue));
    const std::string script = p.write("deflate.py", R"(import sys, zipfile, zlib
packed = deflated = 0
archive = zipfile.ZipFile(sys.argv[1])
for member in archive.infolist():
    data = archive.read(member)
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    packed += member.compress_size
    deflated += len(packer.compress(data) + packer.flush())
print(packed, deflated)
)");
    std::FILE* pipe = ::popen(("python3 '" + script + "' '" + rescue + "'").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    long long packed = 0, deflated = 0;
    const int read = std::fscanf(pipe, "%lld %lld", &packed, &deflated);
    ::pclose(pipe);
    ASSERT_EQ(read, 2);
    ASSERT_GT(deflated, 100000) << "enough to tell the two packings apart";
    // The smallest packing comes within 1 % of zlib's strongest deflate here,
    // the quick one about 11 % above it.
    EXPECT_GT(double(packed), 1.05 * double(deflated))
        << packed << " bytes packed, " << deflated << " by zlib's strongest: packed the slow, small way";
}

// A new project's drawing starts from the settings' template drawing, and a
// drawing command on it is undone as one step back to the template. A
// template that cannot be read is told once, without the error box, and the
// drawing starts empty; one that is not there leaves it empty.
TEST_F(ProjectLifecycleTest, ANewProjectsDrawingStartsFromTheTemplate) {
    cadengine::Document templ;
    templ.EnsureLayer("BORDER");
    for (double x : {0.0, 100.0}) {
        auto line = templ.NewEntity<cadengine::LineEntity>();
        line->start = {x, 0, 0}, line->end = {x, 50, 0};
        line->layer = "BORDER";
        templ.Add(std::move(line));
    }
    const std::string good = jobs + "/Template.vdf", junk = p.write("Jobs/Junk.vdf", "not a drawing");
    cadengine::SaveDrawing(templ, good);
    p.alpha().Keywords().Register("drawline", [&](const std::string&) {
        p.program->CAD().CREATEline({0, 0}, {10, 10}, "0", 1);
    });
    struct Case {
        std::string path;
        size_t lines;
        bool told;
    };
    for (const Case& c : {Case{good, 2, false}, Case{junk, 0, true}, Case{jobs + "/Gone.vdf", 0, false}}) {
        SCOPED_TRACE(c.path);
        VN5::VN5SetINI("option", "Template", c.path, VN5::SystemLevel);
        p.messages.messages.clear();
        const int failed = p.alpha().CommandsFailed;
        RunDiscarding("new");
        EXPECT_EQ(p.alpha().CommandsFailed, failed) << LastError();
        EXPECT_TRUE(p.log.errorBoxes.empty()) << LastError();
        const std::vector<EntityRecord> drawn = Entities(p);
        EXPECT_EQ(drawn.size(), c.lines);
        for (const EntityRecord& e : drawn) EXPECT_EQ(std::get<2>(e), "BORDER");
        const auto told =
            std::count_if(p.messages.messages.begin(), p.messages.messages.end(), [&](const auto& m) {
                return m.prompt.find("template drawing " + c.path) != std::string::npos;
            });
        EXPECT_EQ(told, c.told ? 1 : 0);

        p.run("drawline");
        p.run("drawline");
        EXPECT_EQ(Drawing(p).Model().entities.Count(), c.lines + 2);
        p.run("undo");
        EXPECT_EQ(Drawing(p).Model().entities.Count(), c.lines + 1);
        p.run("undo");
        EXPECT_EQ(Entities(p), drawn) << "undone back to the template";
        p.run("redo");
        EXPECT_EQ(Drawing(p).Model().entities.Count(), c.lines + 1);
        EXPECT_EQ(p.alpha().CommandsFailed, failed) << LastError();
    }
    VN5::VN5SetINI("option", "Template", "", VN5::SystemLevel);
}

// Opening a symbol or line-style drawing, and the rescue archive, replace the
// project: the undo list of the one before goes with it (its steps would
// replay into the new project's grids and drawing by position).
TEST_F(ProjectLifecycleTest, ALibraryDrawingOrTheRescueOpenedStartsWithNoUndoHistory) {
    p.alpha().Keywords().Register("drawline", [&](const std::string&) {
        p.program->CAD().CREATEline({0, 0}, {10, 10}, "0", 1);
    });
    cadengine::Document library;
    const std::string drawing = jobs + "/Library.vdf";
    cadengine::SaveDrawing(library, drawing);
    p.run("drawline");
    p.run("asave"); // the rescue archive to go back to
    for (const std::string word : {"opensymbol", "openlinestyle", "rescue"}) {
        p.run("drawline");
        ASSERT_FALSE(p.alpha().Undo().Entries().empty()) << word;
        if (word != "rescue") vn::ui::AnswerQueue::Instance().Set({drawing});
        RunDiscarding(word);
        EXPECT_TRUE(p.alpha().Undo().Entries().empty()) << word;
    }
}

// "Do you want to Save ?" answered Yes, then no name given: nothing is lost.
TEST_F(ProjectLifecycleTest, CloseKeepsTheProjectWhenTheSaveItAskedForDidNotHappen) {
    AddLine(p, 0);
    p.run("clayer KERBS"); // a command since the project was made
    p.messages.answers = {vb::Yes};
    p.run("new"); // the file dialog is cancelled (no answer)
    EXPECT_EQ(p.messages.messages.back().prompt, "Do you want to Save ?");
    EXPECT_EQ(Entities(p).size(), 1u);
    vn::ui::AnswerQueue::Instance().Set({jobs + "/Kept.VN5"});
    p.messages.answers = {vb::Yes};
    p.run("new");
    EXPECT_TRUE(Qivutils::FileHasData(jobs + "/Kept.VN5"));
    EXPECT_TRUE(Entities(p).empty());
}

// Closing asks to save only when a command ran since the project was saved or
// opened: the closing command itself is not one, nor is a drawing exported or
// a computation that wrote nothing (none to make, or cancelled).
TEST_F(ProjectLifecycleTest, CloseAsksToSaveOnlyAfterCommandsSinceTheLastSaveOrOpen) {
    AddLine(p, 0);
    const std::string archive = jobs + "/Site.VN5";
    p.run("saveas " + archive);
    ASSERT_EQ(vn::App().strProjectFile, archive);
    struct Case {
        std::string before; // a command run first, "" none
        bool asked;
    };
    for (const Case& c :
         {Case{"", false}, Case{"zi", false}, Case{"saveas " + jobs + "/Site.dxf", false},
          Case{"exportdwg " + jobs + "/Plan.dxf", false}, Case{"comps", false}, Case{"clayer KERBS", true}}) {
        if (!c.before.empty()) p.run(c.before);
        p.messages.messages.clear();
        p.messages.answers = {vb::Cancel}; // the project stays open when asked
        p.run("close");
        const bool asked = LastMessage() == "Do you want to Save ?";
        EXPECT_EQ(asked, c.asked) << c.before;
        p.messages.answers.clear();
        if (!asked) p.run("open " + archive); // closed: open it again
    }
    // Straight after a plain open.
    p.messages.answers = {vb::No};
    p.run("open " + archive);
    p.messages.messages.clear();
    p.messages.answers = {vb::Cancel};
    p.run("close");
    EXPECT_EQ(LastMessage(), "") << "asked after a plain open";
}

// Every change to the project counts, not only a drawn one: control imported
// into a new project (nothing drawn yet) is not closed without the question.
TEST_F(ProjectLifecycleTest, CloseAsksToSaveControlImportedIntoAnEmptyDrawing) {
    ASSERT_TRUE(Entities(p).empty());
    const std::string stations = p.write("control.stn", "S1,1000.000,2000.000,50.000\r\n"
                                                        "S2,1100.000,2000.000,51.000\r\n");
    p.run("importstn " + stations);
    ASSERT_GT(p.program->Grids().gridRAW.Rows(), 2);
    p.messages.messages.clear();
    p.messages.answers = {vb::Cancel};
    p.run("close");
    EXPECT_EQ(LastMessage(), "Do you want to Save ?");
    EXPECT_GT(p.program->Grids().gridRAW.Rows(), 2) << "Cancel keeps the stations";
    // A new project with nothing in it closes without the question.
    RunDiscarding("new");
    p.messages.messages.clear();
    p.run("zi");
    p.run("close");
    EXPECT_EQ(LastMessage(), "");
}

// ---- opening the project that is open ----

// What a project holds of the changes below: a surface, and the code of
// point 5.
struct GroundState {
    bool surface = false;
    std::string code5;
    bool operator==(const GroundState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const GroundState& s) {
    return out << (s.surface ? "a surface" : "no surface") << ", point 5 coded " << s.code5;
}

std::string CodeOfPoint5(const vn::grid::Grid& raw) {
    for (int row = 1; row < raw.Rows(); ++row)
        if (raw.TextMatrix(row, FieldOrder.RawPtID) == "5") return raw.TextMatrix(row, FieldOrder.RawCode);
    return "(no point 5)";
}

// What the window shows: the surface model the project's surface commands
// take, the raw grid's point.
GroundState Shown(StartedProgram& p) {
    const std::string& model = vn::App().ProjectSettings.ModelSettings.strModelFile;
    return {!model.empty() && Qivutils::FileHasData(model),
            CodeOfPoint5(p.program->Grids().gridRAW.VSFlexgrid())};
}

// What the archive holds, read on its own.
GroundState Filed(StartedProgram& p, const std::string& archive) {
    const std::string folder = p.folder.root() + "/unpacked";
    fs::remove_all(folder);
    fs::create_directories(folder);
    VN5::RestoreFolder(archive, folder);
    vn::grid::Grid raw;
    raw.LoadGrid(folder + "/RAW.GRD");
    return {Qivutils::FileHasData(Qivutils::ResolveFileName(folder + "/Surface1.TRI")), CodeOfPoint5(raw)};
}

// A change made by commands to the ground survey saved as Day.VN5 (with or
// without its surface), and what the project holds after it.
struct GroundChange {
    const char* name;
    bool savedWithSurface;
    std::function<void(StartedProgram&)> make;
    GroundState after;
};

const GroundChange kGroundChanges[] = {
    {"triangulated", false, [](StartedProgram& p) { p.run("tri"); }, {true, "GND"}},
    {"surface removed", true, [](StartedProgram& p) { p.run("tooldeltri"); }, {false, "GND"}},
    {"point edited",
     false,
     [](StartedProgram& p) {
         p.run("find 5");
         vn::ui::AnswerQueue::Instance().Set({"EDGE"});
         p.messages.answers = {vb::Yes}; // the code the library does not know
         p.run("gridedit 4");
         p.messages.answers.clear();
     },
     {false, "EDGE"}},
};

// The ways a project is opened: typed, the file dialog of File › Open, the
// recent projects, the file named on the program's command line, a script.
struct OpenRoute {
    const char* name;
    std::function<void(StartedProgram&, const std::string& path)> open;
};

const OpenRoute kTypedOpen{"open typed",
                           [](StartedProgram& p, const std::string& path) { p.run("open " + path); }};
const OpenRoute kDialogOpen{"File › Open", [](StartedProgram& p, const std::string& path) {
                                vn::ui::AnswerQueue::Instance().Set({path});
                                p.run("open");
                            }};
const OpenRoute kRecentOpen{"recent projects", [](StartedProgram& p, const std::string&) { p.run("mru 1"); }};
const OpenRoute kStartOpen{"the start's file", [](StartedProgram& p, const std::string& path) {
                               p.alpha().ProgramCommandLine = path;
                               p.alpha().GeneralTimerTag = "1";
                               p.alpha().TimerGeneral_Timer();
                           }};
const OpenRoute kScriptOpen{"a script", [](StartedProgram& p, const std::string& path) {
                                std::string script = p.write("reopen.scr", "open " + path + "\r\n");
                                p.alpha().RunScript(script);
                            }};

class OpenTheOpenProject : public ProjectLifecycleTest {
protected:
    // The ground survey opened into a new project, triangulated when asked,
    // saved as Day.VN5 (the recent project 1); its path.
    std::string SaveGroundSurvey(bool triangulated) {
        RunDiscarding("new");
        VN5::VN5SetINI("ImportSettings", "HideDialog", "1", VN5::UserLevel);
        p.messages.answers = {vb::Yes}; // its codes into the library
        p.run("open " + std::string(VN_SOURCE_TREE) + "/testdata/surface/ground.csv");
        p.messages.answers.clear();
        if (triangulated) p.run("tri");
        const std::string day = jobs + "/Day.VN5";
        p.run("saveas " + day);
        vn::Core().bLibraryChanged = false;
        return day;
    }
    // Opens the project by the route, answering the save question; whether it was asked.
    bool OpenAnswering(const OpenRoute& route, const std::string& path, int answer) {
        p.messages.messages.clear();
        p.messages.answers = {answer};
        route.open(p, path);
        p.messages.answers.clear();
        return std::any_of(p.messages.messages.begin(), p.messages.messages.end(),
                           [](const auto& m) { return m.prompt == "Do you want to Save ?"; });
    }
};

// "Yes" to the save question of the project being opened again saves it, and
// what opens is what was saved: the change is in the file and on screen.
TEST_F(OpenTheOpenProject, SavingItFirstOpensTheSavedChange) {
    for (const OpenRoute& route : {kTypedOpen, kDialogOpen, kRecentOpen, kStartOpen})
        for (const GroundChange& change : kGroundChanges) {
            SCOPED_TRACE(std::string(route.name) + ", " + change.name);
            const std::string day = SaveGroundSurvey(change.savedWithSurface);
            ASSERT_EQ(Shown(p).surface, change.savedWithSurface) << p.alpha().Status().FeedBack();
            change.make(p);
            ASSERT_EQ(Shown(p), change.after) << "the change made";
            const int failed = p.alpha().CommandsFailed;
            EXPECT_TRUE(OpenAnswering(route, day, vb::Yes));
            EXPECT_EQ(p.alpha().CommandsFailed, failed) << p.alpha().Status().FeedBack();
            EXPECT_EQ(vn::App().strProjectFile, day);
            EXPECT_EQ(Filed(p, day), change.after) << "in the file";
            EXPECT_EQ(Shown(p), change.after) << "on screen";
            // Saved again, the reopened project keeps it.
            p.run("save");
            EXPECT_EQ(Filed(p, day), change.after) << "saved again";
        }
}

// "No" leaves the file as it was, and the saved state opens; a script, which
// asks nothing, opens the saved state too.
TEST_F(OpenTheOpenProject, NotSavingItOpensTheFileAsItWas) {
    for (const OpenRoute& route : {kTypedOpen, kDialogOpen, kRecentOpen, kStartOpen, kScriptOpen})
        for (const GroundChange& change : kGroundChanges) {
            SCOPED_TRACE(std::string(route.name) + ", " + change.name);
            const std::string day = SaveGroundSurvey(change.savedWithSurface);
            const GroundState saved = Shown(p);
            const std::string bytes = TempAppFolder::read(day);
            change.make(p);
            ASSERT_NE(Shown(p), saved) << "the change made";
            const bool asked = OpenAnswering(route, day, vb::No);
            EXPECT_EQ(asked, route.name != kScriptOpen.name) << "a script asks nothing";
            EXPECT_TRUE(TempAppFolder::read(day) == bytes) << "the file untouched";
            EXPECT_EQ(Shown(p), saved) << "the saved state on screen";
        }
}

// A drawing opened as the project, changed, and opened again: "Yes" asks for
// a name (a drawing is no project archive); saved over that very drawing, the
// drawing read is the one just written.
TEST_F(ProjectLifecycleTest, ADrawingSavedOverByTheSaveQuestionOpensAsSaved) {
    AddLine(p, 0);
    const std::string dxf = jobs + "/Plan.dxf";
    p.run("saveas " + dxf);
    RunDiscarding("open " + dxf);
    ASSERT_EQ(vn::App().strProjectFile, dxf);
    ASSERT_EQ(Entities(p).size(), 1u);
    vn::ui::PickQueue::Instance().Set({{100, 100, 0}, {120, 110, 0}});
    p.run("rect");
    ASSERT_EQ(Entities(p).size(), 2u) << p.alpha().Status().FeedBack();
    vn::ui::AnswerQueue::Instance().Set({dxf}); // the name the save asks for
    p.messages.answers = {vb::Yes};
    p.run("open " + dxf);
    EXPECT_EQ(p.messages.messages.front().prompt, "Do you want to Save ?");
    EXPECT_EQ(Entities(p).size(), 2u) << "the rectangle, saved, is opened";
}

// "Do you want to Save ?" answered Yes on a project that has its name saves
// it there, without a file dialog or a question whether to replace it.
TEST_F(ProjectLifecycleTest, SaveOnCloseWritesANamedProjectToItsName) {
    AddLine(p, 0);
    const std::string archive = jobs + "/Day.VN5";
    p.run("saveas " + archive);
    ASSERT_EQ(vn::App().strProjectFile, archive);
    AddLine(p, 20);
    p.run("clayer KERBS");
    const auto written = fs::last_write_time(archive);
    fs::last_write_time(archive, written - std::chrono::hours(1));
    p.messages.messages.clear();
    p.messages.answers = {vb::Yes};
    p.run("close");
    ASSERT_EQ(p.messages.messages.size(), 1u) << LastMessage();
    EXPECT_EQ(LastMessage(), "Do you want to Save ?");
    EXPECT_GT(fs::last_write_time(archive), written - std::chrono::hours(1)) << "saved to its name";
    EXPECT_TRUE(Entities(p).empty()) << "and closed";
}

TEST_F(ProjectLifecycleTest, AutosaveTimerSavesOnlyAfterCommandsEveryIntervalTicks) {
    VN5::VN5SetINI("Autosave", "Interval", "2", VN5::SystemLevel);
    std::vector<std::string> feedback;
    p.alpha().Status().echo = [&](const std::string& line) { feedback.push_back(line); };
    const std::string rescue = vn::shell::RescueArchivePath(vn::App().strWorkFolder);
    p.alpha().timerAutoSave_Timer();
    p.alpha().timerAutoSave_Timer();
    EXPECT_EQ(feedback.back(), "AutoSave Not Required");
    p.run("clayer KERBS");
    p.alpha().timerAutoSave_Timer();
    EXPECT_FALSE(fs::exists(rescue)); // one tick of two
    p.alpha().timerAutoSave_Timer();
    EXPECT_EQ(feedback.back(), "AutoSave Complete");
    EXPECT_TRUE(Qivutils::FileHasData(rescue));
    EXPECT_EQ(p.alpha().CommandsSinceAutoSave, 0);
}

// The elevation's new project, the support e-mail's copy and a title block
// are copies: the open project keeps its name and recent-file place, and what
// it had not saved is still asked about on close and packed by the autosave.
TEST_F(ProjectLifecycleTest, SavingACopyLeavesTheProjectNamedAndUnsaved) {
    VN5::VN5SetINI("ImportSettings", "HideDialog", "1", VN5::UserLevel);
    p.messages.answers = {vb::Yes, vb::Yes};
    p.run("import " + std::string(VN_SOURCE_TREE) + "/testdata/surface/ground.csv");
    ASSERT_GT(p.program->Grids().gridRAW.Rows(), 10) << p.alpha().Status().FeedBack();
    vn::Core().bLibraryChanged = false; // the codes the import added: no library question
    const std::string project = jobs + "/Job.VN5";
    p.run("saveas " + project);
    ASSERT_EQ(vn::App().strProjectFile, project);
    // The program log the support e-mail attaches (the program started here writes none).
    p.write(vn::AppFolder().substr(p.folder.root().size() + 1) + "/VN51.LOG", "log\r\n");
    struct Case {
        std::vector<std::string> commands;
        std::string copy;
        std::string fileAnswer; // the file dialog's, "" none
    };
    for (const Case& c : {
             Case{{"viewelev", "procelev"}, jobs + "/Job-elev.VN5", ""},
             Case{{"emailsupport"}, jobs + "/Job(1).VN5", ""},
             Case{{"exporttitle"}, jobs + "/Title.VN5", jobs + "/Title.VN5"},
         }) {
        const std::string route = c.commands.back();
        p.run("save"); // nothing unsaved before the route
        if (!c.fileAnswer.empty()) vn::ui::AnswerQueue::Instance().Set({c.fileAnswer});
        const int failed = p.alpha().CommandsFailed;
        for (const std::string& command : c.commands) p.run(command);
        vn::ui::AnswerQueue::Instance().Clear();
        EXPECT_EQ(p.alpha().CommandsFailed, failed) << route << ": " << p.alpha().Status().FeedBack();
        EXPECT_TRUE(Qivutils::FileHasData(c.copy)) << route;
        EXPECT_EQ(vn::App().strProjectFile, project) << route;
        EXPECT_EQ(vn::App().UserSettings.strMRU[1], project) << route;
        EXPECT_EQ(AutosaveTick(p), "AutoSave Complete") << route;
        if (!AsksToSaveOnClose(p)) {
            ADD_FAILURE() << route << ": closed without asking to save";
            RunDiscarding("open " + project);
        }
    }
    // Saving the project itself still counts it saved, under its own name.
    p.run("save");
    EXPECT_EQ(vn::App().strProjectFile, project);
    EXPECT_FALSE(AsksToSaveOnClose(p));
}

// The save's purge of unused blocks (an autosave's too) keeps a block whose
// last insert was erased while that erase can be undone: the undo list stays,
// and the undo puts the insert back with its block.
TEST_F(ProjectLifecycleTest, AnAutosaveAfterTheLastInsertOfABlockWentKeepsTheUndoList) {
    cadengine::Document& doc = Drawing(p);
    cadengine::InsertEntity* placed = nullptr;
    p.alpha().Keywords().Register("placetree", [&](const std::string&) {
        doc.Tables().AddBlock("TREE", {0, 0, 0});
        auto insert = doc.NewEntity<cadengine::InsertEntity>();
        insert->blockName = "TREE";
        placed = doc.Add(std::move(insert));
    });
    p.alpha().Keywords().Register("erasetree", [&](const std::string&) { doc.Delete(placed); });
    p.run("placetree");
    p.run("erasetree");
    ASSERT_EQ(doc.Model().entities.Count(), 0u);
    const size_t listed = p.alpha().Undo().Entries().size();
    p.run("asave");
    EXPECT_GE(p.alpha().Undo().Entries().size(), listed) << "the autosave emptied the undo list";
    ASSERT_NE(doc.FindBlock("TREE"), nullptr);
    for (const UndoEntry& entry : p.alpha().Undo().Entries())
        if (entry.caption.find("erasetree") != std::string::npos) {
            p.alpha().Undo().PerformUndo(entry.id); // and every newer step
            break;
        }
    EXPECT_EQ(doc.Model().entities.Count(), 1u) << p.alpha().Status().FeedBack();
}

// A raw file opened as a project, or imported into a new one, fills a project
// nothing has saved: closing it asks to save. Opening it never appends to the
// project in hand, which is closed (saved here) only once the file is read.
TEST_F(ProjectLifecycleTest, ARawFileTakenIntoANewProjectIsAskedAboutOnClose) {
    VN5::VN5SetINI("ImportSettings", "HideDialog", "1", VN5::UserLevel);
    const std::string ground = std::string(VN_SOURCE_TREE) + "/testdata/surface/ground.csv";
    const std::string saved = jobs + "/Plan.VN5";
    struct Case {
        std::string command;
        std::vector<int> answers; // the append question's, then the import's
    };
    for (const Case& c :
         {Case{"open " + ground, {vb::Yes, vb::Yes}}, Case{"import " + ground, {vb::No, vb::Yes, vb::Yes}}}) {
        RunDiscarding("new");
        AddLine(p, 0);
        p.run("saveas " + saved);
        ASSERT_EQ(vn::App().strProjectFile, saved);
        vn::Core().bLibraryChanged = false;
        p.messages.messages.clear();
        p.messages.answers.assign(c.answers.begin(), c.answers.end());
        p.run(c.command);
        EXPECT_GT(p.program->Grids().gridRAW.Rows(), 10) << c.command << p.alpha().Status().FeedBack();
        EXPECT_NE(vn::App().strProjectFile, saved) << c.command << ": a new project";
        const bool appendAsked =
            std::any_of(p.messages.messages.begin(), p.messages.messages.end(),
                        [](const auto& m) { return m.prompt == "Append Import To Current Project"; });
        EXPECT_EQ(appendAsked, c.command.rfind("import", 0) == 0) << c.command;
        vn::Core().bLibraryChanged = false; // the codes the import added: no library question
        EXPECT_TRUE(AsksToSaveOnClose(p)) << c.command;
    }
}

// A project opened from a rescue archive has no name of the user's yet:
// "save" asks for one instead of writing into the temporary folder, which the
// full close empties.
TEST_F(ProjectLifecycleTest, SavingARescuedProjectAsksForAName) {
    AddLine(p, 0);
    p.run("asave");
    const std::string rescue = vn::shell::RescueArchivePath(vn::App().strWorkFolder);
    RunDiscarding("rescue");
    ASSERT_EQ(vn::App().strProjectFile, rescue);
    AddLine(p, 40);
    fs::last_write_time(rescue, fs::last_write_time(rescue) - std::chrono::hours(1));
    const auto packed = fs::last_write_time(rescue);

    const int failed = p.alpha().CommandsFailed;
    p.run("save"); // nobody names a file
    EXPECT_EQ(p.alpha().CommandsFailed, failed + 1);
    EXPECT_NE(p.alpha().Status().FeedBack().find("saveas <file>"), std::string::npos)
        << p.alpha().Status().FeedBack();
    EXPECT_EQ(fs::last_write_time(rescue), packed) << "the rescue archive is not written";
    EXPECT_EQ(vn::App().strProjectFile, rescue);

    const std::string named = jobs + "/Rescued.VN5";
    vn::ui::AnswerQueue::Instance().Set({named});
    p.run("save");
    EXPECT_EQ(vn::App().strProjectFile, named);
    EXPECT_EQ(vn::App().UserSettings.strMRU[1], named);
    EXPECT_EQ(fs::last_write_time(rescue), packed);
    ASSERT_TRUE(p.alpha().FullClosedown());
    EXPECT_TRUE(Qivutils::FileHasData(named)) << "the saved project outlives the close";
}

// The replace question names the file actually written: a DWG answered with
// its DXF, a name without extension given ".VN5".
TEST_F(ProjectLifecycleTest, SaveAsAsksBeforeReplacingTheFileItActuallyWrites) {
    AddLine(p, 0);
    struct Case {
        const char* requested;
        const char* written;
        std::vector<int> before; // answers to the questions before the replace question
    };
    for (const Case& c : {Case{"site.dwg", "site.dxf", {vb::Yes}}, Case{"Other", "Other.VN5", {}}}) {
        const std::string written = p.write(std::string("Jobs/") + c.written, "someone else's file");
        for (const int replace : {vb::No, vb::Yes}) {
            p.messages.messages.clear();
            p.messages.answers.assign(c.before.begin(), c.before.end());
            p.messages.answers.push_back(replace);
            p.run("saveas " + jobs + "/" + c.requested);
            EXPECT_EQ(LastMessage(), written + " Already exists\r\nDo you want to replace it?")
                << c.requested;
            EXPECT_EQ(TempAppFolder::read(written) == "someone else's file", replace == vb::No)
                << c.requested;
        }
    }
    EXPECT_FALSE(fs::exists(jobs + "/site.dwg"));
}

// A name typed in the file chooser without an extension is the file of the
// kind's extension: a project "site" is "site.VN5", asked about before another
// project of that name is replaced, whichever save asked for the name.
TEST_F(ProjectLifecycleTest, ATypedNameIsAskedAboutAsTheProjectItReplaces) {
    const std::string site = jobs + "/site.VN5";
    const std::string question = site + " Already exists\r\nDo you want to replace it?";
    struct Case {
        const char* command;
        std::vector<int> before; // answers to the questions before the replace question
    };
    // "save" of a new project, "saveas" without a name, and the save that closing asks for.
    for (const Case& c : {Case{"save", {}}, Case{"saveas", {}}, Case{"new", {vb::Yes}}}) {
        for (const int replace : {vb::No, vb::Yes}) {
            RunDiscarding("new");
            AddLine(p, 0);
            p.run("clayer KERBS"); // a change since the project was made
            p.write("Jobs/site.VN5", "someone else's project");
            vn::ui::AnswerQueue::Instance().Set({jobs + "/site"});
            p.messages.messages.clear();
            p.messages.answers.assign(c.before.begin(), c.before.end());
            p.messages.answers.push_back(replace);
            p.run(c.command);
            ASSERT_FALSE(p.messages.messages.empty()) << c.command;
            EXPECT_EQ(LastMessage(), question) << c.command;
            EXPECT_EQ(TempAppFolder::read(site) == "someone else's project", replace == vb::No) << c.command;
            EXPECT_EQ(vn::App().strProjectFile == site, replace == vb::Yes && *c.command != 'n') << c.command;
        }
    }
    EXPECT_FALSE(fs::exists(jobs + "/site"));
}

// The symbol and line-style exports write the drawing under the name typed,
// with the kind's ".VDF" added: never a whole project in the library's folder.
TEST_F(ProjectLifecycleTest, LibraryDrawingExportsGiveATypedNameTheirExtension) {
    AddLine(p, 0);
    AddLine(p, 20);
    const std::string library = p.folder.root() + "/Library";
    fs::create_directories(library);
    vn::App().UserSettings.strSymbolsFolder = library;
    vn::App().UserSettings.strLStylesFolder = library;
    for (const char* command : {"exportsymbol", "exportlinestyle"}) {
        const std::string name = library + "/" + command;
        vn::ui::AnswerQueue::Instance().Set({name});
        const int failed = p.alpha().CommandsFailed;
        p.run(command);
        EXPECT_EQ(p.alpha().CommandsFailed, failed) << command << ": " << LastError();
        EXPECT_FALSE(fs::exists(name + ".VN5")) << command;
        ASSERT_TRUE(Qivutils::FileHasData(name + ".VDF")) << command << p.alpha().Status().FeedBack();
        cadengine::Document written;
        cadengine::OpenDrawing(written, name + ".VDF");
        EXPECT_EQ(written.Model().entities.Count(), 2u) << command;
        EXPECT_NE(p.alpha().Status().FeedBack().rfind("Exported OK"), std::string::npos) << command;
        EXPECT_EQ(vn::App().strProjectFile, vn::App().strMyData + "/NEW.VN5") << command;
    }
    // A symbol of that name already there is replaced only when the user says so.
    const std::string tree = p.write("Library/tree.VDF", "someone else's symbol");
    vn::ui::AnswerQueue::Instance().Set({library + "/tree"});
    p.messages.answers = {vb::No};
    p.run("exportsymbol");
    EXPECT_EQ(LastMessage(), tree + " Already exists\r\nDo you want to replace it?");
    EXPECT_EQ(TempAppFolder::read(tree), "someone else's symbol");
}

} // namespace

namespace {

TEST_F(ProjectLifecycleTest, TempSaveKeepsTheRawGridAndDrawingAsideAndBringsThemBack) {
    FillProject(p);
    frmGrids& grids = p.program->Grids();
    const auto raw = Cells(grids.gridRAW);
    const auto entities = Entities(p);
    ProjectLifecycle& project = p.program->Project();
    std::string reason;
    ASSERT_TRUE(ModelPointNumbers::Write(vn::App().strSurfaceFile, {{1, 1}, {2, 2}}, &reason)) << reason;
    const auto numbers = vn::files::ReadWholeFile(ModelPointNumbers::FileOf(vn::App().strSurfaceFile));
    project.TempSave(1);
    EXPECT_TRUE(fs::exists(WorkFile("RAWtemp.GRD")));
    grids.gridRAW.VSFlexgrid().SetTextMatrix(1, 1, "drawn as elevation");
    ModelPointNumbers::FollowRemovedRawRows(vn::App().strSurfaceFile, {1}); // rows removed in between
    AddLine(p, 1000);
    vn::App().strProjectFile = "/elsewhere/Section.dxf";
    project.TempSave(-1);
    EXPECT_EQ(Cells(grids.gridRAW), raw);
    EXPECT_EQ(vn::files::ReadWholeFile(ModelPointNumbers::FileOf(vn::App().strSurfaceFile)), numbers)
        << "the surface model's numbers of the rows brought back";
    EXPECT_EQ(Entities(p), entities);
    EXPECT_EQ(vn::App().strProjectFile, vn::App().strMyData + "/NEW.VN5");
    EXPECT_FALSE(fs::exists(WorkFile("RAWtemp.GRD")));
    EXPECT_FALSE(fs::exists(WorkFile("DRAWINGtemp.VDF")));
}

// Each program has its own rescue archive; one left by a program that has
// ended is offered (the newest), one of a program still running is not.
TEST(RescueArchiveTest, OwnArchiveFirstThenTheNewestLeftByAnEndedProgram) {
    TempAppFolder folder;
    const std::string temp = folder.root() + "/TEMP";
    const std::string own = vn::shell::MakeWorkFolder(temp);
    const std::string other = vn::shell::MakeWorkFolder(temp);
    EXPECT_NE(vn::shell::RescueArchivePath(own), vn::shell::RescueArchivePath(other));
    EXPECT_EQ(vn::shell::RescueArchivePath(own),
              own.substr(0, own.rfind('/')) + "/RESCUE-" + own.substr(own.rfind('/') + 1) + ".VN5");
    EXPECT_EQ(vn::shell::RescueArchiveToOffer(own), "");

    // Pid 99999999 is above any process id the system hands out.
    const std::string older = folder.write("TEMP/RESCUE-VN99999999-00000001.VN5", "older");
    const std::string newer = folder.write("TEMP/RESCUE-VN99999999-00000002.VN5", "newer");
    fs::last_write_time(older, fs::last_write_time(newer) - std::chrono::hours(1));
    folder.write("TEMP/RESCUE-VN99999999-00000003.VN5", "");             // empty: nothing to rescue
    folder.write("TEMP/RESCUE-VN1-00000004.VN5", "a running program's"); // pid 1 always runs
    folder.write("TEMP/RESCUE.VN5", "no owner");
    EXPECT_EQ(vn::shell::RescueArchiveToOffer(own), newer);
    folder.write(vn::shell::RescueArchivePath(own).substr(folder.root().size() + 1), "own");
    EXPECT_EQ(vn::shell::RescueArchiveToOffer(own), vn::shell::RescueArchivePath(own));
    // The start-up offer is for a session that did not close: never the own autosave.
    EXPECT_EQ(vn::shell::RescueArchiveLeftBehind(own), newer);
}

} // namespace

namespace {

// A session killed after its autosave: the next start offers its rescue
// archive, and only until the user has dealt with it. Declined, it goes;
// opened, it stays (never a recent file) until the rescued project is saved or
// discarded, and closing it asks to save even before any command. Headless,
// where nobody is asked, it is only pointed out and stays.
TEST_F(ProjectLifecycleTest, StartOffersTheRescueArchiveOfASessionThatDidNotCloseUntilAnswered) {
    AddLine(p, 0);
    AddLine(p, 10);
    p.run("asave");
    const std::string temp = vn::App().strMyData + "/TEMP/";
    const std::string autosaved = jobs + "/autosaved.VN5";
    fs::rename(vn::shell::RescueArchivePath(vn::App().strWorkFolder), autosaved);
    // As a killed program leaves it.
    const auto leftBehind = [&](const std::string& name) {
        fs::copy_file(autosaved, temp + name);
        return temp + name;
    };
    // A start: the number of questions it asked.
    const auto start = [&](int answer) {
        vn::ui::SetHeadless(false); // the question is asked on screen only
        p.messages.messages.clear();
        p.messages.answers = {answer};
        p.alpha().GeneralTimerTag = "1";
        p.alpha().TimerGeneral_Timer();
        vn::ui::SetHeadless(true);
        return p.messages.messages.size();
    };
    RunDiscarding("new");

    const std::string declined = leftBehind("RESCUE-VN99999999-0000abcd.VN5");
    vn::shell::Tool* tool = p.alpha().Layout.findtool("rescue");
    ASSERT_NE(tool, nullptr);
    tool->visible = true; // as the start shows it beside an archive
    ASSERT_EQ(start(vb::No), 1u);
    EXPECT_FALSE(tool->visible) << "no archive left to rescue";
    EXPECT_NE(LastMessage().find("did not close normally"), std::string::npos) << LastMessage();
    EXPECT_NE(LastMessage().find(declined), std::string::npos);
    EXPECT_TRUE(Entities(p).empty());
    EXPECT_FALSE(fs::exists(declined));
    EXPECT_EQ(start(vb::No), 0u) << "offered again: " << LastMessage();

    // Opened: kept until its project is saved, or discarded at the close.
    struct Case {
        const char* name;
        const char* close;
        std::vector<int> answers; // to the close's save question
        std::string fileAnswer;   // the file chooser's, "" none
        bool kept;
    };
    for (const Case& c : {
             Case{"RESCUE-VN99999999-00000001.VN5", "new", {vb::Cancel}, "", true},
             Case{"RESCUE-VN99999999-00000002.VN5", "new", {vb::Yes}, jobs + "/Rescued.VN5", false},
             Case{"RESCUE-VN99999999-00000003.VN5", "close", {vb::No}, "", false},
         }) {
        const std::string left = leftBehind(c.name);
        ASSERT_EQ(start(vb::Yes), 1u) << c.name;
        EXPECT_EQ(Entities(p).size(), 2u) << c.name;
        EXPECT_EQ(vn::App().strProjectFile, left);
        for (const std::string& recent : vn::App().UserSettings.strMRU) EXPECT_NE(recent, left);
        EXPECT_TRUE(fs::exists(left)) << c.name << ": kept while its project is open and unsaved";
        p.messages.messages.clear();
        p.messages.answers = {vb::Yes};
        p.run("revert"); // back to the archive itself, without a save question
        EXPECT_EQ(LastMessage(), "Revert To Last Full Save") << c.name;
        EXPECT_EQ(p.messages.messages.size(), 1u) << c.name;
        EXPECT_TRUE(fs::exists(left)) << c.name;
        EXPECT_EQ(Entities(p).size(), 2u) << c.name;

        p.messages.messages.clear();
        p.messages.answers.assign(c.answers.begin(), c.answers.end());
        if (!c.fileAnswer.empty()) vn::ui::AnswerQueue::Instance().Set({c.fileAnswer});
        p.run(c.close); // no command ran since the open
        EXPECT_EQ(LastMessage(), "Do you want to Save ?") << c.name;
        EXPECT_EQ(fs::exists(left), c.kept) << c.name;
        if (!c.fileAnswer.empty()) EXPECT_TRUE(Qivutils::FileHasData(c.fileAnswer)) << c.name;
        if (c.kept) {
            EXPECT_EQ(vn::App().strProjectFile, left) << "Cancel keeps the rescued project open";
            RunDiscarding("new");
            EXPECT_FALSE(fs::exists(left)) << "discarded at last";
        }
        EXPECT_EQ(start(vb::No), 0u) << c.name << ": offered again: " << LastMessage();
    }

    // Headless nobody answers: the feedback says where the archive is, and it stays.
    const std::string unanswered = leftBehind("RESCUE-VN99999999-0000abce.VN5");
    p.messages.messages.clear();
    p.alpha().GeneralTimerTag = "1";
    p.alpha().TimerGeneral_Timer();
    EXPECT_TRUE(p.messages.messages.empty());
    EXPECT_NE(p.alpha().Status().FeedBack().find("left a rescue archive: " + unanswered), std::string::npos);
    EXPECT_TRUE(fs::exists(unanswered));
}

// The rescued project opened again from its own rescue archive, its changes
// not kept ("No" to the save question): the archive opens as it was, and it
// stays until the rescued project is saved or discarded.
TEST_F(ProjectLifecycleTest, ARescuedProjectOpenedAgainUnsavedOpensItsArchive) {
    AddLine(p, 0);
    p.run("asave");
    const std::string left = vn::App().strMyData + "/TEMP/RESCUE-VN99999999-0000abcf.VN5";
    fs::rename(vn::shell::RescueArchivePath(vn::App().strWorkFolder), left);
    RunDiscarding("new");
    p.run("rescue");
    ASSERT_EQ(vn::App().strProjectFile, left);
    for (const std::string& route : {std::string("rescue"), "open " + left}) {
        SCOPED_TRACE(route);
        AddLine(p, 20); // the rescued work changed
        ASSERT_EQ(Entities(p).size(), 2u);
        p.messages.messages.clear();
        RunDiscarding(route);
        EXPECT_EQ(LastMessage(), "Do you want to Save ?");
        EXPECT_EQ(vn::App().strProjectFile, left);
        EXPECT_EQ(Entities(p).size(), 1u) << "the archive as it was" << p.alpha().Status().FeedBack();
        EXPECT_TRUE(fs::exists(left)) << "kept while its project is open and unsaved";
    }
    RunDiscarding("new");
    EXPECT_FALSE(fs::exists(left)) << "discarded with its project";
}

// Only a rescue archive left by a program that ended is ever deleted for the
// user's answer: never this program's own, one of a program still running,
// or a file elsewhere.
TEST(RescueArchiveTest, OnlyAnArchiveLeftBehindIsDiscarded) {
    TempAppFolder folder;
    const std::string temp = folder.root() + "/TEMP";
    const std::string own = vn::shell::MakeWorkFolder(temp);
    struct Case {
        std::string file;
        bool discarded;
    };
    for (const Case& c : {
             Case{"TEMP/RESCUE-VN99999999-00000001.VN5", true},
             Case{"TEMP/RESCUE-VN1-00000002.VN5", false}, // pid 1 always runs
             Case{vn::shell::RescueArchivePath(own).substr(folder.root().size() + 1), false},
             Case{"TEMP/RESCUE.VN5", false},
             Case{"TEMP/Site.VN5", false},
             Case{"Jobs/RESCUE-VN99999999-00000003.VN5", false},
         }) {
        const std::string path = folder.write(c.file, "rescued work");
        EXPECT_EQ(vn::shell::DiscardRescueLeftBehind(path, own), c.discarded) << c.file;
        EXPECT_EQ(fs::exists(path), !c.discarded) << c.file;
    }
}

TEST_F(ProjectLifecycleTest, RescueToolShowsOnlyWhileARescueArchiveIsThere) {
    vn::shell::Tool* tool = p.alpha().Layout.findtool("rescue");
    ASSERT_NE(tool, nullptr);
    EXPECT_FALSE(tool->visible); // none at start
    tool->visible = true;
    p.write("data/TEMP/RESCUE-VN99999999-0000abcd.VN5", "left by a program that ended");
    p.alpha().HideorShowRescue();
    EXPECT_TRUE(tool->visible);
    fs::remove(vn::App().strMyData + "/TEMP/RESCUE-VN99999999-0000abcd.VN5");
    p.alpha().HideorShowRescue();
    EXPECT_FALSE(tool->visible);
}

} // namespace

namespace {

// The files of the work folder, by name.
std::set<std::string> WorkFolderFiles() {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(vn::App().strWorkFolder))
        names.insert(fs::relative(entry.path(), vn::App().strWorkFolder).string());
    return names;
}

// The export commands ask for their file (answered here as a headless run
// is); the DGN export writes a DGN that reads back with the drawing's line.
// The DXF export leaves no copy of the drawing in the work folder, where the
// next save would pack it into the project.
TEST_F(ProjectLifecycleTest, ExportCommandsWriteTheDrawing) {
    AddLine(p, 0);
    vn::ui::AnswerQueue::Instance().Set({jobs + "/Plan.dxf", jobs + "/Plan.jpg", jobs + "/Plan.dgn"});
    const std::set<std::string> before = WorkFolderFiles();
    p.run("exportdwg");
    EXPECT_EQ(WorkFolderFiles(), before);
    p.run("exportjpg");
    p.run("exportdgn");
    EXPECT_EQ(p.alpha().CommandsFailed, 0) << LastError();
    EXPECT_NE(TempAppFolder::read(jobs + "/Plan.dxf").find("LINE"), std::string::npos);
    EXPECT_TRUE(Qivutils::FileHasData(jobs + "/Plan.jpg"));
    EXPECT_TRUE(Qivutils::FileHasData(jobs + "/Plan.jgw"));
    cadengine::Document dgn;
    cadengine::OpenDrawing(dgn, jobs + "/Plan.dgn");
    EXPECT_EQ(dgn.Model().entities.Count(), Drawing(p).Model().entities.Count());
    EXPECT_EQ(VN5::VN5GetINI("FOLDERS", "JPGFILES"), jobs);
}

// A drawing export whose file dialog is cancelled wrote nothing: it fails and
// says so (a headless run ends with exit status 1).
TEST_F(ProjectLifecycleTest, DrawingExportsWithNoFileChosenFailSayingSo) {
    AddLine(p, 0);
    for (const char* keyword : {"exportdwg", "exportdgn", "exportjpg"}) {
        SCOPED_TRACE(keyword);
        vn::ui::AnswerQueue::Instance().Clear(); // the dialog cancelled
        const auto failed = p.alpha().CommandsFailed;
        p.run(keyword);
        EXPECT_EQ(p.alpha().CommandsFailed, failed + 1);
        EXPECT_NE(p.alpha().Status().FeedBack().find(std::string(keyword) +
                                                     " failed: no file was chosen; nothing was written"),
                  std::string::npos);
    }
}

// The layers of the LINE and TEXT entities of a DXF file, in file order.
std::vector<std::pair<std::string, std::string>> DxfEntityLayers(const std::string& path) {
    std::istringstream in(TempAppFolder::read(path));
    std::vector<std::pair<std::string, std::string>> layers;
    std::string code, value, type;
    bool entities = false;
    auto trim = [](std::string t) {
        t.erase(0, t.find_first_not_of(" \r"));
        return t.erase(t.find_last_not_of(" \r") + 1);
    };
    while (std::getline(in, code) && std::getline(in, value)) {
        code = trim(code), value = trim(value);
        if (code == "2" && value == "ENTITIES") entities = true;
        if (code == "0") type = entities ? value : "", entities = entities && value != "ENDSEC";
        if (code == "8" && (type == "LINE" || type == "TEXT")) layers.emplace_back(type, value);
    }
    return layers;
}

// A DXF export goes through the drawing control's preparation: the feature
// library's overrides move the KERB lines to the library's line layer, the
// export layer map renames the point names' layer, and the unused block is
// purged; the drawing the user has open is the same afterwards.
TEST_F(ProjectLifecycleTest, DxfExportIsPreparedOnACopyOfTheDrawing) {
    frmLib& library = p.program->Library();
    const int kerb = library.FindSection("KERB").Row();
    library.gridLib.SetTextMatrix(kerb, 2, "1");
    library.gridLib.SetTextMatrix(kerb, 5, "/\t1\tvnSolid\t\t\t\tKL,KT,LT,FL,VR,MXK,SL\t");
    library.AddToSection(library.FindSection("KERB"), "KB");
    const std::string map = p.write("map.txt", "$id*,POINTNAMES\r\n");
    VN5::VN5SetINI("DWGExportOptions", "File", map, VN5::SystemLevel);
    FillProject(p);
    Drawing(p).Tables().AddBlock("UNUSED", {0, 0, 0});
    const std::vector<EntityRecord> before = Entities(p);

    vn::ui::AnswerQueue::Instance().Set({jobs + "/Plan.dxf"});
    p.run("exportdwg");
    ASSERT_EQ(p.alpha().CommandsFailed, 0) << LastError();
    using Layers = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(DxfEntityLayers(jobs + "/Plan.dxf"),
              (Layers{{"LINE", "KL"}, {"LINE", "KL"}, {"TEXT", "POINTNAMES"}}));
    EXPECT_EQ(Entities(p), before);
    EXPECT_EQ(Drawing(p).Layers().Find("KL"), nullptr);
    EXPECT_EQ(Drawing(p).FindBlock("UNUSED"), nullptr);
}

// A save writes the drawing through the control's own save: a block nothing
// uses is purged from the work folder's drawing too. A drawing that does not
// fit on the disk is told, without the error box; the earlier drawing and the
// archive stay whole.
TEST_F(ProjectLifecycleTest, SaveWritesThePurgedDrawingAndKeepsTheEarlierOneOnAFullDisk) {
    FillProject(p);
    Drawing(p).Tables().AddBlock("UNUSED", {0, 0, 0});
    const std::string archive = jobs + "/Site.VN5";
    p.run("saveas " + archive);
    ASSERT_EQ(p.alpha().CommandsFailed, 0) << LastError();
    EXPECT_EQ(Drawing(p).FindBlock("UNUSED"), nullptr);
    cadengine::Document saved;
    cadengine::OpenDrawing(saved, WorkFile("DRAWING.VDF"));
    EXPECT_EQ(saved.FindBlock("UNUSED"), nullptr);
    EXPECT_EQ(saved.Model().entities.Count(), 3u);

    const std::string drawingBefore = TempAppFolder::read(WorkFile("DRAWING.VDF"));
    const std::string archiveBefore = TempAppFolder::read(archive);
    std::uintmax_t largest = 0; // the other files of the work folder fit
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(vn::App().strWorkFolder))
        if (entry.is_regular_file() && entry.path().filename() != "DRAWING.VDF")
            largest = std::max(largest, entry.file_size());
    const std::uintmax_t limit = std::max<std::uintmax_t>(largest, drawingBefore.size()) + 4096;
    for (int i = 0; i < 20000; ++i) AddLine(p, i);
    cadengine::SaveDrawing(Drawing(p), jobs + "/Big.vdf");
    ASSERT_GT(fs::file_size(jobs + "/Big.vdf"), limit) << "the drawing does not fit";
    fs::remove(jobs + "/Big.vdf");
    const int failed = p.alpha().CommandsFailed;
    {
        vn::test::FileSizeLimit full(limit);
        p.run("save");
    }
    EXPECT_EQ(p.alpha().CommandsFailed, failed + 1);
    EXPECT_NE(LastMessage().find("The drawing could not be saved"), std::string::npos) << LastMessage();
    EXPECT_NE(LastMessage().find(vn::test::FileTooLargeText()), std::string::npos) << LastMessage();
    EXPECT_TRUE(p.log.errorBoxes.empty()) << LastError();
    EXPECT_TRUE(TempAppFolder::read(WorkFile("DRAWING.VDF")) == drawingBefore);
    EXPECT_TRUE(TempAppFolder::read(archive) == archiveBefore);
    EXPECT_EQ(Drawing(p).Model().entities.Count(), 20003u) << "the drawing on screen is kept";
}

} // namespace

namespace {

// The right-click menu's entry of that caption chosen on screen (the menu's
// picture written first).
void ChooseFromRightClickMenu(cad::CADctrlWidget& cad, const QString& caption, const std::string& picture) {
    bool chosen = false;
    const vn::test::ModalAnswer answer = vn::test::AnswerNext<QMenu>([&](QMenu& menu) {
        menu.grab().save(QString::fromStdString(std::string(VN_TEST_OUTPUT_DIR) + "/" + picture));
        for (QAction* action : menu.actions())
            if (action->text() == caption && action->isEnabled()) {
                action->trigger();
                chosen = true;
            }
        menu.close();
    });
    cad.Control().Rclick();
    EXPECT_TRUE(answer.Answered()) << "no menu was shown";
    EXPECT_TRUE(chosen) << caption.toStdString();
}

// Edits made outside the command line (the right-click menu, the Delete key)
// change the project as much as a command does: closing asks to save them and
// the autosave packs them.
TEST(ProjectLifecycleOnScreen, EditsOutsideTheCommandLineCountAsChanges) {
    StartedProgram p(true);
    ASSERT_TRUE(p.started);
    cad::CADctrlWidget& cad = p.program->CadWidget();
    const std::string project = p.folder.root() + "/Edits.VN5";
    struct Case {
        const char* route;
        std::function<void()> edit;
    };
    const Case cases[] = {
        {"right-click Erase", [&] { ChooseFromRightClickMenu(cad, "&Erase", "right-click-erase.png"); }},
        {"Delete key", [&] { EXPECT_TRUE(p.alpha().Form_KeyDown(46, 0)); }},
    };
    vn::Core().bLibraryChanged = false;                       // only the save question is asked on close
    cad.Control().CREATEline({50, 0, 0}, {60, 5, 0}, "0", 3); // stays: the project holds data
    for (const Case& c : cases) {
        p.run("toolcadselect");
        const std::string line = cad.Control().CREATEline({0, 0, 0}, {10, 5, 0}, "0", 3);
        p.run("saveas " + project);
        ASSERT_EQ(vn::App().strProjectFile, project);
        cad.Control().Click().Add(cad.Control().Drawing().FindByHandle(line));
        c.edit();
        EXPECT_EQ(cad.Control().Drawing().FindByHandle(line), nullptr) << c.route << ": erased";
        EXPECT_EQ(AutosaveTick(p), "AutoSave Complete") << c.route;
        EXPECT_TRUE(AsksToSaveOnClose(p)) << c.route;
    }
}

// The day's total-station job imported on screen and saved as a project: its
// last coordinated shot (selected with the row before it in the raw grid, and
// so in the drawing), the right-click menu's survey edits with their prompts
// answered from a queue, and a raw cell typed in master edit mode.
struct SurveyOnScreen {
    explicit SurveyOnScreen(StartedProgram& started)
        : p(started), cad(p.program->CadWidget()), grids(p.program->Grids()), raw(grids.gridRAW),
          gridsView(*p.program->GridsView()) {
        const std::string site = p.folder.root() + "/site.gsi";
        fs::copy_file(std::string(VN_SOURCE_TREE) + "/testdata/day/site.gsi", site);
        VN5::VN5SetINI("ImportSettings", "HideDialog", "1", VN5::UserLevel);
        p.messages.answers = {vb::Yes, vb::Yes};
        p.run("import " + site);
        p.messages.answers.clear();
        vn::Core().bLibraryChanged = false;
        if (raw.Rows() <= 6) return;
        project = p.folder.root() + "/Survey.VN5";
        p.run("saveas " + project);
        heightCol = raw.Columns().Index("6");
        shot = raw.Rows() - 1;
        while (shot > 2 &&
               (!raw.TextMatrix(shot, 0).empty() || raw.TextMatrix(shot, FieldOrder.RawXYZ).empty()))
            --shot;
    }
    bool Ready() const { return !project.empty() && vn::App().strProjectFile == project && heightCol >= 0; }
    // The last shots selected (from the row before it), in the grids and the
    // drawing, as a click in the raw grid selects them.
    void SelectShots(int from = -1) {
        grids.currentTab = 0;
        for (int r = 1; r < raw.Rows(); ++r) raw.SetIsSelected(r, r >= (from < 0 ? shot - 1 : from));
        grids.Selection().MatchRawGridSelectionInFeatGrid();
        cad.Control().MatchFeatGridSelection();
    }
    static void Answered(std::vector<std::string> answers, const std::function<void()>& run) {
        vn::ui::SetHeadless(true);
        vn::ui::AnswerQueue::Instance().Set(std::move(answers));
        run();
        vn::ui::AnswerQueue::Instance().Clear();
        vn::ui::SetHeadless(false);
    }
    std::function<void()> FromMenu(const char* caption, std::vector<std::string> answers) {
        return [this, caption, answers] {
            SelectShots();
            Answered(answers, [&] { ChooseFromRightClickMenu(cad, caption, "right-click-survey-edit.png"); });
        };
    }
    void TypeCell(int row, int col, const QString& typed) {
        gridsView.RawScreen().mnuMasterEdit_Click(); // master edit mode makes the cells editable
        for (int r = 1; r < raw.Rows(); ++r) raw.SetIsSelected(r, false);
        raw.SetRow(row);
        raw.SetCol(col);
        vn::ui::GridView& view = gridsView.RawView().view();
        EXPECT_TRUE(view.StartEditing(&typed));
        EXPECT_TRUE(view.CommitEdit());
        gridsView.RawScreen().mnuMasterEdit_Click();
    }
    // The survey properties pane, shown for the feature point of the shot.
    frmSurveyPropView* ShowProperties() {
        OrlithGrid& feat = grids.gridFeat;
        for (int r = 1; r < feat.Rows(); ++r)
            if (feat.RowOutlineLevel(r) == 3 && vb::Val(feat.TextMatrix(r, FieldOrder.FeatRaw)) == shot)
                feat.SetRow(r);
        p.run("toolsurveyprop");
        return p.program->Window()->findChild<frmSurveyPropView*>("frmSurveyProp");
    }
    std::vector<std::string> RawTexts() const {
        std::vector<std::string> texts;
        for (int r = 0; r < raw.Rows(); ++r)
            for (int c = 0; c < raw.Cols(); ++c) texts.push_back(raw.TextMatrix(r, c));
        return texts;
    }

    StartedProgram& p;
    cad::CADctrlWidget& cad;
    frmGrids& grids;
    OrlithGrid& raw;
    frmGridsView& gridsView;
    std::string project;
    int shot = 0, heightCol = -1;
};

// The survey's edits made outside the command line, in the right-click menu
// (prompts answered from the queue) and typed into the raw grid's cells, and
// the Edit menu's Undo: each is a change the autosave packs and closing asks
// to save.
TEST(ProjectLifecycleOnScreen, SurveyEditsOfTheMenuAndTheGridsCountAsChanges) {
    StartedProgram p(true);
    ASSERT_TRUE(p.started);
    SurveyOnScreen survey(p);
    ASSERT_TRUE(survey.Ready()) << p.alpha().Status().FeedBack();
    OrlithGrid& raw = survey.raw;
    const int shot = survey.shot, heightCol = survey.heightCol;
    struct Case {
        const char* route;
        std::function<void()> edit;
        std::function<bool()> changed; // the edit really happened
        std::function<void()> before = {};
    };
    std::string before;
    const Case cases[] = {
        {"Adjust Level", survey.FromMenu("&Adjust Level", {"+0.5"}),
         [&] { return raw.TextMatrix(shot, FieldOrder.RawXYZ) != before; }},
        {"Target Height", survey.FromMenu("(batch) &Target Height Change", {"1.234"}),
         [&] { return raw.TextMatrix(shot, heightCol) == "1.234"; }},
        {"raw cell typed", [&] { survey.TypeCell(shot, heightCol, "2"); },
         [&] { return raw.TextMatrix(shot, heightCol) == "2"; }},
        {"Edit menu's Undo", [&] { p.alpha().activebar_ToolClick(vn::shell::Tool(0, "undo")); },
         [&] { return raw.TextMatrix(shot, heightCol) != "3.000"; },
         [&] { // a save would clear the undo list: the autosave packs the edit instead
             survey.SelectShots();
             survey.Answered({"3"}, [&] { p.run("rclick (batch) Target Height Change"); });
             ASSERT_EQ(raw.TextMatrix(shot, heightCol), "3.000");
             ASSERT_EQ(AutosaveTick(p), "AutoSave Complete");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route);
        p.run("save");
        if (c.before) c.before();
        before = raw.TextMatrix(shot, FieldOrder.RawXYZ);
        c.edit();
        EXPECT_TRUE(c.changed()) << raw.TextMatrix(shot, FieldOrder.RawXYZ) << " | "
                                 << raw.TextMatrix(shot, heightCol);
        EXPECT_EQ(AutosaveTick(p), "AutoSave Complete");
        EXPECT_TRUE(AsksToSaveOnClose(p));
    }
}

// A commit in the survey properties pane is a change of the project: closing
// asks to save it, the autosave packs it, and it has an undo entry of its own
// that takes it back. A box left without a change makes none of these.
// The survey properties pane shows nothing of the closed project once a new
// one is started or another opened.
TEST(ProjectLifecycleOnScreen, SurveyPropertiesPaneIsClearedByANewOrOpenedProject) {
    StartedProgram p(true);
    ASSERT_TRUE(p.started);
    ASSERT_NE(p.ShowWindow(1024, 700), nullptr);
    SurveyOnScreen survey(p);
    ASSERT_TRUE(survey.Ready()) << p.alpha().Status().FeedBack();
    const std::string empty = p.folder.root() + "/Empty.VN5";
    p.messages.answers = {vb::No};
    p.run("new");
    p.run("saveas " + empty);
    for (const std::string& replace : {std::string("new"), "open " + empty}) {
        SCOPED_TRACE(replace);
        p.messages.answers = {vb::No};
        p.run("open " + survey.project);
        frmSurveyPropView* pane = survey.ShowProperties();
        ASSERT_NE(pane, nullptr);
        ASSERT_FALSE(pane->txtID().text().isEmpty()) << "the point is shown";
        p.messages.answers = {vb::No};
        p.run(replace);
        for (QLineEdit* field : pane->findChildren<QLineEdit*>())
            EXPECT_EQ(field->text(), "") << field->objectName().toStdString();
    }
}

// The survey properties pane shows its point as a right-click edit left it:
// moved to a picked point, or its level adjusted.
TEST(ProjectLifecycleOnScreen, SurveyPropertiesShowThePointAsAnEditLeftIt) {
    StartedProgram p(true);
    ASSERT_TRUE(p.started);
    SurveyOnScreen survey(p);
    ASSERT_TRUE(survey.Ready()) << p.alpha().Status().FeedBack();
    p.program->Window()->show(); // the pane is filled again while it is shown
    ASSERT_TRUE(QTest::qWaitForWindowExposed(p.program->Window()));
    frmSurveyPropView* pane = survey.ShowProperties();
    ASSERT_NE(pane, nullptr);
    auto shownXYZ = [&] {
        for (QLineEdit* field : pane->findChildren<QLineEdit*>())
            if (!field->isHidden() && field->text().count(',') == 2) return field->text().toStdString();
        return std::string();
    };
    auto rawXYZ = [&] { return survey.raw.TextMatrix(survey.shot, FieldOrder.RawXYZ); };
    ASSERT_EQ(shownXYZ(), rawXYZ());
    struct Case {
        const char* caption;
        std::function<void()> choose; // the point chosen as the edit needs it
        std::vector<vn::ui::Pick> picks;
        std::vector<std::string> answers;
    } cases[] = {
        {"&Move",
         [&] {
             survey.SelectShots(survey.shot);
             survey.ShowProperties();
         },
         {{5060, 8010, 0}},
         {}},
        {"&Adjust Level",
         [&] {
             survey.SelectShots();
             survey.ShowProperties();
         },
         {},
         {"+0.5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        const std::string before = rawXYZ();
        c.choose();
        vn::ui::SetHeadless(true);
        vn::ui::PickQueue::Instance().Set(c.picks);
        vn::ui::AnswerQueue::Instance().Set(c.answers);
        ChooseFromRightClickMenu(survey.cad, c.caption, "right-click-survey-edit.png");
        vn::ui::PickQueue::Instance().Clear();
        vn::ui::AnswerQueue::Instance().Clear();
        vn::ui::SetHeadless(false);
        EXPECT_NE(rawXYZ(), before) << "the edit changed the point";
        EXPECT_EQ(shownXYZ(), rawXYZ());
    }
}

TEST(ProjectLifecycleOnScreen, SurveyPropertiesCommitsAreChangesWithAnUndoEntry) {
    StartedProgram p(true);
    ASSERT_TRUE(p.started);
    SurveyOnScreen survey(p);
    ASSERT_TRUE(survey.Ready()) << p.alpha().Status().FeedBack();
    frmSurveyPropView* pane = survey.ShowProperties();
    ASSERT_NE(pane, nullptr);
    OrlithGrid& feat = survey.grids.gridFeat;
    const int point = feat.Row();
    ASSERT_EQ(vb::Val(feat.TextMatrix(point, FieldOrder.FeatRaw)), survey.shot);
    const int idCol = survey.raw.Columns().Index("5");
    struct Case {
        const char* route;
        std::function<void()> edit;
        const char* entry;
        std::function<std::string()> cell; // what the edit writes
        const char* written;
    } cases[] = {
        {"Point ID",
         [&] {
             pane->txtID().selectAll();
             QTest::keyClicks(&pane->txtID(), "P77");
             QTest::keyClick(&pane->txtID(), Qt::Key_Return);
         },
         "Undo Edit Point ID", [&] { return survey.raw.TextMatrix(survey.shot, idCol); }, "P77"},
        {"Attributes",
         [&] {
             pane->txtATTR().selectAll();
             QTest::keyClicks(&pane->txtATTR(), "GIR:0.4");
             QTest::keyClick(&pane->txtATTR(), Qt::Key_Return);
         },
         "Undo Edit Attributes", [&] { return feat.TextMatrix(point, FieldOrder.FeatAttribute); }, "GIR:0.4"},
        {"Suppress Symbol",
         [&] {
             QCheckBox& box = pane->chkSuppSym();
             QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(6, box.height() / 2));
         },
         "Undo Suppress Symbol", [&] { return feat.TextMatrix(point, FieldOrder.FeatAttribute); }, "SYM:NO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route);
        p.run("save");
        ASSERT_EQ(feat.Row(), point);
        pane->init();
        const std::string before = c.cell();
        // Return on a box without a change commits nothing.
        QTest::keyClick(&pane->txtID(), Qt::Key_Return);
        EXPECT_EQ(AutosaveTick(p), "AutoSave Not Required");
        c.edit();
        EXPECT_NE(c.cell().find(c.written), std::string::npos) << c.cell();
        const std::vector<UndoEntry>& entries = p.alpha().Undo().Entries();
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(entries.front().caption, c.entry);
        EXPECT_EQ(AutosaveTick(p), "AutoSave Complete");
        if (std::string(c.route) == "Point ID")
            pane->grab().save(
                QString::fromStdString(std::string(VN_TEST_OUTPUT_DIR) + "/survey-properties-commit.png"));
        const std::string after = c.cell();
        p.run("undo");
        EXPECT_EQ(c.cell(), before);
        p.run("redo");
        EXPECT_EQ(c.cell(), after);
        EXPECT_TRUE(AsksToSaveOnClose(p));
    }
}

// A command, then an edit outside any command: each has its own entry. Undo
// twice takes the edit back, then the command; redo twice brings the command
// back, then the edit, each exactly as it was. An edit made after an undo is
// recorded too: the next undo takes it back and nothing older.
TEST(ProjectLifecycleOnScreen, EditsOutsideCommandsUndoAndRedoEntryByEntry) {
    StartedProgram p(true);
    ASSERT_TRUE(p.started);
    SurveyOnScreen survey(p);
    ASSERT_TRUE(survey.Ready()) << p.alpha().Status().FeedBack();
    OrlithGrid& raw = survey.raw;
    const int shot = survey.shot, heightCol = survey.heightCol;
    // The command changes the cells the edits change too, so their order shows;
    // each run writes new heights (a command that changes nothing has no entry).
    int runs = 0;
    p.alpha().Keywords().Register("testheights", [&](const std::string&) {
        const std::string height = "7.70" + std::to_string(++runs % 10);
        raw.SetTextMatrix(shot, heightCol, height);
        raw.SetTextMatrix(shot - 1, heightCol, height);
    });
    frmSurveyPropView* pane = survey.ShowProperties();
    ASSERT_NE(pane, nullptr);
    struct Case {
        const char* entry;
        std::function<void()> edit;
    } cases[] = {
        {"Undo Adjust Level", survey.FromMenu("&Adjust Level", {"+0.5"})},
        {"Undo Batch Target Height Change", survey.FromMenu("(batch) &Target Height Change", {"1.234"})},
        {"Undo Master Edit", [&] { survey.TypeCell(shot, heightCol, "2.5"); }},
        {"Undo Edit Point ID",
         [&] {
             survey.ShowProperties();
             pane->txtID().selectAll();
             QTest::keyClicks(&pane->txtID(), "Q1");
             QTest::keyClick(&pane->txtID(), Qt::Key_Return);
         }},
    };
    auto listed = [&] {
        std::string list;
        for (const UndoEntry& e : p.alpha().Undo().Entries())
            list += std::string(e.visible ? "+" : "-") + e.caption + ";";
        return list;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        p.alpha().Undo().ResetAllUndo();
        const std::vector<std::string> start = survey.RawTexts();
        p.run("testheights");
        const std::vector<std::string> commanded = survey.RawTexts();
        c.edit();
        const std::vector<std::string> edited = survey.RawTexts();
        ASSERT_NE(edited, commanded) << "the edit changed the raw grid";
        EXPECT_EQ(listed(), "+" + std::string(c.entry) + ";+Undo testheights;");
        p.run("undo");
        EXPECT_EQ(survey.RawTexts(), commanded) << "the first undo takes the edit back alone";
        p.run("redo");
        EXPECT_EQ(survey.RawTexts(), edited) << "redo brings the edit back alone";
        EXPECT_EQ(listed(), "+" + std::string(c.entry) + ";+Undo testheights;");
        // The second undo drops the edit's entry, as an undo to an older entry
        // does; redo then brings back the command alone.
        p.run("undo");
        p.run("undo");
        EXPECT_EQ(survey.RawTexts(), start);
        EXPECT_EQ(listed(), "-Undo testheights;");
        p.run("redo");
        EXPECT_EQ(survey.RawTexts(), commanded);
        EXPECT_EQ(listed(), "+Undo testheights;");
        // An edit typed after a redo is recorded, and the next undo takes it
        // back alone. (Typed, not chosen again from the right-click menu: an
        // undone redraw leaves the feature grid naming the drawing's newer
        // entities, and the menu then finds nothing selected.)
        survey.TypeCell(shot - 2, heightCol, "4.4");
        ASSERT_EQ(raw.TextMatrix(shot - 2, heightCol), "4.4");
        EXPECT_EQ(listed(), "+Undo Master Edit;+Undo testheights;");
        p.run("undo");
        EXPECT_EQ(survey.RawTexts(), commanded);
    }
    // Raw rows deleted in master edit mode move every row below them unrecorded:
    // the older steps would land on the wrong rows, so the list empties. The
    // deletion still counts as a change.
    p.run("testheights");
    p.run("save");
    RawGridScreen& screen = survey.gridsView.RawScreen();
    screen.mnuMasterEdit_Click();
    for (int r = 1; r < raw.Rows(); ++r) raw.SetIsSelected(r, r == shot);
    const int rows = raw.Rows();
    QMenu* menu = survey.gridsView.KindMenu();
    for (QAction* action : menu->actions())
        if (action->text() == "Delete Row") action->trigger();
    delete menu;
    screen.mnuMasterEdit_Click();
    EXPECT_EQ(raw.Rows(), rows - 1);
    EXPECT_EQ(listed(), "");
    EXPECT_EQ(AutosaveTick(p), "AutoSave Complete");
}

} // namespace
