// The coordinate, raw-data, Geodimeter job and GENIO exports over a small survey.
#include "exchange/frmExports.h"
#include "ExportFixture.h"
#include "core/VnError.h"
#include "exchange/ExportFormats.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/Entities.h"
#include "testsupport/RecordingShellServices.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

namespace {

using vn::exchange::ExportServices;
using vn::exchange::frmExports;
using vn::test::TempAppFolder;

struct RecordingConverter final : vn::exchange::RawConverter {
    vn::exchange::ConversionResult Convert(const std::string& input, const std::string& output,
                                           std::int32_t code) override {
        calls.push_back(input + "|" + output + "|" + std::to_string(code));
        return {true, ""};
    }
    std::vector<std::string> calls;
};

class ExportsTest : public vn::test::ExportFixture {
protected:
    // KERB: strings 3 and 4 (the second holds a deleted point and one without a
    // raw row); TREE a point feature.
    void MakeSurvey() {
        const int r17 = AddShot("17", "1234.5,2345.25,10");
        const int r18 = AddShot("18", "1240,2350,10.5");
        const int r19 = AddShot("19", "1250,2360,11");
        const int rDel = AddShot("20", "1,1,1");
        const int rTree = AddShot("T1", "1300,2400,12");
        const int rBare = AddShot("T2", "");
        GridRows::SetItalic(grids.gridRAW, rDel, true);
        AddString("KERB", "3", true);
        AddPoint("17", r17);
        AddPoint("18", r18);
        AddString("KERB", "4", false);
        AddPoint("19", r19);
        AddPoint("20", rDel);
        AddPoint("21", 0);
        AddString("TREE", "P", true);
        AddPoint("T1", rTree);
        AddPoint("T2", rBare);
    }
    frmExports Exports() {
        ExportServices services;
        services.converter = &converter;
        services.showFile = [this](const std::string& path) { shown.push_back(path); };
        services.drawing = [this] { return &drawing; };
        return frmExports(grids, services);
    }

    RecordingConverter converter;
    std::vector<std::string> shown;
    cadengine::Document drawing;
};

// T2, a point without coordinates, has no place in a coordinate file: it is
// left out and the feedback counts it.
TEST_F(ExportsTest, CoordinatesOfLivePointsWithTheirStringCodes) {
    MakeSurvey();
    vn::test::RecordingShellServices shell;
    vn::App().pShell = &shell;
    frmExports exports = Exports();
    exports.SaveXYZ(Out("site.xyz"));
    vn::App().pShell = nullptr;
    EXPECT_EQ(TempAppFolder::read(Out("site.xyz")), "17,1234.500,2345.250,10.000,KERB#3\r\n"
                                                    "18,1240.000,2350.000,10.500,KERB#3\r\n"
                                                    "19,1250.000,2360.000,11.000,KERB#4\r\n"
                                                    "T1,1300.000,2400.000,12.000,TREE\r\n");
    EXPECT_EQ(shown, std::vector<std::string>{Out("site.xyz")});
    EXPECT_EQ(shell.feedback, std::vector<std::string>{"4 points written to " + Out("site.xyz") +
                                                       "; 1 point without coordinates left out"});
}

// A shot with coordinates that no feature stands for (no code, and a library
// without SPOT) cannot be written: the feedback names it and says why.
TEST_F(ExportsTest, ShotsWithoutAFeatureAreNamedAsLeftOut) {
    MakeSurvey();
    AddShot("G1", "5010.25,2020.5,11.2");
    AddRaw("", {{"5", "G7"}, {"4", "XX"}, {"373839", "5011,2021,11"}});
    vn::test::RecordingShellServices shell;
    vn::App().pShell = &shell;
    frmExports exports = Exports();
    exports.SaveXYZ(Out("site.xyz"));
    vn::App().pShell = nullptr;
    EXPECT_EQ(TempAppFolder::read(Out("site.xyz")).find("G1"), std::string::npos);
    EXPECT_EQ(shell.feedback, std::vector<std::string>{
                                  "4 points written to " + Out("site.xyz") +
                                  "; 1 point without coordinates left out; 2 shots without a feature left "
                                  "out: G1 (no code, and the library has no SPOT feature), G7 (no feature "
                                  "for its code \"XX\")"});
}

// A shot without a level keeps every later field in its column: the code of a
// P,E,N,Z,C file stays in the code column, fixed widths stay aligned.
TEST_F(ExportsTest, APointWithoutALevelKeepsTheCodeInItsColumn) {
    AddString("KERB", "3", true);
    AddPoint("1", AddShot("1", "100,200,-999"));
    AddPoint("2", AddShot("2", "101,201,"));
    AddPoint("3", AddShot("3", "102,202,5"));
    frmExports exports = Exports();
    ASSERT_TRUE(exports.exportXYZfile(Out("site.xyz"), false));
    EXPECT_EQ(TempAppFolder::read(Out("site.xyz")), "1,100.000,200.000,,KERB#3\r\n"
                                                    "2,101.000,201.000,,KERB#3\r\n"
                                                    "3,102.000,202.000,5.000,KERB#3\r\n");
    VN5::VN5SetINI("fraExport", "XYZOrder", "P4,E-9,N-9,Z-7,C", VN5::SystemLevel);
    VN5::VN5SetINI("fraExport", "XYZSep", "3", VN5::SystemLevel);
    ASSERT_TRUE(exports.exportXYZfile(Out("fixed.txt"), false));
    const std::vector<std::string> lines = vn::files::SplitLines(TempAppFolder::read(Out("fixed.txt")));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "1     100.000  200.000       KERB#3");
    EXPECT_EQ(lines[2], "3     102.000  202.000  5.000KERB#3");
}

// A limited export says so on its feedback line, with the points it left out.
TEST_F(ExportsTest, SelectionOfTwoRawRowsLimitsTheExportOneDoesNot) {
    MakeSurvey();
    vn::test::RecordingShellServices shell;
    vn::App().pShell = &shell;
    frmExports exports = Exports();
    grids.gridRAW.VSFlexgrid().Selection().SetIsSelected(2, true);
    exports.SaveXYZ(Out("one.xyz"));
    EXPECT_EQ(vn::files::SplitLines(TempAppFolder::read(Out("one.xyz"))).size(), 4u);
    grids.gridRAW.VSFlexgrid().Selection().SetIsSelected(5, true);
    exports.SaveXYZ(Out("two.xyz"));
    EXPECT_EQ(TempAppFolder::read(Out("two.xyz")), "18,1240.000,2350.000,10.500,KERB#3\r\n"
                                                   "T1,1300.000,2400.000,12.000,TREE\r\n");
    ASSERT_TRUE(exports.exportXYZfile(Out("all.xyz"), true));
    EXPECT_EQ(vn::files::SplitLines(TempAppFolder::read(Out("all.xyz"))).size(), 4u);
    vn::App().pShell = nullptr;
    EXPECT_EQ(shell.feedback,
              (std::vector<std::string>{"4 points written to " + Out("one.xyz") +
                                            "; 1 point without coordinates left out",
                                        "2 selected points of 4 written to " + Out("two.xyz")}));
}

TEST_F(ExportsTest, ModeAboveZeroGoesThroughTheImporterControl) {
    MakeSurvey();
    VN5::VN5SetINI("exportsettings", "FileTypes", "xyz\t103\tXYZ File", VN5::UserLevel);
    frmExports exports = Exports();
    ASSERT_TRUE(exports.exportXYZfile(Out("site.xyz"), false));
    // The importer's writer gets every point with coordinates, the first
    // included, each field in its place whatever the user's order (code first
    // there, id, E, N, Z).
    const std::string expected = "17,1234.500,2345.250,10.000,KERB#3\r\n"
                                 "18,1240.000,2350.000,10.500,KERB#3\r\n"
                                 "19,1250.000,2360.000,11.000,KERB#4\r\n"
                                 "T1,1300.000,2400.000,12.000,TREE\r\n";
    EXPECT_EQ(TempAppFolder::read(Out("site.xyz")), expected);
    VN5::VN5SetINI("fraExport", "XYZOrder", "C,Z,N,E,P", VN5::SystemLevel);
    ASSERT_TRUE(exports.exportXYZfile(Out("order.xyz"), false));
    EXPECT_EQ(TempAppFolder::read(Out("order.xyz")), expected);
    EXPECT_FALSE(std::filesystem::exists(Out("site.tmp")));
    // A script name is no number: the export fails and writes nothing.
    VN5::VN5SetINI("exportsettings", "FileTypes", "xyz\tconv.php\tScript", VN5::UserLevel);
    EXPECT_THROW(exports.exportXYZfile(Out("other.xyz"), false), vn::VnError);
    EXPECT_FALSE(std::filesystem::exists(Out("other.xyz")));
}

// The built-in export extensions of the importer's own formats are written in
// those formats, not as the XYZ text: ".are" a Geodimeter job of coordinate
// records, ".pts" comma text without the code column; ".xyz" stays the user's text.
TEST_F(ExportsTest, AreAndPtsTargetsAreWrittenInTheirOwnFormats) {
    MakeSurvey();
    frmExports exports = Exports();
    const struct {
        const char* file;
        std::string firstLines;
    } cases[] = {
        {"site.are", "5=17\r\n38=1234.500\r\n37=2345.250\r\n39=10.000\r\n4=KERB#3\r\n5=18\r\n"},
        {"site.pts", "17,1234.500,2345.250,10.000\r\n18,1240.000,2350.000,10.500\r\n"},
        {"site.xyz", "17,1234.500,2345.250,10.000,KERB#3\r\n18,1240.000,2350.000,10.500,KERB#3\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(exports.exportXYZfile(Out(c.file), false));
        const std::string written = TempAppFolder::read(Out(c.file));
        EXPECT_EQ(written.substr(0, c.firstLines.size()), c.firstLines) << written;
    }
}

// An export with nothing to write fails, says why and keeps an earlier file:
// no points at all, or a selection of raw rows none of which is a live point,
// and for GENIO no string and no text.
TEST_F(ExportsTest, NothingToExportFailsAndKeepsAnEarlierFile) {
    struct Case {
        const char* file;
        bool survey; // the small survey, two raw rows selected that are no live point
        bool genio;
        const char* why;
    } cases[] = {
        {"site.xyz", false, false, "the project has no points"},
        {"site.gio", false, true, "the project has no strings or texts"},
        {"site.xyz", true, false, "none of the selected raw rows is a live point"},
    };
    for (const Case& c : cases) { // the survey case last: it keeps its survey
        SCOPED_TRACE(c.why);
        if (c.survey) {
            MakeSurvey();
            const int unused = AddShot("99", "5,5,5");                     // a shot no feature point takes
            grids.gridRAW.VSFlexgrid().Selection().SetIsSelected(4, true); // the deleted point
            grids.gridRAW.VSFlexgrid().Selection().SetIsSelected(unused, true);
        }
        folder.write(c.file, "kept\r\n");
        messages.messages.clear();
        frmExports exports = Exports();
        EXPECT_THROW(c.genio ? exports.exportGENIOfile(Out(c.file), 1)
                             : exports.exportXYZfile(Out(c.file), false),
                     vn::CommandRefused);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].prompt,
                  std::string("Nothing to export: ") + c.why + "; " + Out(c.file) + " was not written");
        EXPECT_EQ(TempAppFolder::read(Out(c.file)), "kept\r\n");
    }
}

TEST_F(ExportsTest, GeodimeterJobByRowKind) {
    AddRaw("DATA", {{"5", "job name"}});
    AddRaw("SETUP", {{"5", "ST1"}, {"6", "1.5"}, {"7", "0.00'00\""}});
    AddRaw("CONTROL", {{"5", "RO1"}, {"7", "90.00'00\""}});
    AddRaw("", {{"5", "100"},
                {"4", "KB"},
                {"7", "123.45'06\""},
                {"8", "90.10'20\""},
                {"373839", "1,2,3"},
                {"HA+", "x"}});
    frmExports exports = Exports();
    ASSERT_TRUE(exports.SaveGeodimeter(Out("site.job")));
    EXPECT_EQ(TempAppFolder::read(Out("site.job")), "2=ST1\r\n3=1.5\r\n7=0.00'00\"\r\n"
                                                    "62=RO1\r\n7=90.0000\r\n"
                                                    "5=100\r\n4=KB\r\n7=123.4506\r\n8=90.1020\r\n");
}

// A shot erased (its raw row in italics) is no longer the survey's: no raw
// export writes it, through the converter's job or the importer's modes; the
// project's grid keeps it, for its unerase.
TEST_F(ExportsTest, RawExportsLeaveErasedShotsOut) {
    MakeSurvey(); // shot 20 erased
    VN5::VN5SetINI("exportsettings", "FileTypes", "pts\t-101\tPoints", VN5::UserLevel);
    frmExports exports = Exports();
    ASSERT_TRUE(exports.SaveGeodimeter(Out("site.job")));
    const std::string job = TempAppFolder::read(Out("site.job"));
    EXPECT_NE(job.find("5=19\r\n"), std::string::npos) << job;
    EXPECT_EQ(job.find("5=20\r\n"), std::string::npos) << "the erased shot is in the job";
    exports.ExportRaw(Out("site.pts"));
    const std::string points = TempAppFolder::read(Out("site.pts"));
    EXPECT_NE(points.find("19,"), std::string::npos) << points;
    EXPECT_EQ(points.find("20,1.000"), std::string::npos)
        << "the erased shot is in the point file: " << points;
    EXPECT_EQ(grids.gridRAW.TextMatrix(4, grids.gridRAW.Columns().Index("5")), "20")
        << "the grid lost the shot";
}

TEST_F(ExportsTest, RawExportRoutesByTheTargetsMode) {
    MakeSurvey();
    VN5::VN5SetINI("exportsettings", "FileTypes", "sdr\t12\tSokkia SDR|pts\t-101\tPoints", VN5::UserLevel);
    frmExports exports = Exports();
    // The converter's job goes under a hidden name of its own beside the
    // target (a user's "x.sdr.job" is left alone) and is gone once converted.
    folder.write("x.sdr.job", "mine\r\n");
    exports.ExportRaw(Out("x.sdr"));
    ASSERT_EQ(converter.calls.size(), 1u);
    const std::string job = converter.calls[0].substr(0, converter.calls[0].find('|'));
    EXPECT_TRUE(job.starts_with(Out(".x.sdr.")) && job.ends_with(".job")) << job;
    EXPECT_EQ(converter.calls[0], job + "|" + Out("x.sdr") + "|-12");
    EXPECT_FALSE(std::filesystem::exists(job)) << "the intermediate job goes once converted";
    EXPECT_EQ(TempAppFolder::read(Out("x.sdr.job")), "mine\r\n");
    // An importer mode: the work folder's raw grid converted by the importer control.
    exports.ExportRaw(Out("x.pts"));
    EXPECT_TRUE(Qivutils::FileHasData(Out("x.pts")));
    EXPECT_TRUE(std::filesystem::exists(vn::App().strWorkFolder + "/RAW.GRD"));
    // An extension no file type names: refused and told, no empty file left.
    EXPECT_THROW(exports.ExportRaw(Out("x.gsi")), vn::CommandRefused);
    EXPECT_FALSE(std::filesystem::exists(Out("x.gsi")));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].prompt.find(Out("x.gsi")), std::string::npos)
        << messages.messages[0].prompt;
    EXPECT_NE(messages.messages[0].prompt.find("\".gsi\""), std::string::npos) << messages.messages[0].prompt;
}

// A raw export that would write nothing fails, says why and keeps the earlier
// file: a project without raw rows, an importer mode that writes no file (-104,
// the Dwy conversion -105) and one the importer writes empty.
TEST_F(ExportsTest, RawExportThatWouldWriteNothingFailsAndKeepsTheEarlierFile) {
    VN5::VN5SetINI("exportsettings", "FileTypes",
                   "pts\t-101\tPoints|nul\t-104\tNothing|dwy\t-105\tDwy|unk\t-150\tUnknown", VN5::UserLevel);
    const struct {
        const char* file;
        bool survey;
        const char* told;
    } cases[] = {
        {"x.pts", false, "Nothing to export: the project has no raw data; "},
        {"x.nul", true, "The export mode -104 of \".nul\" files writes no raw data file: "},
        {"x.dwy", true, "The export mode -105 of \".dwy\" files writes no raw data file: "},
        {"x.unk", true, "Nothing to export: the export mode -150 wrote no data; "},
    };
    for (const auto& c : cases) { // the survey cases last: they keep their survey
        SCOPED_TRACE(c.file);
        if (c.survey && grids.gridRAW.Rows() <= grids.gridRAW.FixedRows()) MakeSurvey();
        folder.write(c.file, "kept\r\n");
        messages.messages.clear();
        frmExports exports = Exports();
        EXPECT_THROW(exports.ExportRaw(Out(c.file)), vn::CommandRefused);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].prompt.rfind(c.told, 0), 0u) << messages.messages[0].prompt;
        EXPECT_NE(messages.messages[0].prompt.find(Out(c.file) + " was not written"), std::string::npos)
            << messages.messages[0].prompt;
        EXPECT_EQ(TempAppFolder::read(Out(c.file)), "kept\r\n");
    }
}

// The record file (-107) groups its points by the string id of the sixth field:
// every exported point is written, as many as the feedback counts.
TEST_F(ExportsTest, TheRecordFileGetsEveryPointWithItsString) {
    MakeSurvey();
    VN5::VN5SetINI("exportsettings", "FileTypes", "rec\t-107\tRecords", VN5::UserLevel);
    vn::test::RecordingShellServices shell;
    vn::App().pShell = &shell;
    frmExports exports = Exports();
    exports.SaveXYZ(Out("site.rec"));
    vn::App().pShell = nullptr;
    const std::vector<std::string> lines = vn::files::SplitLines(TempAppFolder::read(Out("site.rec")));
    std::vector<std::string> points;
    for (const std::string& line : lines)
        if (line.starts_with("02,")) points.push_back(line.substr(0, line.find(",182,")));
    EXPECT_EQ(points, (std::vector<std::string>{"02,10,KERB3", "02,20,17", "02,20,18", "02,10,KERB4",
                                                "02,20,19", "02,10,TREE", "02,20,T1"}));
    EXPECT_NE(TempAppFolder::read(Out("site.rec")).find("02,20,17,182,KER,1234.5,2345.25,10.,"),
              std::string::npos)
        << TempAppFolder::read(Out("site.rec"));
    ASSERT_FALSE(shell.feedback.empty());
    EXPECT_EQ(shell.feedback[0].rfind("4 points written to " + Out("site.rec"), 0), 0u) << shell.feedback[0];
}

TEST_F(ExportsTest, UnwritableFolderIsToldAndNothingIsWritten) {
    MakeSurvey();
    folder.write("plainfile", "x");
    frmExports exports = Exports();
    // Refused: the command counts failed, without the program-error box.
    EXPECT_THROW(exports.exportXYZfile(Out("plainfile/site.xyz"), false), vn::CommandRefused);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].prompt.find("could not write " + Out("plainfile/site.xyz")),
              std::string::npos)
        << messages.messages[0].prompt;
    EXPECT_TRUE(shown.empty());
}

// A disk that fills: the process may write no file beyond a few bytes.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit old_{};
    void (*previous_)(int) = nullptr;
};

TEST_F(ExportsTest, FullDiskKeepsTheEarlierFileWhole) {
    MakeSurvey();
    folder.write("site.xyz", "earlier\r\n");
    folder.write("site.job", "earlier job\r\n");
    folder.write("site.gio", "earlier genio\r\n");
    frmExports exports = Exports();
    {
        FileSizeLimit full(20);
        EXPECT_THROW(exports.exportXYZfile(Out("site.xyz"), false), vn::CommandRefused);
        EXPECT_THROW(exports.SaveGeodimeter(Out("site.job")), vn::CommandRefused);
        EXPECT_THROW(exports.exportGENIOfile(Out("site.gio"), vn::exchange::kGenioFixed), vn::CommandRefused);
    }
    EXPECT_EQ(TempAppFolder::read(Out("site.xyz")), "earlier\r\n");
    EXPECT_EQ(TempAppFolder::read(Out("site.job")), "earlier job\r\n");
    EXPECT_EQ(TempAppFolder::read(Out("site.gio")), "earlier genio\r\n");
    ASSERT_EQ(messages.messages.size(), 3u);
    for (const auto& message : messages.messages)
        EXPECT_NE(message.prompt.find("The file already there was kept as it was."), std::string::npos)
            << message.prompt;
}

// A target that is a folder is named as one, not as a file kept.
TEST_F(ExportsTest, AFolderAsTargetIsNamedAsAFolder) {
    MakeSurvey();
    std::filesystem::create_directories(Out("site.xyz"));
    frmExports exports = Exports();
    EXPECT_THROW(exports.exportXYZfile(Out("site.xyz"), false), vn::CommandRefused);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].prompt.find(Out("site.xyz") + ": it is a folder; give a file name."),
              std::string::npos)
        << messages.messages[0].prompt;
    EXPECT_EQ(messages.messages[0].prompt.find("kept as it was"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(Out("site.xyz")));
}

// A short point feature's strings are labelled by its name alone; a level below
// zero or missing keeps its field; the stations after other strings come with
// the labelled format again.
TEST_F(ExportsTest, GenioStringsLabelsAndClosingRecords) {
    MakeSurvey();
    AddString("PEG", "P", true);
    AddPoint("P1", AddShot("P1", "1310,2410,-0.5"));
    AddPoint("P2", AddShot("P2", "1320,2420,"));
    AddString("STATION", "P", true);
    AddPoint("ST1", AddShot("ST1", "1000,2000,50"));
    frmExports exports = Exports();
    ASSERT_TRUE(exports.exportGENIOfile(Out("site.gio"), vn::exchange::kGenioFixed));
    const std::string zero = "           .000           .000           .000";
    const std::vector<std::string> expected{"delete,SITE",
                                            "create,SITE",
                                            "genio,SITE",
                                            "001,FORMAT(3F15.3,A4)",
                                            "003,ORDER,4=1,1,2,3,4",
                                            "001,FORMAT(3F15.3)",
                                            "003,ORDER,4=1,1,2,3",
                                            "080,KE01,5=0.0,6=0.0,7703",
                                            "       1234.500       2345.250         10.000",
                                            "       1240.000       2350.000         10.500",
                                            zero,
                                            "080,KE02,5=0.0,6=0.0,7703",
                                            "       1250.000       2360.000         11.000",
                                            zero,
                                            "080,TREE,5=0.0,6=0.0,7703",
                                            "       1300.000       2400.000         12.000",
                                            zero,
                                            "080,PEG,5=0.0,6=0.0,7703",
                                            "       1310.000       2410.000-          .500",
                                            "       1320.000       2420.000               ",
                                            zero,
                                            "001,FORMAT(3F15.3,A4)",
                                            "003,ORDER,4=1,1,2,3,4",
                                            "080,PSSA,SSTA,5=0.0,6=0.0,7704",
                                            "       1000.000       2000.000         50.000ST1",
                                            zero,
                                            "999",
                                            "fini"};
    EXPECT_EQ(vn::files::SplitLines(TempAppFolder::read(Out("site.gio"))), expected);
}

TEST_F(ExportsTest, GenioSettingsFilePrefixesAndTooLongPrefix) {
    MakeSurvey();
    folder.write("genio.txt", "TREE,TR,ignored\r\nKERB,KRB\r\n");
    VN5::VN5SetINI("GENIOExportOptions", "File", Out("genio.txt"), VN5::UserLevel);
    frmExports exports = Exports();
    ASSERT_TRUE(exports.exportGENIOfile(Out("site.gio"), vn::exchange::kGenioFixed));
    const std::string text = TempAppFolder::read(Out("site.gio"));
    for (const char* line : {"080,KRB1,", "080,KRB2,", "080,TR01,"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;

    folder.write("site.gio", "earlier\r\n");
    folder.write("genio.txt", "KERB,KERBS\r\n");
    EXPECT_THROW(exports.exportGENIOfile(Out("site.gio"), vn::exchange::kGenioFixed), vn::VnError);
    EXPECT_EQ(TempAppFolder::read(Out("site.gio")), "earlier\r\n");
}

TEST_F(ExportsTest, GenioDrawnStringsClosedOnceAndTexts) {
    auto polyline = [this](bool repeatFirst) {
        auto entity = std::make_unique<cadengine::PolylineEntity>();
        entity->vertices = {{{1, 2, 3}}, {{4.0004, 5, 6}}, {{7, 8, 9}}};
        if (repeatFirst) entity->vertices.push_back({{1, 2, 3}});
        entity->SetClosed(true);
        return cadengine::HandleText(drawing.Add(std::move(entity), &drawing.Model().entities)->GetHandle());
    };
    const std::string open = polyline(false), closed = polyline(true);
    auto text = std::make_unique<cadengine::TextEntity>();
    text->text = "LABEL";
    text->insertion = {10, 20, 0};
    drawing.Add(std::move(text), &drawing.Model().entities);
    AddFeat(1, "WALL Features");
    AddFeat(2, "WALL", {{"Model", "1"}, {"Handle", open}});
    AddPoint("1", AddShot("1", "1,2,3"));
    AddFeat(2, "WALL", {{"Model", "2"}, {"Handle", closed}});
    frmExports exports = Exports();
    ASSERT_TRUE(exports.exportGENIOfile(Out("wall.gio"), vn::exchange::kGenioFixed));
    const std::vector<std::string> lines = vn::files::SplitLines(TempAppFolder::read(Out("wall.gio")));
    const std::vector<std::string> strings(lines.begin() + 7, lines.begin() + 18);
    const std::string zero = "           .000           .000           .000";
    const std::string first = "          1.000          2.000          3.000";
    const std::vector<std::string> expected{"080,WA01,5=0.0,6=0.0,7703",
                                            first,
                                            "          4.000          5.000          6.000",
                                            "          7.000          8.000          9.000",
                                            first,
                                            zero,
                                            "080,WA02,5=0.0,6=0.0,7703",
                                            first,
                                            "          4.000          5.000          6.000",
                                            "          7.000          8.000          9.000",
                                            first};
    EXPECT_EQ(strings, expected);
    EXPECT_EQ(lines[18], zero);
    EXPECT_EQ(lines[19], "001,FORMAT(3F15.3,/,F15.3,11A4)");
    EXPECT_EQ(lines[20], "080,*000,,5=0.000,0.000,1706");
    EXPECT_EQ(lines.back(), "fini");
}

TEST_F(ExportsTest, GenioSymbolPointsWriteTheirInsertOnce) {
    // GATE: a two-point symbol (method 10) drawn, a three-point one (11) whose
    // insert is missing, then a plain point; the points a symbol took are passed over.
    auto insert = std::make_unique<cadengine::InsertEntity>();
    insert->insertion = {100.0004, 200, 3};
    const std::string gate =
        cadengine::HandleText(drawing.Add(std::move(insert), &drawing.Model().entities)->GetHandle());
    vn::grid::Grid& depends = grids.gridDepends.VSFlexgrid();
    depends.SetCols(3);
    depends.SetRows(3);
    const std::string rows[3][3] = {{"A1", "FF", ",TXT,GATE,LINE1,GEN10,"},
                                    {"A1", gate, ",SYM,GATE,LINE2,GEN10,"},
                                    {"B1", "FE", ",SYM,GATE,LINE2,GEN11,"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) depends.SetTextMatrix(r, c, rows[r][c]);
    AddString("GATE", "1", true);
    const std::pair<const char*, const char*> points[] = {{"A1", "10"}, {"A2", "10"}, {"B1", "11"},
                                                          {"B2", "11"}, {"B3", "11"}, {"C1", ""}};
    for (const auto& [id, method] : points)
        AddFeat(3, id, {{"Raw", std::to_string(AddShot(id, "7,8,9"))}, {"Method", method}, {"Handle", id}});
    frmExports exports = Exports();
    ASSERT_TRUE(exports.exportGENIOfile(Out("gate.gio"), vn::exchange::kGenioFixed));
    const std::vector<std::string> lines = vn::files::SplitLines(TempAppFolder::read(Out("gate.gio")));
    const std::vector<std::string> records(lines.begin() + 7, lines.end() - 2);
    const std::vector<std::string> expected{
        "080,GA01,5=0.0,6=0.0,7703", "        100.000        200.000          3.000",
        "          7.000          8.000          9.000", "           .000           .000           .000"};
    EXPECT_EQ(records, expected);
}

} // namespace
