// The number rule of every reader of a user's file: a field is a number when
// it is wholly one number in the C form, blanks around it allowed; anything
// else is refused and the reason named. The expected values and reasons are
// written here, one row a field.
#include "rawwords/FieldNumber.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace {

TEST(FieldNumberTest, AFieldIsWhollyOneNumberOrRefusedSayingWhy) {
    struct Case {
        const char* field;
        std::optional<double> value; // none: refused
        const char* fault;           // FieldNumberFault's reason, "" when taken
    };
    const Case cases[] = {
        {"12.5", 12.5, ""},
        {"  -3\t", -3.0, ""},
        {"+4", 4.0, ""},
        {".5", 0.5, ""},
        {"-.25", -0.25, ""},
        {"1e3", 1000.0, ""},
        {"1E-3", 0.001, ""},
        {"1e15", 1e15, ""}, // the largest magnitude kept
        {"-1e15", -1e15, ""},
        {"", std::nullopt, "is empty"},
        {" \r\n", std::nullopt, "is empty"},
        {"1,5", std::nullopt, "has a decimal comma"},
        {" -25,340 ", std::nullopt, "has a decimal comma"},
        {"1,5,6", std::nullopt, "is not a number"},
        {"1.5,2", std::nullopt, "is not a number"},
        {",5", std::nullopt, "is not a number"},
        {"12.5m", std::nullopt, "is not a number"},
        {"1 2", std::nullopt, "is not a number"},
        {"5-", std::nullopt, "is not a number"},
        {"--5", std::nullopt, "is not a number"},
        {"- 5", std::nullopt, "is not a number"},
        {"0x10", std::nullopt, "is not a number"},
        {"NaN", std::nullopt, "is not a number"},
        {"nan", std::nullopt, "is not a number"},
        {"inf", std::nullopt, "is not a number"},
        {"-Infinity", std::nullopt, "is not a number"},
        {".", std::nullopt, "is not a number"},
        {"1e", std::nullopt, "is not a number"},
        {"1.0e15.5", std::nullopt, "is not a number"},
        {"1.5e15", std::nullopt, "is out of range"},
        {"-2e15", std::nullopt, "is out of range"},
        {"1e308", std::nullopt, "is out of range"},
        {"1e400", std::nullopt, "is out of range"},
        {"1e-400", std::nullopt, "is out of range"}, // underflows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.field + "\"");
        const std::optional<double> read = rawwords::ParseFieldNumber(c.field);
        EXPECT_EQ(read, c.value);
        EXPECT_EQ(rawwords::FieldNumberFault(c.field), c.fault);
    }
}

// A record's number fields: the first that may not be written is named, a
// required one empty as missing; an optional one may be empty.
TEST(FieldNumberTest, ARecordNamesItsFirstFieldThatIsNotANumber) {
    struct Case {
        const char* what;
        std::string fault;
        const char* expected;
    };
    const Case cases[] = {
        {"all sound",
         rawwords::NumberFieldsFault({{"easting", "100.5"}, {"northing", " 200 "}, {"level", "", false}}),
         ""},
        {"a required one empty", rawwords::NumberFieldsFault({{"easting", "100"}, {"northing", " "}}),
         "no northing"},
        {"the first fault of two",
         rawwords::NumberFieldsFault({{"easting", "1,5"}, {"northing", "abc"}, {"level", "2", false}}),
         "the easting \"1,5\" has a decimal comma"},
        {"an optional one that is no number",
         rawwords::NumberFieldsFault({{"easting", "1"}, {"level", "NaN", false}}),
         "the level \"NaN\" is not a number"},
        {"a shot without its distance",
         rawwords::ObservationFault(rawwords::Sighting::Shot, "10.0", "90.0", "", "1.5"),
         "no slope distance"},
        {"a shot with a comma in its distance",
         rawwords::ObservationFault(rawwords::Sighting::Shot, "10.0", "90.0", "25,340", ""),
         "the slope distance \"25,340\" has a decimal comma"},
        {"a control sighting by angle alone",
         rawwords::ObservationFault(rawwords::Sighting::Control, "10.0", "", "", ""), ""},
        {"a control sighting with a distance needs its vertical angle",
         rawwords::ObservationFault(rawwords::Sighting::Control, "10.0", "", "25.3", ""),
         "no vertical angle"},
        {"a target height that is no number",
         rawwords::ObservationFault(rawwords::Sighting::Shot, "10", "90", "25.3", "1.5m"),
         "the target height \"1.5m\" is not a number"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.fault, c.expected) << c.what;
}

// A decimal comma in comma-separated fields splits one number into a whole
// number and a field of digits: that pair is named; where a sound record holds
// text after its numbers, only a number standing there shows the split.
TEST(FieldNumberTest, ANumberSplitByADecimalCommaIsNamed) {
    struct Case {
        const char* what;
        std::vector<std::string> fields;
        int first, last;
        bool textAfter;
        const char* expected;
    };
    const char* const split =
        "the values \"25\" and \"340\" stand where one number stands (\"25,340\": a decimal "
        "comma?); numbers are read with a decimal point";
    const Case cases[] = {
        {"a sound record", {"SS", "101", "1.500", "25.340", "90.000"}, 2, 4, false, ""},
        {"the distance split", {"SS", "101", "1.500", "25", "340", "90.000"}, 2, 4, false, split},
        {"a negative whole number first",
         {"SS", "101", "-25", "340"},
         2,
         3,
         false,
         "the values \"-25\" and \"340\" stand where one number stands (\"-25,340\": a decimal comma?); "
         "numbers "
         "are read with a decimal point"},
        {"digits after a number with its point", {"SS", "101", "25.5", "340"}, 2, 3, false, ""},
        {"a code after the numbers", {"SS", "101", "1.500", "25", "340", "KB"}, 2, 4, true, ""},
        {"a number pushed on into the code's place",
         {"SS", "101", "1.500", "25", "340", "90.000"},
         2,
         4,
         true,
         split},
    };
    for (const Case& c : cases) {
        const auto field = [&c](int n) {
            return n >= 0 && std::size_t(n) < c.fields.size() ? c.fields[std::size_t(n)] : std::string();
        };
        EXPECT_EQ(rawwords::SplitNumberFault(field, c.first, c.last, c.textAfter), c.expected) << c.what;
    }
}

} // namespace
