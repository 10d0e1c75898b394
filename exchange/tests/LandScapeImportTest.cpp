// LandScape projects: the listing's record numbers and code list
// (testdata/exchange/landscape/site.asc, a listing written by hand in the
// package's layout), the refusals of files that cannot be converted, and a
// master file through a converter named in the settings.
#include "exchange/LandScapeImport.h"
#include "ImportFixture.h"
#include "core/VnError.h"
#include "exchange/ImportSequence.h"
#include "survey/LibraryStyles.h"
#include "testsupport/HeadlessRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace vn::exchange;

std::string Site() {
    return vn::test::TestDataPath("exchange/landscape/site.asc");
}

class LandScapeImportTest : public vn::test::ImportFixture {
protected:
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = folder.root() + "/" + name;
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    ImportSequence MakeSequence() {
        ImportSequenceHost host;
        host.newSurvey = [this] {
            ++newProjects;
            return true;
        };
        host.startImportWindow = [this](const std::string& command) {
            importCommands.push_back(command);
            return false; // the window's run is the import tests' concern
        };
        return ImportSequence(grids, std::move(host));
    }
    LibraryStyles::Table Vis(const std::string& feature) const {
        return LibraryStyles::SplitTable(library.gridLib.TextMatrix(library.Table().Find(feature), 5));
    }

    int newProjects = 0;
    std::vector<std::string> importCommands;
};

TEST_F(LandScapeImportTest, RecordNumbersAndContinuationLinesThenTheCodeListAsFeatures) {
    AscListing listing = LoadAscListing(Site());
    ImportLandScape::ExtractNumbers(listing);
    const auto tree = std::find(listing.data.begin(), listing.data.end(), 18);
    ASSERT_NE(tree, listing.data.end());
    const std::string& record = listing.rows[tree - listing.data.begin()];
    EXPECT_EQ(record.rfind("CODE DESCR \"TREE\" point next @19,", 0), 0u) << record;
    EXPECT_NE(record.find("symbol \"CANOPY\""), std::string::npos) << "continuation lines joined: " << record;

    library.CreateNewLibrary();
    EXPECT_EQ(ImportLandScape::ExtractLibrary(listing, library), 3);
    const vn::grid::Grid& table = library.gridLib;
    EXPECT_EQ(table.TextMatrix(library.Table().Find("KERB_LINE"), 2), "1"); // blanks become "_"
    EXPECT_EQ(table.TextMatrix(library.Table().Find("TREE"), 2), "0");
    EXPECT_GE(library.Table().Find("LIGHT_POST"), 0);
    const LibraryStyles::Table kerb = Vis("KERB_LINE");
    ASSERT_EQ(kerb.size(), 2u); // the feature's own line, then the code's symbol
    EXPECT_EQ(std::vector<std::string>(kerb[1].begin(), kerb[1].begin() + 3),
              (std::vector<std::string>{"+", "2", "KERB"}));
    const LibraryStyles::Table treeRows = Vis("TREE");
    ASSERT_EQ(treeRows.size(), 3u);
    EXPECT_EQ(treeRows[1][2], "TREE");
    EXPECT_EQ(treeRows[2][2], "CANOPY");
}

TEST_F(LandScapeImportTest, TheWalkEndsAtARecordItCannotFollow) {
    const std::string header = "listing\r\n==========\r\n    1: HEAD         FIRSTCODELIST @2,\r\n";
    const std::pair<const char*, int> cases[] = {
        // A record naming itself as the next one is read once.
        {"    2: CODE DESCR \"A\" point next @2,\r\n", 1},
        // A record that is neither a code list nor a code description ends the walk.
        {"    2: CODE DESCR \"A\" point next @3,\r\n    3: SOMETHING ELSE next @4,\r\n"
         "    4: CODE DESCR \"B\" point next @0,\r\n",
         1},
        // A code list leads on to its first code.
        {"    2: CODE LIST   code @4,\r\n    4: CODE DESCR \"B\" string next @9,\r\n", 1},
    };
    for (const auto& [records, features] : cases) {
        AscListing listing = LoadAscListing(Write("walk.asc", header + records + "==========\r\n"));
        ImportLandScape::ExtractNumbers(listing);
        library.CreateNewLibrary();
        EXPECT_EQ(ImportLandScape::ExtractLibrary(listing, library), features) << records;
    }
}

TEST_F(LandScapeImportTest, FilesThatCannotBeConvertedAreRefusedBeforeTheProjectCloses) {
    const std::string noSection = Write("plain.asc", "not a listing\r\n");
    const std::string job = Write("jobs/site.JBA", "packed");
    Write("jobs/site.JB1", "packed too");
    const std::string master = Write("jobs/site.MAS", "master");
    const std::pair<std::string, const char*> cases[] = {
        {job, "no converter for LandScape packed jobs (.JBA) is set"},
        {master, "no converter for LandScape master files (.MAS) is set"},
        {folder.root() + "/missing.ASC", "the file was not found"},
        {Write("empty.ASC", ""), "the file is empty"},
        {noSection, "no record section"},
        // A code record the library cannot be built from is found before the
        // project closes, not after.
        {Write("open-quote.asc", "listing\r\n==========\r\n    1: HEAD         FIRSTCODELIST @2,\r\n"
                                 "    2: CODE DESCR \"KERB string next @3,\r\n"
                                 "    3: CODE DESCR \"TREE\" point next @0,\r\n==========\r\n"),
         "record 2: the code name has no closing double quote"},
    };
    // The open project's library, which a refused file must leave as it is.
    library.CreateNewLibrary();
    library.ExternalFeatureAdd("KEPT", "0");
    for (const auto& [path, why] : cases) {
        ImportSequence import = MakeSequence();
        try {
            ImportLandScape::ImportLandScapeProject(path, import);
            ADD_FAILURE() << path << " was not refused";
        } catch (const vn::CommandRefused& refused) { // the user's file: no program-error box
            const std::string text = refused.description();
            EXPECT_EQ(text.rfind("Could not import this file.", 0), 0u) << text;
            EXPECT_NE(text.find(path.substr(path.rfind('/') + 1)), std::string::npos) << text;
            EXPECT_NE(text.find(why), std::string::npos) << text;
        }
        EXPECT_EQ(newProjects, 0) << path;
        EXPECT_GE(library.Table().Find("KEPT"), 0) << path;
        EXPECT_LT(library.Table().Find("TREE"), 0) << path;
    }
}

TEST_F(LandScapeImportTest, MasterFileThroughTheConfiguredConverterRunFromAnArgumentList) {
    // The converter: writes its arguments one a line, and the listing beside the master file.
    const std::string converter =
        Write("bin/mas2asc", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + folder.root() + "/args.txt\"\ncp \"" +
                                 Site() + "\" \"${1%.*}.ASC\"\n");
    fs::permissions(converter, fs::perms::owner_all);
    VN5::VN5SetINI("LANDSCAPE", "MASCONVERTER", converter, VN5::UserLevel);
    // A name a shell would read as two commands reaches the converter whole.
    const std::string master = Write("my jobs/site;touch x.MAS", "master");

    ImportSequence import = MakeSequence();
    ImportLandScape::ImportLandScapeProject(master, import);

    std::ifstream args(folder.root() + "/args.txt");
    std::string first, second;
    std::getline(args, first);
    std::getline(args, second);
    EXPECT_EQ(first, master);
    EXPECT_EQ(second, "-A");
    EXPECT_FALSE(fs::exists(folder.root() + "/my jobs/x"));
    EXPECT_EQ(newProjects, 1);
    EXPECT_GE(library.Table().Find("KERB_LINE"), 0);
    ASSERT_EQ(importCommands.size(), 1u);
    EXPECT_NE(importCommands[0].find("site;touch x.ASC"), std::string::npos) << importCommands[0];
}

// A packed job: its companions copied with it into the scratch folder, the
// job's converter leaving the master file there, then the master file's.
TEST_F(LandScapeImportTest, PackedJobThroughBothConverters) {
    const std::string packer =
        Write("bin/jba2mas", "#!/bin/sh\ntest -f \"${1%.*}.JB1\" && test \"$2\" = \"$(dirname "
                             "\"$1\")/\" && cp \"$1\" \"${1%.*}.MAS\"\n");
    const std::string lister = Write("bin/mas2asc", "#!/bin/sh\ncp \"" + Site() + "\" \"${1%.*}.ASC\"\n");
    for (const std::string& program : {packer, lister}) fs::permissions(program, fs::perms::owner_all);
    VN5::VN5SetINI("LANDSCAPE", "JBACONVERTER", packer, VN5::UserLevel);
    VN5::VN5SetINI("LANDSCAPE", "MASCONVERTER", lister, VN5::UserLevel);
    const std::string job = Write("jobs/site.JBA", "packed");
    Write("jobs/site.JB1", "companion");

    ImportSequence import = MakeSequence();
    ImportLandScape::ImportLandScapeProject(job, import);
    EXPECT_EQ(newProjects, 1);
    EXPECT_GE(library.Table().Find("TREE"), 0);
    ASSERT_EQ(importCommands.size(), 1u);
    EXPECT_NE(importCommands[0].find("site.ASC"), std::string::npos) << importCommands[0];
    EXPECT_EQ(importCommands[0].find(folder.root() + "/jobs/site.ASC"), std::string::npos)
        << "the listing comes from the scratch folder: " << importCommands[0];
}

} // namespace
