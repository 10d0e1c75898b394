// The library's HTML report and its export to a field controller.
#include <gtest/gtest.h>

#include <cstdlib>

#include "LibraryFixture.h"
#include "core/QivFiles.h"
#include "testsupport/RecordingDocumentViewer.h"
#include "testsupport/RecordingFieldControllerLibrary.h"
#include "testsupport/TempFolder.h"

namespace vn::test {
namespace {

// Each test starts from a newly created library whose reports go to a recording viewer. The
// engine's calls are gathered in the fixture, because the engine itself belongs to the window once
// the factory has handed it over.
class LibraryReportTest : public LibraryFixture {
protected:
    LibraryReportTest() {
        lib.SetViewer(&viewer);
        lib.CreateNewLibrary();
    }
    std::string ReportPath() const { return folder.root() + "/Master.htm"; }
    void OnlyGlobalSettings() {
        // Goes from the last row upwards, so a removal never shifts a row that is still to be
        // visited. Rows 0 to 2 stay, and the report made from them lists Global Settings, + and -.
        for (int row = lib.gridLib.Rows() - 1; row >= 3; --row) lib.gridLib.RemoveItem(row);
    }
    // Runs the export against a fake engine of the given version; the calls in order.
    // The factory outlives the call (the window keeps it), so it holds copies.
    std::vector<std::string> Export(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
                                    const std::string& failOn = {}) {
        // One test may export several times; without the clear, the calls of an earlier engine
        // version would stand in front of the next list.
        engineCalls.clear();
        lib.SetFieldControllerFactory([this, a, b, c, d, failOn] {
            auto engine = std::make_unique<RecordingFieldControllerLibrary>();
            engine->version[0] = a, engine->version[1] = b, engine->version[2] = c, engine->version[3] = d;
            // The engine writes into the fixture's list through this pointer, so the calls can
            // still be read when the engine has been destroyed.
            engine->log = &engineCalls;
            engine->failOn = failOn;
            return engine;
        });
        lib.btnExportACU_Click();
        return engineCalls;
    }
    std::vector<std::string> engineCalls;
    RecordingDocumentViewer viewer;
};

TEST_F(LibraryReportTest, ReportOfOnlyTheGlobalSettings) {
    OnlyGlobalSettings();
    lib.btnExportReport_Click();
    // The viewer must have been given exactly one path. This is an ASSERT because the comparison
    // below reads that same file.
    ASSERT_EQ(viewer.opened, std::vector<std::string>{ReportPath()});
    const std::string heading =
        "<tr></tr><tr style=\"background-color: LightGrey;\"><td style=\"font-weight: "
        "bold; text-align: left;\" font-weight=\"\" bold=\"\" ><big>";
    const std::string code = "<tr><td style=\"font-weight: bold; text-align: left;\">";
    // The whole page is compared character for character, line ends included, so any change to the
    // template's spacing or attribute order has to be made here too.
    std::string expected = "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n"
                           "<html>\r\n<head>\r\n<meta http-equiv=\"content-type\"\r\n"
                           "content=\"text/html; charset=ISO-8859-1\">\r\n"
                           "<title>Varnel Field Code Report</title>\r\n</head>\r\n<body>\r\n"
                           "<table style=\"text-align: left;  font-family: Arial;\"\r\n"
                           "border=\"0\" cellpadding=\"2\" cellspacing=\"2\">\r\n"
                           "  <tr><th>Code</th><th>Attributes</th></tr>\r\n  <tbody>\r\n<tr>\r\n" +
                           heading + "Global Settings</big></td>\r\n<td style=\"\"></td></tr>\r\n" + code +
                           "+</td>\r\n<td style=\"\">Stringing:'Start'  </td></tr>\r\n" + code +
                           "-</td>\r\n<td style=\"\">Stringing:'End'  </td></tr>\r\n"
                           "</tr>\r\n</tbody>\r\n</table>\r\n</body>\r\n</html>\r\n";
    EXPECT_EQ(ReadFile(ReportPath()), expected);
}

TEST_F(LibraryReportTest, SettingDescriptions) {
    int kerb = Feature("KERB", "1", {{1, "Kerb line"}, {3, "1"}, {4, "1"}});
    int k = Code("KERB", "K", {{1, "front"}, {2, "1"}, {5, "0"}});
    // Both description methods take no row and describe the current one, so the row has to be made
    // current before each is called.
    lib.MakeCurrent(k);
    EXPECT_EQ(lib.FieldCodeDesc(), "Description:'front'  Curveing:'Curve'  Method:'Detail'  ");
    lib.MakeCurrent(kerb);
    EXPECT_EQ(lib.FeatureDesc(), "Description:'Kerb line'  Type:'String'   DTM:'BRK' ");
    // Two check boxes give three texts: both on gives BRK, chkBRK off gives INC, and with chkDTM
    // off as well it is EXC. The DTM part ends the description and is 11 characters long with its
    // two spaces, hence the substr.
    lib.feature.chkBRK = false;
    EXPECT_EQ(lib.FeatureDesc().substr(lib.FeatureDesc().size() - 11), " DTM:'INC' ");
    lib.feature.chkDTM = false;
    EXPECT_EQ(lib.FeatureDesc().substr(lib.FeatureDesc().size() - 11), " DTM:'EXC' ");
}

TEST_F(LibraryReportTest, AttributeLists) {
    // Each name between dollar signs becomes an entry with its own comma on both sides, so entries
    // meet in a double comma. User and pcode take the default kind passed in, while Gir and Z come
    // out Numeric in spite of it. The ",3" after Z is dropped, and so is the token that is never
    // closed.
    EXPECT_EQ(MakeAttributeList("Gir:$Gir$ $User$ $Z,3$ $pcode$ $unclosed", "Text"),
              ",Numeric:Gir,,Text:User,,Numeric:Z,,Text:pcode,");
    EXPECT_EQ(MakeAttributeList("$Size$", "Text"), ",Numeric:Size,");
    // Without tokens the list is empty, not a pair of bare commas.
    EXPECT_EQ(MakeAttributeList("no tokens", "Numeric"), "");
}

// The page shows names as text, and passes an HTML checker.
TEST_F(LibraryReportTest, NamesWithMarkupCharactersAreEscaped) {
    // The feature's name holds three characters that need escaping, <, & and the quote, and its
    // description a fourth, so the page can be searched for each escaped form.
    Feature("A<B & \"C\"", "0", {{1, "x > y"}});
    Code("A<B & \"C\"", "K&<", {{1, "1 < 2"}});
    lib.btnExportReport_Click();
    std::string page = ReadFile(ReportPath());
    EXPECT_NE(page.find("<big>A&lt;B &amp; &quot;C&quot;</big>"), std::string::npos);
    EXPECT_NE(page.find(">K&amp;&lt;</td>"), std::string::npos);
    // The raw description must not turn up anywhere in the page, whichever column it would be
    // shown in.
    EXPECT_EQ(page.find("x > y"), std::string::npos);
    std::string command = "tidy -q -e '" + ReportPath() + "' >/dev/null 2>&1";
    // tidy exits with 0 for no findings, 1 for warnings and 2 for errors, so warnings are let
    // through. If tidy is not installed, the shell exits with 127 and the test fails as well.
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_LT(WEXITSTATUS(status), 2) << "tidy found errors in " << ReportPath();
}

TEST_F(LibraryReportTest, AReportThatCannotBeWrittenIsReportedWithItsPath) {
    // The report's path follows the master library's path with the extension changed, so a library
    // in a folder that does not exist makes the write fail.
    App().ProjectSettings.strMasterLib = folder.root() + "/missing/folder/Master.LIB";
    lib.btnExportReport_Click();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].prompt.find(folder.root() + "/missing/folder/Master.htm"),
              std::string::npos);
    // A report that could not be written must not be handed to the viewer.
    EXPECT_TRUE(viewer.opened.empty());
}

TEST_F(LibraryReportTest, ExportSendsCodesByEngineVersion) {
    OnlyGlobalSettings();
    // The attribute text has two lines parted by \r. Gir and User of the first line are expected
    // below; P, Z and C of the second appear in none of the lists.
    Feature("KERB", "1",
            {{1, "kerb"}, {5, "T\t1\tDim\tA\t0\tGir:$Gir$ $User$\rT\t1\tDim\tA\t0\t$P$ $Z,3$ $C$"}});
    // KB has no description of its own and must be sent with the feature's, "kerb", while KX sends
    // "own". KB also has field 5 set to 2, and it is the one code expected with the extra Numeric
    // Spr.
    Code("KERB", "KB", {{5, "2"}});
    Code("KERB", "KX", {{1, "own"}});
    const std::vector<std::string> head = {"Open " + App().strMyData, "Version", "Name Master", "Code +",
                                           "Code -"};
    // c and d are the third and fourth numbers of the engine version; the first two stay at 2 and
    // 0. Third number 16 gets bare codes even with 999 behind it, 17 adds the attributes, and 19
    // adds a description ahead of them.
    struct Case {
        std::int32_t c, d;
        std::vector<std::string> body;
    };
    const Case cases[] = {
        {16, 999, {"Code KB", "Code KX"}},
        {17,
         0,
         {"Code KB", "Numeric Gir", "Numeric Spr", "Text User", "Code KX", "Numeric Gir", "Text User"}},
        {19,
         0,
         {"Code KB", "Desc kerb", "Numeric Gir", "Numeric Spr", "Text User", "Code KX", "Desc own",
          "Numeric Gir", "Text User"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.c);
        std::vector<std::string> calls = Export(2, 0, c.c, c.d);
        std::vector<std::string> expected = head;
        // From the head on, version 19 gets a description after each code, so the two global codes
        // need a list of their own here.
        if (c.c == 19)
            expected = {head[0],
                        head[1],
                        head[2],
                        "Code +",
                        "Desc Global Settings",
                        "Code -",
                        "Desc Global Settings"};
        expected.insert(expected.end(), c.body.begin(), c.body.end());
        // Build and Upload come once each, after the last code.
        expected.insert(expected.end(), {"Build", "Upload"});
        EXPECT_EQ(calls, expected);
    }
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(LibraryReportTest, ExportFailuresEndInAMessage) {
    // The default library is left whole here because the refused code, STN, comes from it. The
    // refused call is still logged and must be the last one: after a failure no further code,
    // Build or Upload is sent.
    std::vector<std::string> calls = Export(2, 0, 19, 0, "Code STN");
    EXPECT_EQ(calls.back(), "Code STN");
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].prompt, "Error Sending:engine refused Code STN");

    lib.SetFieldControllerFactory(nullptr); // no engine: the button is hidden
    // The button's visibility is worked out in Form_Load, so the form is loaded again after each
    // change of factory.
    lib.Form_Load();
    EXPECT_FALSE(lib.exportTscVisible);
    // Called for its side effect of installing a factory again; the returned calls are not needed.
    Export(2, 0, 19, 0);
    lib.Form_Load();
    EXPECT_TRUE(lib.exportTscVisible);
}

} // namespace
} // namespace vn::test
