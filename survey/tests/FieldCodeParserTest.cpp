// The field-code parser: the table of codes by numbering style and global-spaces
// option, the further cases of the grammar, string numbers, the self-test, and
// codes that are not what a surveyor types.
#include <gtest/gtest.h>

#include "LibraryFixture.h"
#include "survey/FieldCodeSelfTest.h"
#include "survey/modMyGetFeature.h"

namespace vn::test {
namespace {

using namespace modMyGetFeature;

// Runs the parser on the self-test's own library and compares the record it fills. Parse sets the
// numbering style and spaces option, clears the record and keeps the code text, so a test can look
// at both the reading and what is left of the text. Tests that need values in the record
// beforehand call MyGetFeature directly.
class FieldCodeParserTest : public LibraryFixture {
protected:
    FieldCodeParserTest() { BuildSelfTestLibrary(lib); }

    // Parses into a freshly reset record under a setting.
    bool Parse(const std::string& text, int style, bool spaces = true) {
        SetParserSetting(lib, {style, spaces});
        record = FeatureDefinition{};
        // MyGetFeature edits the text it is given: it trims it, and a text code empties it.
        code = text;
        return MyGetFeature(lib.Table(), code, record);
    }
    // The warnings as the table writes them: n, e, p.
    std::string WarningLetters() const {
        std::string letters, rest = record.Warnings;
        const std::pair<const char*, char> known[] = {
            {kWarnNoStringNumber, 'n'}, {kWarnStringEnd, 'e'}, {kWarnPointStringEnd, 'p'}};
        // A pass either cuts a known phrase off the front or returns, so the loop ends as long as
        // no phrase is empty. Unknown text is returned after a "?", which makes the comparison
        // fail with the text in view.
        while (!rest.empty()) {
            bool matched = false;
            for (const auto& [text, letter] : known) {
                // With position 0, rfind tests for a prefix and does not search further along.
                if (rest.rfind(text, 0) != 0) continue;
                letters += letter;
                rest.erase(0, std::string(text).size());
                matched = true;
            }
            if (!matched) return letters + "?" + rest;
        }
        return letters;
    }

    FeatureDefinition record;
    std::string code;
};

TEST_F(FieldCodeParserTest, CodesByNumberingStyleAndGlobalSpaces) {
    const auto& settings = SelfTestSettings();
    for (const SelfTestCase& c : SelfTestCases()) {
        // The expected readings of a case stand in the order of the settings, so one index serves
        // both. A new setting needs a reading in each case.
        for (std::size_t s = 0; s < settings.size(); ++s) {
            SCOPED_TRACE("\"" + c.code + "\" style " + std::to_string(settings[s].style) +
                         (settings[s].globalSpaces ? " on" : " off"));
            ExpectedReading want = ParseExpectedReading(c.expected[s]);
            EXPECT_EQ(Parse(c.code, settings[s].style, settings[s].globalSpaces), want.result);
            EXPECT_EQ(record.Name, want.name);
            EXPECT_EQ(record.StringNumber, want.stringNumber);
            // The table tells just whether the string ends, which is StartEnd 2; the actual value
            // is printed when the two disagree.
            EXPECT_EQ(record.StartEnd == 2, want.ends) << record.StartEnd;
            EXPECT_EQ(WarningLetters(), want.warnings);
        }
    }
}

TEST_F(FieldCodeParserTest, EmptyAndBlankCodesChangeNothing) {
    for (const char* text : {"", "   "}) {
        // Parse would reset the record and hide a change, so it is filled here and the parser
        // called directly. Three blanks are trimmed away, so both texts end up empty.
        FeatureDefinition before;
        before.Name = "kept";
        before.Dim1 = "9";
        record = before;
        code = text;
        EXPECT_FALSE(MyGetFeature(lib.Table(), code, record));
        EXPECT_EQ(record, before);
        EXPECT_EQ(code, "");
    }
}

TEST_F(FieldCodeParserTest, GlobalCodeAlone) {
    for (int style : {0, 1, 2, 3}) {
        SCOPED_TRACE(style);
        EXPECT_TRUE(Parse("E", style));
        EXPECT_EQ(record.Name, "");
        // Styles 1 and 3 answer an end code that has no string number with a warning and leave
        // StartEnd at 0. Styles 0 and 2 accept it as an end. The result is true in all four,
        // although no name is read.
        bool numbered = style == 1 || style == 3;
        EXPECT_EQ(record.StartEnd, numbered ? 0 : 2);
        EXPECT_EQ(record.FeatureType, numbered ? "" : "1");
        EXPECT_EQ(record.Warnings, numbered ? kWarnStringEnd : "");
    }
}

TEST_F(FieldCodeParserTest, DimensionsAndUserWords) {
    EXPECT_TRUE(Parse("K 1.5 2 3 x y", 2));
    EXPECT_EQ(record.Dim1, "1.5");
    EXPECT_EQ(record.Dim2, "2");
    EXPECT_EQ(record.Dim3, "3");
    EXPECT_EQ(record.DimsFromLibrary, 0);
    // Words after the three dimensions are kept with the space in front of them.
    EXPECT_EQ(record.UserAttributes, " x y");
    EXPECT_EQ(code, "K 1.5 2 3 x y");

    EXPECT_TRUE(Parse("  K  1.5 ", 2)); // trimmed; the empty word ends the reading
    EXPECT_EQ(record.Dim1, "");
    EXPECT_EQ(code, "K  1.5");
}

TEST_F(FieldCodeParserTest, LibraryDimensionsAndLaterGlobalCodes) {
    struct Case {
        const char* code;
        const char* dim1;
        const char* dim2;
        int startEnd;
        int dimsFromLibrary;
    };
    // H brings 5 and 5 from the library. In "H 1 -" the minus is read as an end code and not as a
    // dimension, so Dim2 falls back to 5. One dimension from the library is enough for -1; 0 means
    // that both were typed.
    for (const Case& c :
         {Case{"H", "5", "5", 0, -1}, Case{"H 1 2", "1", "2", 0, 0}, Case{"H 1 -", "1", "5", 2, -1}}) {
        SCOPED_TRACE(c.code);
        EXPECT_TRUE(Parse(c.code, 0));
        EXPECT_EQ(record.Method, 16);
        EXPECT_EQ(record.Dim1, c.dim1);
        EXPECT_EQ(record.Dim2, c.dim2);
        EXPECT_EQ(record.StartEnd, c.startEnd);
        EXPECT_EQ(record.DimsFromLibrary, c.dimsFromLibrary);
    }
}

TEST_F(FieldCodeParserTest, StringIdentifierForm) {
    for (int style : {0, 1, 2, 3}) {
        // After a # the number may be left out without a warning. In "K#1 2" the 1 is the string
        // number, and the 2 does not become a dimension.
        EXPECT_TRUE(Parse("K#", style));
        EXPECT_EQ(record.StringNumber, "");
        EXPECT_EQ(record.Warnings, "");
        EXPECT_TRUE(Parse("K#1 2", style));
        EXPECT_EQ(record.StringNumber, "1");
        EXPECT_EQ(record.Dim1, "");
    }
}

TEST_F(FieldCodeParserTest, FeatureNamesAndRotatedDigits) {
    // A feature's name serves as a code in either case, and the record takes the library's
    // spelling.
    EXPECT_TRUE(Parse("kerb1", 1));
    EXPECT_EQ(record.Name, "Kerb");
    EXPECT_EQ(record.StringNumber, "1");

    EXPECT_TRUE(Parse("HEDGE", 2));
    EXPECT_EQ(record.Name, "Hedge");
    EXPECT_EQ(record.Method, 0);
    EXPECT_EQ(record.Dim1, "");

    // The digits may also stand in front of the code. In "1K1" the last digit is taken as the
    // number, which leaves the unknown 1K: the result is false, but name and number are still
    // filled in.
    EXPECT_TRUE(Parse("12K", 1));
    EXPECT_EQ(record.Name, "Kerb");
    EXPECT_EQ(record.StringNumber, "12");
    EXPECT_FALSE(Parse("1K1", 1));
    EXPECT_EQ(record.Name, "1K");
    EXPECT_EQ(record.StringNumber, "1");
    EXPECT_FALSE(Parse("Z(1)", 1));
    EXPECT_EQ(record.Name, "Z(1");
}

TEST_F(FieldCodeParserTest, AlphaStringNumbersWithoutFeature) {
    // Under style 3 an unknown code that starts with a digit becomes the string number as a whole,
    // while P12 stays a name as a whole.
    EXPECT_FALSE(Parse("1AB", 3));
    EXPECT_EQ(record.Name, "");
    EXPECT_EQ(record.StringNumber, "1AB");
    EXPECT_FALSE(Parse("P12", 3));
    EXPECT_EQ(record.Name, "P12");
    EXPECT_EQ(record.StringNumber, "");
}

TEST_F(FieldCodeParserTest, TextMethodTakesTheRestOfTheLine) {
    // Method 19 takes everything after the code as text, so the words reach neither the dimensions
    // nor the user words, and nothing of the code remains.
    int c = Code("Kerb", "C", {{5, "19"}});
    ASSERT_GT(c, 0);
    EXPECT_TRUE(Parse("C north wall", 2));
    EXPECT_EQ(record.Text, "north wall");
    EXPECT_EQ(record.Dim1, "");
    EXPECT_EQ(record.UserAttributes, "");
    EXPECT_EQ(code, "");
}

TEST_F(FieldCodeParserTest, FieldsTheCodeDoesNotTouchKeepTheirValues) {
    SetParserSetting(lib, {2, true});
    FeatureDefinition seeded;
    seeded.ADJIO = 1.5;
    seeded.ExtraAttributes = "X:1";
    seeded.InitialAttributes = "I:2";
    seeded.Text = "t";
    record = seeded;
    code = "K1";
    EXPECT_TRUE(MyGetFeature(lib.Table(), code, record));
    EXPECT_EQ(record.ADJIO, 1.5);
    EXPECT_EQ(record.ExtraAttributes, "X:1");
    EXPECT_EQ(record.InitialAttributes, "I:2");
    EXPECT_EQ(record.Text, "t");

    ResetFeature(record); // keeps InitialAttributes, user words and the dimension source
    EXPECT_EQ(record.InitialAttributes, "I:2");
    EXPECT_EQ(record.Name, "");
    record.UserAttributes = " u";
    record.DimsFromLibrary = -1;
    // This variant clears InitialAttributes too; the user words and the dimension source outlast
    // both.
    VN5::ResetFeature(record);
    EXPECT_EQ(record.InitialAttributes, "");
    EXPECT_EQ(record.UserAttributes, " u");
    EXPECT_EQ(record.DimsFromLibrary, -1);
}

TEST_F(FieldCodeParserTest, StringNumbers) {
    struct Case {
        const char* text;
        const char* number;
        const char* rest;
    };
    // The number is cut from the text together with its # or brackets, so "K(12)" gives 12 and
    // leaves K. A # or bracket without a number is removed as well and gives an empty number.
    for (const Case& c :
         {Case{"K12", "12", "K"}, Case{"K(12)", "12", "K"}, Case{"K#12", "12", "K"}, Case{"12", "12", ""},
          Case{")", "", ""}, Case{"K(", "", "K"}, Case{"K#)", "", "K"}}) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        EXPECT_EQ(GetStringID(text, true, 0), c.number);
        EXPECT_EQ(text, c.rest);
    }
    std::string unforced = "K12"; // style 0 and 3 read no number unless forced
    EXPECT_EQ(GetStringID(unforced, false, 3), "");
    EXPECT_EQ(unforced, "K12");
}

// Codes no surveyor types still give a defined reading, in time linear in their length.
TEST_F(FieldCodeParserTest, OddCodesGiveADefinedResult) {
    std::string controls = "K\x01\x7f";
    // Where char is signed these bytes are negative, and the C character functions are not defined
    // for such values unless they are converted first. The space ends the escape, which would
    // otherwise take in the 1.
    std::string high = "K\xe9\xff 1";
    // The long runs make a reading that slows down faster than its input grows show as a slow
    // test; no time limit is checked.
    for (const std::string& text :
         {std::string(65536, 'K'), std::string(65536, '#'), std::string(4000, '('), std::string(4000, ')'),
          std::string(65536, '7'), controls, high, std::string("K") + std::string(65536, 'E')}) {
        for (int style : {0, 1, 2, 3}) {
            for (bool spaces : {true, false}) {
                EXPECT_NO_THROW(Parse(text, style, spaces)) << text.substr(0, 8);
            }
        }
    }
    // K is a code, but a long run of K is not read as one.
    EXPECT_FALSE(Parse(std::string(65536, 'K'), 2));
}

TEST_F(FieldCodeParserTest, ALibraryCellThatIsNotANumberFailsTheParse) {
    int k = lib.Table().Find("K");
    // The parser needs a number in column 2, so a word there has to stop it with an error that
    // names the row.
    lib.gridLib.SetTextMatrix(k, 2, "curve");
    try {
        Parse("K1", 2);
        // Reached when nothing is thrown; without it the test would then pass.
        ADD_FAILURE();
    } catch (const VnError& e) {
        EXPECT_EQ(e.number(), 839);
        EXPECT_NE(e.description().find("row " + std::to_string(k)), std::string::npos) << e.description();
    }
    // Both names are expected in the log: the step that read the cell and the parser around it.
    bool loggedStep = false, loggedParser = false;
    for (const auto& entry : log.entries) {
        loggedStep = loggedStep || entry.text == "GetLibraryFeatureDefinition";
        loggedParser = loggedParser || entry.text == "MyGetFeature";
    }
    EXPECT_TRUE(loggedStep);
    EXPECT_TRUE(loggedParser);
}

TEST_F(FieldCodeParserTest, TheBoundTableIsRead) {
    // The overload without a table argument reads the table bound here, so this call has to come
    // first.
    initGetFeature(lib.Table());
    SetParserSetting(lib, {1, true});
    code = "K7";
    EXPECT_TRUE(MyGetFeature(code, record));
    EXPECT_EQ(record.StringNumber, "7");
}

TEST_F(FieldCodeParserTest, SelfTestPassesAndLeavesTheProjectLibraryAlone) {
    frmLib project;
    project.CreateNewLibrary();
    project.FindSection("ROAD");
    project.MakeCurrent(0);
    project.globals.cboStrNumStyle = 1;
    project.MakeCurrent(0);
    // Copied once the project's settings are made, so a difference at the end can only come from
    // the self-test.
    vn::grid::Grid before = project.gridLib;
    messages.messages.clear();
    EXPECT_EQ(ZebTestGetFeature(), 0);
    // GoogleTest evaluates the streamed text when the check fails, and then the list has a first
    // entry.
    EXPECT_TRUE(messages.messages.empty()) << messages.messages.front().prompt;
    EXPECT_EQ(project.gridLib, before);
}

} // namespace
} // namespace vn::test
