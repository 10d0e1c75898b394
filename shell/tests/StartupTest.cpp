// Start-up and its folders: the master-library loop, the version lines, the
// work folders of programs running side by side.
#include "ShellFixture.h"
#include "cad/SymbolPage.h"
#include "cad/ui/CADctrlWidget.h"
#include "core/Messages.h"
#include "core/ProgramVersion.h"
#include "core/QivFiles.h"
#include "core/SettingsStore.h"
#include "platform/headless/AnswerQueue.h"
#include "platform/ui/MessageBoxRoutine.h"
#include "shell/Resources.h"
#include "shell/VersionStamp.h"
#include "shell/WorkFolders.h"
#include "shell/frmStatus.h"

#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

using vn::test::Lower;
using vn::test::StartedProgram;
using vn::test::TempAppFolder;

namespace {

TEST(StartupTest, VersionLinesAndFoldersOfAStartedProgram) {
    StartedProgram p;
    ASSERT_TRUE(p.started);
    // The build is the one the empty drawing shows and the stamps carry.
    EXPECT_EQ(p.alpha().Status().FeedBack(), "Orlith Varnel 5.1 Build " +
                                                 std::to_string(vn::kVersionRevision) +
                                                 "\r\nCAD Engine Varnel drawing engine 1.0 Grid Version 1");
    EXPECT_EQ(vn::shell::RunningVersionStamp(), vn::kProgramVersionStamp);
    const vn::AppGlobals& app = vn::App();
    EXPECT_EQ(app.strWorkFolder.rfind(p.folder.dataRoot() + "/TEMP/VN" + std::to_string(::getpid()) + "-", 0),
              0u);
    EXPECT_TRUE(std::filesystem::is_directory(app.strWorkFolder));
    EXPECT_EQ(app.strSurfaceFile, app.strWorkFolder + "/SURFACE1.TRI");
    EXPECT_EQ(app.ProjectSettings.strMasterTol, p.folder.dataRoot() + "/STYLES/Feature.Tol");
    EXPECT_TRUE(std::filesystem::is_directory(p.folder.dataRoot() + "/Symbols"));
    EXPECT_FALSE(app.ProjectSettings.ModelSettings.bTRI);
    EXPECT_EQ(app.pCAD, static_cast<CADctrl*>(&p.program->CAD()));
    EXPECT_EQ(p.alpha().GeneralTimerTag, "1");
}

// A fresh data root's symbol folder holds the symbol drawings the program
// ships, so that the symbol page (the COGO window's "Create new CAD Points",
// "cadsym") has symbols to offer; a symbol folder with anything in it is the
// user's and is left as it is.
TEST(StartupTest, AFreshDataRootsSymbolFolderHoldsTheShippedSymbols) {
    StartedProgram p;
    ASSERT_TRUE(p.started);
    const vn::UserSettings& user = vn::App().UserSettings;
    std::set<std::string> shipped;
    for (const auto& entry : std::filesystem::directory_iterator(vn::shell::ResourcesFolder()))
        if (Lower(entry.path().extension().string()) == ".vdf") shipped.insert(entry.path().stem().string());
    ASSERT_GE(shipped.size(), 1u);
    cad::frmSymPage page;
    page.LoadPreviews("+", user.strSymbolsFolder, user.strLStylesFolder);
    std::set<std::string> listed;
    for (const cad::SymbolItem& item : page.Items()) listed.insert(item.text);
    EXPECT_EQ(listed, shipped);

    const std::string own = p.folder.root() + "/own symbols";
    p.write("own symbols/Trees/OAK.VDF", TempAppFolder::read(user.strSymbolsFolder + "/CROSS.VDF"));
    std::string error;
    EXPECT_TRUE(vn::shell::ProvideShippedSymbols(own, error)) << error;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(own), {}), 1) << "only its Trees folder";
}

// The master library: an empty file counts as missing; each round offers the
// default library; Cancel then Yes asks again; No ends the program.
TEST(StartupTest, MasterLibraryIsAskedForUntilOneIsChosenOrTheUserGivesUp) {
    struct Case {
        std::vector<std::string> answers; // offer, file, question, offer, file, ...
        bool started;
        bool usesDefault;
    };
    const Case cases[] = {
        {{"No", "", "Yes", "No", "@empty", "No", "@lib"}, true, false},
        {{"No", "", "Yes", "Yes"}, true, true}, // the offer taken on the second round
        {{"Yes"}, true, true},                  // a first start: never a dead end
        {{"No", "", "No"}, false, false},
        {{}, false, false}, // headless and nothing left: the defaults end it
    };
    for (const Case& c : cases) {
        TempAppFolder folder;
        const std::string lib = vn::test::WriteNewLibrary(folder, "data/styles/Good.LIB");
        const std::string empty = folder.write("data/styles/Empty.LIB", "");
        folder.write("config/varnel/varnel.ini", "[FOLDERS]\r\nMASTERLIB=" + empty + "\r\n");
        std::vector<std::string> answers;
        for (const std::string& a : c.answers)
            answers.push_back(a == "@lib" ? lib : a == "@empty" ? empty : a);
        vn::ui::SetHeadless(true);
        vn::ui::InstallMessageRoutine();
        vn::ui::AnswerQueue::Instance().Set(answers);
        vn::test::RecordingProgramLog log;
        VN51Program program(false);
        EXPECT_EQ(program.Alpha().InitialLoad(), c.started);
        EXPECT_EQ(vn::ui::AnswerQueue::Instance().Remaining(), 0u);
        EXPECT_EQ(program.Alpha().bClosing, !c.started);
        if (c.started) {
            const std::string expected = c.usesDefault ? vn::App().strMyData + "/STYLES/Default.lib" : lib;
            EXPECT_EQ(vn::App().ProjectSettings.strMasterLib, expected);
            EXPECT_EQ(VN5::VN5GetINI("FOLDERS", "MASTERLIB"), expected);
            EXPECT_TRUE(Qivutils::FileHasData(expected));
        }
        vn::SetMessageRoutine(nullptr);
        vn::ui::SetHeadless(false);
    }
}

TEST(WorkFoldersTest, EachProgramHasItsOwnAndOnlyFoldersOfEndedProgramsAreRemoved) {
    TempAppFolder folder;
    const std::string temp = folder.root() + "/TEMP";
    const std::string mine = vn::shell::MakeWorkFolder(temp);
    EXPECT_NE(vn::shell::MakeWorkFolder(temp), mine);
    EXPECT_EQ(vn::shell::WorkFolderOwner(Qivutils::GetFileName(mine)), ::getpid());
    for (const char* name : {"VN12-1234567", "VNx-12345678", "123456", "VN-12345678"})
        EXPECT_EQ(vn::shell::WorkFolderOwner(name), 0) << name;

    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    const std::string gone = folder.write("TEMP/VN" + std::to_string(ended) + "-0badc0de/RAW.GRD", "x");
    // The folder an import of a run killed while importing read in, beside its work folder.
    const std::string staging =
        folder.write("TEMP/VN" + std::to_string(ended) + "-0badc0de.import/RawData.$$$/site.gsi", "x");
    const std::string running = folder.write("TEMP/VN1-0badc0de/RAW.GRD", "x"); // process 1 always runs
    const std::string runningStaging = folder.write("TEMP/VN1-0badc0de.import/site.gsi", "x");
    const std::string oldStyle = folder.write("TEMP/48213377/RAW.GRD", "x");
    const std::string rescue = folder.write("TEMP/RESCUE.VN5", "x");
    const std::string users = folder.write("TEMP/site.import/site.gsi", "x");
    vn::shell::RemoveAbandonedWorkFolders(temp);
    EXPECT_FALSE(std::filesystem::exists(gone));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(staging).parent_path().parent_path()));
    for (const std::string& kept : {running, runningStaging, oldStyle, rescue, users, mine})
        EXPECT_TRUE(std::filesystem::exists(kept)) << kept;
}

} // namespace
