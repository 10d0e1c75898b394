// The automatic total station: the measurement messages decoded from bytes in any
// pieces, and the recorder turning positions into raw rows and a polyline.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <numbers>

#include "AtsMessagesTest.h"
#include "compute/AtsMessages.h"
#include "compute/frmATS.h"
#include "core/QivAngles.h"
#include "testsupport/TempAppFolder.h"

namespace vn::compute {
namespace {

using test::AtsMessage;

// The digits pack two to a byte, 30 digits into 15 bytes, so fields do not start on byte edges:
// the third byte, 51, holds the last status digit and the first digit of ha. The three values
// stand for 1.234567 and 1.570796 radians and 12.345 m.
const std::string kMessage = AtsMessage("12345", "1234567", "1570796", "0012345");

TEST(AtsReceiveBuffer, MessagesInAnyPiecesAndBadOnesDropped) {
    struct Case {
        const char* name;
        std::vector<std::string> reads;
        int decoded;
        int dropped;
        std::string left; // the buffer after the last read
    } const cases[] = {
        {"whole", {kMessage}, 1, 0, ""},
        {"split over two reads", {kMessage.substr(0, 6), kMessage.substr(6)}, 1, 0, ""},
        {"split after the spare byte", {kMessage.substr(0, 14), kMessage.substr(14)}, 1, 0, ""},
        {"two in one read, a third begun", {kMessage + kMessage + kMessage.substr(0, 3)}, 2, 0, "123451"},
        {"too short: the buffer goes", {test::AtsBytes("1234512345670004") + kMessage}, 0, 1, ""},
        {"corrupt digit dropped, the next kept",
         {AtsMessage("12345", "12A4567", "1570796", "0012345") + kMessage},
         1,
         1,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One buffer serves all reads of a case, since bytes left by one read must join the next.
        // In the fourth case three bytes stay behind, and Text gives them as the six digits
        // 123451.
        AtsReceiveBuffer buffer;
        std::vector<std::string> dropped;
        int decoded = 0;
        for (const std::string& read : c.reads) {
            for (const AtsMeasurement& m : buffer.Receive(read, dropped)) {
                ++decoded;
                EXPECT_EQ(m.status, "12345");
                EXPECT_DOUBLE_EQ(m.ha, 1.234567);
                EXPECT_DOUBLE_EQ(m.va, 1.570796);
                EXPECT_DOUBLE_EQ(m.sd, 12.345);
            }
        }
        // The checks inside the loop do not run when nothing is decoded, so these counts are what
        // catch a lost message. In the too-short case the complete message behind the short one
        // goes too, hence 0 decoded and 1 dropped; the corrupt one has its full 15 bytes, and the
        // message after it is still found.
        EXPECT_EQ(decoded, c.decoded);
        EXPECT_EQ(static_cast<int>(dropped.size()), c.dropped);
        EXPECT_EQ(buffer.Text(), c.left);
    }
}

// A recorder over a recording host: raw rows as maps, polylines as vertex lists.
class AtsRecorderTest : public ::testing::Test {
protected:
    AtsRecorderTest() {
        AtsRecorderHost host;
        host.newRawRow = [this] {
            rows.emplace_back();
            // Row numbers count from 1: the size after the append is the new row's number, and
            // setRawCell takes 1 off again. A row number never handed out makes at() throw.
            return static_cast<int>(rows.size());
        };
        host.setRawCell = [this](int row, const std::string& key, const std::string& text) {
            rows.at(row - 1)[key] = text;
        };
        host.createPolyline = [this](const Qivutils::pt3d& p) {
            polylines.push_back({p});
            return "H" + std::to_string(polylines.size());
        };
        host.appendVertex = [this](const std::string& handle, const Qivutils::pt3d& p) {
            // Handles run H1, H2 and so on; dropping the letter and taking off 1 gives the index,
            // so H2 reaches polylines[1].
            polylines.at(std::stoul(handle.substr(1)) - 1).push_back(p);
        };
        host.saveProject = [this](const std::string& path) {
            saved.push_back(path);
            return true;
        };
        host.close = [this] { ++closes; };
        files.triggerFolder = folder.root() + "/DM-cal";
        files.workFolder = folder.root() + "/work";
        files.dataRoot = folder.root();
        std::filesystem::create_directories(files.triggerFolder);
        std::filesystem::create_directories(files.workFolder);
        ats = std::make_unique<frmATS>(host, files);
        ats->Form_Load();
    }

    vn::test::TempAppFolder folder;
    AtsFiles files;
    std::vector<std::map<std::string, std::string>> rows;
    std::vector<std::vector<Qivutils::pt3d>> polylines;
    std::vector<std::string> saved;
    int closes = 0;
    // Declared last so that it is destroyed first: the host's callbacks write to the members
    // above.
    std::unique_ptr<frmATS> ats;
};

TEST_F(AtsRecorderTest, StationaryPositionsNewStringsAndPolarReduction) {
    ats->NewATSdata(false, 100, 200, 10); // not recording: only the spinner moves
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(ats->caption, "Waiting |");
    ats->btnStartStop_Click();
    ats->NewATSdata(false, 100, 200, 10);
    ats->NewATSdata(false, 100.01, 200.01, 10); // 0.014 m in plan: stationary
    EXPECT_EQ(ats->caption.substr(0, 10), "Stationary");
    ats->NewATSdata(false, 101, 200, 10);
    ats->brnNew_Click();
    // The station must be set before the polar reading, which is reduced from it: 25 m at 90
    // degrees gives 1000 + 25 = 1025 east, and a zenith angle of 90 degrees leaves the height at
    // 50.
    ats->instrumentStation = {1000, 2000, 50};
    ats->NewATSdata(true, std::numbers::pi / 2, std::numbers::pi / 2, 25); // due east, level
    // Five readings give three rows: the one before the start and the stationary one leave none.
    // The assertion ends the test on a wrong count, as the indexing below needs all three.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]["4"], "RAIL+");
    EXPECT_EQ(rows[1]["4"], "RAIL");
    EXPECT_EQ(rows[2]["4"], "RAIL+");
    EXPECT_EQ(rows[1]["5"], "2");
    EXPECT_EQ(rows[1]["373839"], "101.000,200.000,10.000");
    // The row came from coordinates, so it has no angle cell. count is used because operator[]
    // would insert the key.
    EXPECT_EQ(rows[1].count("7"), 0u);
    EXPECT_EQ(rows[2]["373839"], "1025.000,2000.000,50.000");
    EXPECT_EQ(rows[2]["7"], Qivutils::RadToDMS(std::numbers::pi / 2));
    EXPECT_EQ(rows[2]["9"], "25.000");
    EXPECT_EQ(rows[2]["99"].substr(0, 4), "TS:\"");
    ASSERT_EQ(polylines.size(), 2u);
    EXPECT_EQ(polylines[0].size(), 2u);
    EXPECT_EQ(polylines[1].size(), 1u);
}

TEST_F(AtsRecorderTest, TriggerFilesStartAndStopTheRun) {
    const std::string result = folder.write("outside/result.dat", "calibration");
    folder.write("DM-cal/Start.txt", "go");
    ats->Timer1_Timer();
    EXPECT_TRUE(ats->Recording());
    ats->NewATSdata(false, 5, 5, 5);
    // 3D-Name.txt names a result file that is missing: the stop fails with "ALERT".
    folder.write("DM-cal/3D-Name.txt", folder.root() + "/outside/missing.dat\r\n");
    ats->Timer1_Timer();
    EXPECT_FALSE(ats->Recording());
    EXPECT_EQ(ats->caption.substr(0, 5), "ALERT");
    EXPECT_EQ(closes, 0);
    // Start.txt still counts: the next tick records again; a result file stops it for good.
    ats->Timer1_Timer();
    EXPECT_TRUE(ats->Recording());
    // The name ends in a line break, which has to come off before the path can be opened.
    folder.write("DM-cal/3D-Name.txt", result + "\r\n");
    ats->Timer1_Timer();
    EXPECT_EQ(closes, 1);
    // Comparing the whole list also shows that the failed stop saved nothing.
    EXPECT_EQ(saved, std::vector<std::string>{folder.root() + "/ATSrun.VN5"});
    EXPECT_EQ(vn::test::TempAppFolder::read(files.workFolder + "/test.dat"), "calibration");
    EXPECT_EQ(rows.size(), 1u);
}

} // namespace
} // namespace vn::compute
