// The Leica 1200 folder import (mode 115) over a stand-in converter
// (testdata/importer/leica1200-converter.sh) in the application folder's
// "Leica1200": it lists the surveys it is given, writes a small job for each survey
// it is asked for (none for a survey named "BAD") and records its arguments.
#include <gtest/gtest.h>

#include <filesystem>

#include "ImporterFixture.h"
#include "importer/ModeLoader.h"
#include "importer/readers/Leica1200Folder.h"
#include "testsupport/HeadlessRun.h"

namespace importer {
namespace {

using test::RowCells;

constexpr const char* kNotInstalled =
    "The Leica 1200 Converter files were NOT installed.\nPlease contact Technical Support.";

class Leica1200FolderTest : public test::ImporterFixture {
protected:
    void InstallConverter(const std::string& listing) {
        const std::string home = app.appFolder() + "/Leica1200";
        std::filesystem::create_directories(home);
        app.write("config/varnel/listing.txt", listing);
        const std::string script = home + "/printfpc.exe";
        std::filesystem::copy_file(vn::test::TestDataPath("importer/leica1200-converter.sh"), script);
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }
    // One line for each run of the converter, in order. With no run there is no file and read
    // gives "<missing>", which holds no newline, so counting newlines still gives 0.
    std::string Calls() const { return vn::test::TempAppFolder::read(app.appFolder() + "/calls.txt"); }

    // Loads the folder of a file in it with the form answering `ticks`.
    bool LoadFolder(std::optional<std::vector<bool>> ticks) {
        grid = NewRawGrid();
        control.SetGridOutFile(grid);
        // Stands in for the dialog: it keeps the surveys it was offered and answers at once. A
        // vector holds one tick per listed survey, in list order; std::nullopt is the form closed
        // without an answer.
        control.SetLeicaSurveyForm([this, ticks](const std::vector<LeicaSurveyFields>& surveys) {
            shown = surveys;
            return ticks;
        });
        std::int32_t mode = ModeLeica1200Folder;
        return control.LoadFile(Write("project/DBX/any.xcf", "x"), mode);
    }

    VN5FileImporter control;
    std::string grid;
    std::vector<LeicaSurveyFields> shown;
};

TEST_F(Leica1200FolderTest, TickedSurveysAreConvertedInListOrderAndLoadedAsJobs) {
    InstallConverter("North;01/02/2026;JS;kerbs\r\nSouth;02/02/2026;AB;\r\nEast;03/02/2026;AB;trees\r\n");
    ASSERT_TRUE(LoadFolder(std::vector<bool>{true, false, true}));
    EXPECT_EQ(shown, (std::vector<LeicaSurveyFields>{{"North", "01/02/2026", "JS", "kerbs"},
                                                     {"South", "02/02/2026", "AB", ""},
                                                     {"East", "03/02/2026", "AB", "trees"}}));
    const std::string folder = app.root() + "/project/DBX";
    const std::string converter = app.appFolder() + "/Leica1200";
    const std::string work = app.appFolder();
    // One run with /l lists the folder, then one with /j follows for each ticked survey; South is
    // unticked and has none. Both conversions write the same leicajob.job, so each result must be
    // put aside under its survey's name before the next run overwrites it.
    EXPECT_EQ(Calls(), "/p " + folder + " /l " + work + "/leicalog.txt\n" + //
                           "/p " + folder + " /j North /f " + converter + "/geodimeter.frt /o " + work +
                           "/leicajob.job /r 0\n" + //
                           "/p " + folder + " /j East /f " + converter + "/geodimeter.frt /o " + work +
                           "/leicajob.job /r 0\n");
    EXPECT_TRUE(std::filesystem::exists(work + "/North.job"));
    EXPECT_TRUE(std::filesystem::exists(work + "/East.job"));
    // The folder's own DATA row, then each job's DATA row and rows.
    const vn::grid::Grid saved = LoadSaved(grid);
    std::vector<std::string> rows;
    for (int r = 1; r < saved.Rows(); ++r)
        rows.push_back(saved.TextMatrix(r, 0) + ":" + saved.TextMatrix(r, saved.Columns().Index("5")));
    EXPECT_EQ(rows, (std::vector<std::string>{"DATA:any.xcf", "DATA:North.job", "SETUP:STNorth", ":North1",
                                              "DATA:East.job", "SETUP:STEast", ":East1"}));
}

TEST_F(Leica1200FolderTest, EachWayTheSequenceEndsEarly) {
    struct Case {
        const char* name;
        bool install;
        const char* listing;
        std::optional<std::vector<bool>> ticks;
        // What LoadFile returns. Once surveys have been listed it is true, even when the form is
        // closed or a conversion fails; it is false when there is no converter or no survey to
        // list.
        bool result;
        std::string message; // the first message shown; "" for none
        // Conversion runs begun, the failed one included: with A, BAD and C ticked, A and BAD make
        // 2 and C is not asked for.
        int surveysConverted;
    } const cases[] = {
        {"no converter", false, "", std::vector<bool>{true}, false, kNotInstalled, 0},
        {"empty list", true, "", std::vector<bool>{true}, false,
         "The Leica 1200 Converter could not process this folder.\nPlease contact Technical Support.", 0},
        {"close box", true, "A;d;s;n\r\n", std::nullopt, true, "Error Opening", 0},
        {"nothing ticked", true, "A;d;s;n\r\n", std::vector<bool>{false}, true, "", 0},
        {"failed conversion stops the rest", true, "A;d;s;n\r\nBAD;d;s;n\r\nC;d;s;n\r\n",
         std::vector<bool>{true, true, true}, true,
         "The Leica 1200 Converter could not process this file.\nPlease contact Technical Support.", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without converter, call record or messages, since leftover call lines
        // would spoil the count at the end.
        std::filesystem::remove_all(app.appFolder() + "/Leica1200");
        std::filesystem::remove(app.appFolder() + "/calls.txt");
        messages.messages.clear();
        if (c.install) InstallConverter(c.listing);
        EXPECT_EQ(LoadFolder(c.ticks), c.result);
        if (c.message.empty()) {
            EXPECT_TRUE(messages.messages.empty()) << messages.messages.front().prompt;
        } else {
            ASSERT_FALSE(messages.messages.empty());
            EXPECT_EQ(messages.messages.front().prompt.substr(0, c.message.size()), c.message);
        }
        const std::string calls = Calls();
        // The listing run adds 1 to the conversions: 1 + 2 = 3 lines for the failed conversion, 1
        // + 0 for the closed form.
        EXPECT_EQ(static_cast<int>(std::count(calls.begin(), calls.end(), '\n')),
                  c.install ? 1 + c.surveysConverted : 0);
    }
}

// The slash in the name becomes an underscore, giving .._escape.job in the work folder. Left as it
// is, ../escape would resolve one level higher, to config/escape.job, where the last check looks.
TEST_F(Leica1200FolderTest, SurveyNamesNeverLeadOutsideTheWorkFolder) {
    InstallConverter("../escape;d;s;n\r\n");
    ASSERT_TRUE(LoadFolder(std::vector<bool>{true}));
    EXPECT_TRUE(std::filesystem::exists(app.appFolder() + "/.._escape.job"));
    EXPECT_FALSE(std::filesystem::exists(app.root() + "/config/escape.job"));
}

} // namespace
} // namespace importer
