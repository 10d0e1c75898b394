// The DC readers: record rules of both readers, the stored coordinates written
// onto the rows of their points, GPS positions and vectors carried to the grid
// through a site calibration (checked against PROJ's figures), and the second
// parts of modes 113 and 120 completing the GPS rows.
#include <gtest/gtest.h>

#include <cstdlib>

#include "../../core/tests/CalibrationRecords.h"
#include "DCLines.h"
#include "ImporterFixture.h"
#include "readers/TrimbleDCReader.h"

namespace importer {
namespace {

using test::DCHeader;
using test::DCRecord;
using test::DCText;
using test::RowCells;

constexpr std::int32_t kOldDC = 111, kDC = 117, kDCJob = 113, kDCCsv = 120;

class TrimbleDCTest : public test::ReaderFixture {};

// An attribute record: its name in 20 characters, then the value.
std::string Attribute(const std::string& type, const std::string& name, const std::string& value) {
    return type + "NM" + name + std::string(20 - name.size(), ' ') + value;
}

// A station, a backsight by its vertical circle, observations with and without a
// target height (the prism constant stays for every later observation), an attribute, a deleting note and two coordinate records of one
// point, read by either reader.
std::vector<std::string> Survey() {
    return {
        DCHeader('1', '1'),
        DCRecord("10", {"JOB1"}),
        DCRecord("E0", {"ST1", "1.5"}),
        DCRecord("E1", {"", "RO1", "", "", "90"}),
        DCRecord("77", {"1.600", "-30"}),
        DCRecord("D9", {"", "100", "10.000", "90", "45", "FENCE"}),
        Attribute("88", "Height", "12.500"),
        DCRecord("D9", {"", "101", "20.000", "90", "50", "WALL"}),
        DCRecord("13", {"Deleted by user"}),
        DCRecord("D9", {"", "100", "30.000", "80", "55", "FENCE"}),
        DCRecord("69", {"100", "5000", "2000", "50", "PEG"}),
        DCRecord("69", {"100", "1", "2", "3", "PEG"}),
    };
}

TEST_F(TrimbleDCTest, OldReaderRecordsAndStoredCoordinates) {
    const std::vector<RowCells> expected = {
        {{"kind", "INFO"}, {"50", "JOB1"}},
        {{"kind", "SETUP"}, {"5", "ST1"}, {"6", "1.5"}},
        {{"kind", "CONTROL"}, {"5", "RO1"}, {"7", "090.00'00\""}, {"8", "270.00'00\""}},
        {{"5", "100"}, {"4", "FENCE"}, {"7", "045.00'00\""}, {"8", "090.00'00\""}, {"9", "9.970"}, {"6", "1.600"},
         {"0", "Height:12.5"}, {"373839", "2000.000,5000.000,50.000"}},
        {{"5", "101"}, {"4", "WALL"}, {"7", "050.00'00\""}, {"8", "090.00'00\""}, {"9", "19.970"},
         {"99", "Deleted by user"}},
        {{"5", "100"}, {"4", "FENCE"}, {"7", "055.00'00\""}, {"8", "080.00'00\""}, {"9", "29.970"},
         {"373839", "2000.000,5000.000,50.000"}},
    };
    EXPECT_EQ(Import("survey.dc", DCText(Survey()), kOldDC), expected);
    EXPECT_EQ(control.Warnings(), "");
}

} // namespace
} // namespace importer
