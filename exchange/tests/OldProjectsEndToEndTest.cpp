// The program run headless opening other programs' projects: a previous
// version's ".GEO" (its members from testdata/exchange/oldlib packed as a zip
// archive), such projects that cannot be read, and a LandScape listing.
#include "core/ProjectArchive.h"
#include "platform/grid/Grid.h"
#include "survey/LibraryStyles.h"
#include "testsupport/HeadlessRun.h"
#include "testsupport/TempAppFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;
using vn::test::ProgramRun;
using vn::test::TempAppFolder;

vn::grid::Grid GridOf(const std::string& folder, const std::string& name) {
    vn::grid::Grid grid;
    grid.LoadGrid(folder + "/" + name);
    return grid;
}

std::string Unpack(const TempAppFolder& folder, const std::string& archive) {
    const std::string target = folder.root() + "/saved";
    fs::create_directories(target);
    VN5::RestoreFolder(folder.root() + "/" + archive, target);
    return target;
}

int KeyedCol(const vn::grid::Grid& grid, const std::string& key) {
    for (int col = 0; col < grid.Cols(); ++col)
        if (grid.Columns().Key(col) == key) return col;
    return -1;
}

// The previous version's project members packed as a zip archive, one replaced.
void PackOldProject(const TempAppFolder& folder, const std::string& geo, const std::string& replaced = "",
                    const std::string& with = "") {
    const std::string members = folder.root() + "/members-" + geo;
    fs::create_directories(members);
    for (const auto& entry : fs::directory_iterator(vn::test::TestDataPath("exchange/oldlib")))
        fs::copy_file(entry.path(), members + "/" + entry.path().filename().string());
    if (!replaced.empty()) folder.write("members-" + geo + "/" + replaced, with);
    VN5::ArchiveFolder(folder.root() + "/" + geo, members);
}

TEST(OldProjectsEndToEnd, PreviousVersionProjectWithItsLibraryAndPointOrder) {
    TempAppFolder folder;
    PackOldProject(folder, "old.GEO");
    const ProgramRun run = vn::test::RunScenario(folder, "exchange/old-project");
    ASSERT_EQ(run.status, 0) << run.output << run.errors;

    const std::string saved = Unpack(folder, "Site.VN5");
    // The raw grid: the five points, and the old point order gone with its column.
    const vn::grid::Grid raw = GridOf(saved, "RAW.GRD");
    EXPECT_EQ(raw.Rows(), 7) << "a header, the file's row and five points";
    EXPECT_LT(KeyedCol(raw, "PtOrder"), 0);

    // The library: the old features and codes, and the unknown code added.
    const vn::grid::Grid lib = GridOf(saved, "LOCALCOPY.LIB");
    std::map<std::string, int> rows;
    for (int row = 0; row < lib.Rows(); ++row) rows.emplace(lib.TextMatrix(row, 0), row);
    for (const char* name : {"KERB", "TREE", "MH", "HEDGE", "KB", "T", "FENCE"})
        EXPECT_TRUE(rows.count(name)) << name;
    EXPECT_EQ(lib.TextMatrix(rows["KERB"], 2), "1");
    EXPECT_TRUE(fs::exists(folder.dataRoot() + "/Symbols/style/Tree Symbol.vdf"));

    // The kerb string's points in the previous version's order: raw rows 4, 2, 3
    // (points 3, 1, 2) rather than the order they were surveyed in.
    const vn::grid::Grid features = GridOf(saved, "FEAT.GRD");
    const int rawCol = KeyedCol(features, "Raw");
    ASSERT_GE(rawCol, 0);
    std::vector<std::string> kerb;
    for (int row = 1; row < features.Rows(); ++row)
        if (features.Outline().Level(row) == 2 && features.TextMatrix(row, 0) == "KERB")
            for (int point = features.Outline().GetNodeRow(row, vn::grid::NodeFirstChild); point >= 0;
                 point = features.Outline().GetNodeRow(point, vn::grid::NodeNextSibling))
                kerb.push_back(features.TextMatrix(point, rawCol));
    EXPECT_EQ(kerb, (std::vector<std::string>{"4", "2", "3"}));
}

TEST(OldProjectsEndToEnd, DecliningBothQuestionsKeepsTheLibraryAndBuildsNoFeatures) {
    TempAppFolder folder;
    PackOldProject(folder, "old.GEO");
    const ProgramRun run = vn::test::RunScenario(folder, "exchange/old-project-declined");
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    const std::string saved = Unpack(folder, "Site.VN5");
    EXPECT_EQ(GridOf(saved, "RAW.GRD").Rows(), 7);
    EXPECT_LE(GridOf(saved, "FEAT.GRD").Rows(), 1);
    const vn::grid::Grid lib = GridOf(saved, "LOCALCOPY.LIB");
    for (int row = 0; row < lib.Rows(); ++row) EXPECT_NE(lib.TextMatrix(row, 0), "KERB") << row;
}

TEST(OldProjectsEndToEnd, UnreadableProjectsRefusedNamingTheFileAndWhyLosingNothing) {
    TempAppFolder folder;
    fs::copy_file(vn::test::TestDataPath("exchange/extra.job"), folder.root() + "/extra.job");
    folder.write("unreadable.GEO", std::string("VSARC\x01\x00\x02"
                                               "binary archive",
                                               22));
    PackOldProject(folder, "binarygrid.GEO", "temprac.grd", std::string("\x0f\x00\x00\x01grid", 8));
    const ProgramRun run = vn::test::RunScenario(folder, "exchange/old-project-refused");
    EXPECT_EQ(run.status, 1) << run.output << run.errors;
    EXPECT_NE(run.output.find(
                  "open unreadable.GEO failed: The project unreadable.GEO cannot be imported: it is not "
                  "a zip archive."),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("open binarygrid.GEO failed: The raw observation grid \"temprac.grd\" of "
                              "binarygrid.GEO is a grid file of the previous version's grid control"),
              std::string::npos)
        << run.output;
    // The job imported before keeps its rows.
    const vn::grid::Grid raw = GridOf(Unpack(folder, "Site.VN5"), "RAW.GRD");
    EXPECT_EQ(raw.TextMatrix(1, 1), "extra.job");
}

TEST(OldProjectsEndToEnd, LandScapeListingBecomesAProjectWithItsCodeList) {
    TempAppFolder folder;
    fs::copy_file(vn::test::TestDataPath("exchange/landscape/site.asc"), folder.root() + "/site.ASC");
    const ProgramRun run = vn::test::RunScenario(folder, "exchange/landscape-project");
    const std::string saved = Unpack(folder, "Site.VN5");
    const vn::grid::Grid lib = GridOf(saved, "LOCALCOPY.LIB");
    std::map<std::string, int> rows;
    for (int row = 0; row < lib.Rows(); ++row) rows.emplace(lib.TextMatrix(row, 0), row);
    for (const char* name : {"KERB_LINE", "TREE", "LIGHT_POST"}) EXPECT_TRUE(rows.count(name)) << name;
    EXPECT_EQ(lib.TextMatrix(rows["KERB_LINE"], 2), "1");
    ASSERT_EQ(run.status, 0) << run.output << run.errors;

    // The listing's stations, set-ups, observations and its kerb string.
    const vn::grid::Grid raw = GridOf(saved, "RAW.GRD");
    std::map<std::string, int> kinds;
    for (int row = 1; row < raw.Rows(); ++row)
        ++kinds[raw.TextMatrix(row, 0).empty() ? "shot" : raw.TextMatrix(row, 0)];
    EXPECT_EQ(kinds["SETUP"], 2);
    EXPECT_EQ(kinds["shot"], 4);
    const vn::grid::Grid features = GridOf(saved, "FEAT.GRD");
    int kerbStrings = 0;
    for (int row = 1; row < features.Rows(); ++row)
        if (features.Outline().Level(row) == 2 && features.TextMatrix(row, 0).rfind("KERB_LINE", 0) == 0)
            ++kerbStrings;
    EXPECT_EQ(kerbStrings, 1);
}

} // namespace
