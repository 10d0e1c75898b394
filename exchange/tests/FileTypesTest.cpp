// The file-type mode table: defaults per direction (on import, the extensions
// the readers declare), user rows that override them for their whole extension,
// and the import dialog's filter list.
#include "exchange/FileTypes.h"

#include <gtest/gtest.h>

namespace {

using rawwords::FileKind;

// Readers as the libraries declare them, in their order: importer modes first.
const std::vector<FileKind> kReaders{
    {100, "Geodimeter Job", {"job"}, true},
    {101, "XYZ / CSV Coordinates", {"xyz", "csv"}, false},
    {103, "Coordinates Without Point Names", {}, false},
    {114, "Leica IDX", {"idx"}, true},
    {117, "Trimble DC", {"dc"}, false},
    {120, "Trimble DC with CSV Part", {"dccsv"}, false},
    {4, "SDR", {"sdr"}, true},
    {8, "Leica GSI-8", {"gsi8"}, true},
    {61, "Leica GSI-16", {"gsi", "gsi16"}, true},
};

struct LookUpCase {
    const char* name;
    const char* fileTypes;
    const char* extension;
    int direction;
    const char* expected;
};

TEST(FileTypes, LookUpByExtensionDirectionAndUserRows) {
    const LookUpCase cases[] = {
        {"job in any case on import", "", "JoB", VN5::kImportDirection, "100"},
        {"xyz on import", "", "xyz", VN5::kImportDirection, "101"},
        {"xyz on export", "", "XYZ", VN5::kExportDirection, "-103"},
        {"no default", "", "raw", VN5::kImportDirection, "0"},
        // Raw formats import on a fresh installation: GSI through the converter.
        {"gsi on import", "", "GSI", VN5::kImportDirection, "61"},
        {"gsi8 on import", "", "gsi8", VN5::kImportDirection, "8"},
        {"sdr on import", "", "sdr", VN5::kImportDirection, "4"},
        {"idx on import", "", "idx", VN5::kImportDirection, "114"},
        {"gsi has no export default", "", "gsi", VN5::kExportDirection, "0"},
        {"a direction other than 0 and 1", "job\t5\tJob", "job", 2, "0"},
        {"a user row overrides the default", "job\t5\tMy Jobs", "job", VN5::kImportDirection, "5"},
        {"a row with an empty mode", "raw\t\tRaw", "raw", VN5::kImportDirection, ""},
        {"a script in mixed case comes back lower case", "csv\tMy_Convert.PHP\tCSV", "CSV",
         VN5::kImportDirection, "my_convert.php"},
        {"a dccsv row leaves dc at its default", "dccsv\t22\tDC CSV", "dc", VN5::kImportDirection, "117"},
        {"the first matching row wins", "gsi\t61\tGSI-16|gsi\t8\tGSI-8", "gsi", VN5::kImportDirection, "61"},
        {"a later row is found too", "raw\t5\tRaw|gsi\t8\tGSI-8", "GSI", VN5::kImportDirection, "8"},
    };
    for (const LookUpCase& c : cases)
        EXPECT_EQ(VN5::LookUpMode(c.fileTypes, c.extension, c.direction, kReaders), c.expected) << c.name;
    // Without declared readers nothing has an import default; export keeps its own.
    EXPECT_EQ(VN5::LookUpMode("", "job", VN5::kImportDirection, {}), "0");
    EXPECT_EQ(VN5::LookUpMode("", "pts", VN5::kExportDirection, {}), "-101");
}

TEST(FileTypes, AnswersReadAsScriptsOrNumbers) {
    EXPECT_EQ(VN5::ReadFileMode("convert.PHP").script, "convert.PHP");
    EXPECT_TRUE(VN5::ReadFileMode("61").IsRawFormatCode());
    EXPECT_FALSE(VN5::ReadFileMode("100").IsRawFormatCode());
    EXPECT_EQ(VN5::ReadFileMode("").mode, 0);
    EXPECT_EQ(VN5::ReadFileMode("abc").mode, 0);
    EXPECT_EQ(VN5::ReadFileMode("117 dc").mode, 117);
}

// The chooser lists every format read by name and extension: the user's rows
// first, then the readers as they name themselves (one without extensions is
// not offered), each extension once, with every readable file at once in front
// and "All Files" last.
TEST(FileTypes, ImportFilterNamesEveryFormatReadWithItsExtensions) {
    const std::string plain = VN5::ImportFilter("", kReaders);
    EXPECT_EQ(plain.substr(0, plain.find('|')),
              "Survey Data Files (*.job;*.xyz;*.csv;*.idx;*.dc;*.dccsv;*.sdr;*.gsi8;*.gsi;*.gsi16)");
    for (const char* pair : {"|Geodimeter Job (*.job)|*.job|",
                             "|XYZ / CSV Coordinates (*.xyz;*.csv)|*.xyz;*.csv|", "|Trimble DC (*.dc)|*.dc|",
                             "|Leica GSI-16 (*.gsi;*.gsi16)|*.gsi;*.gsi16|", "|Leica GSI-8 (*.gsi8)|*.gsi8|"})
        EXPECT_NE(plain.find(pair), std::string::npos) << pair << " in " << plain;
    EXPECT_EQ(plain.find("Without Point Names"), std::string::npos) << "a reader without extensions";
    EXPECT_TRUE(plain.ends_with("|All Files (*.*)|*.*"));

    // A user row names its extension; an empty row ends the walk.
    const std::string rows = VN5::ImportFilter("GSI\t61\tMy GSI|dccsv\t120\t||job\t5\tNever", kReaders);
    EXPECT_NE(rows.find(")|*.gsi;*.dccsv;*.job;"), std::string::npos) << rows;
    EXPECT_NE(rows.find("|My GSI (*.gsi)|*.gsi|DCCSV Files (*.dccsv)|*.dccsv|Geodimeter Job (*.job)|"),
              std::string::npos)
        << rows;
    EXPECT_NE(rows.find("|Leica GSI-16 (*.gsi16)|*.gsi16|"), std::string::npos) << rows;
    EXPECT_EQ(rows.find("Never"), std::string::npos);
}

} // namespace
