// The pick queue of the headless mode: the pick file's lines, bad lines named
// by number with the queue kept, and an empty queue answering "no pick".
#include "platform/headless/PickQueue.h"
#include "testsupport/RecordingFakes.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

namespace {

using vn::ui::Pick;
using vn::ui::PickQueue;

TEST(PickQueueTest, ParsesTwoOrThreeNumbersOnly) {
    struct Case {
        const char* line;
        bool ok;
        double x, y, z;
    };
    // The limit itself is inside the range on both sides, as 100000000 and -100000000 show;
    // refused rows carry zeros only to fill the struct.
    const Case cases[] = {
        {"10,20", true, 10, 20, 0},
        {"1.5, -2.25 ,3", true, 1.5, -2.25, 3},
        {"+512000.125,6123000", true, 512000.125, 6123000, 0},
        {"10", false, 0, 0, 0},
        {"10,20,30,40", false, 0, 0, 0},
        {"10,,30", false, 0, 0, 0},
        {"x,20", false, 0, 0, 0},
        {"10,nan", false, 0, 0, 0},
        {"10,20 m", false, 0, 0, 0},
        {"", false, 0, 0, 0},
        // Values that are not wholly numbers, and coordinates beyond what the
        // program holds (1e8 m), are no picks.
        {"5010x,20", false, 0, 0, 0},
        {"10,inf", false, 0, 0, 0},
        {"1e15,20", false, 0, 0, 0},
        {"1e308,8056,43", false, 0, 0, 0},
        {"10,20,1e12", false, 0, 0, 0},
        {"100000000,-100000000", true, 1e8, -1e8, 0},
        {"999000000,8015", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // A fresh pick for each row, so no value from an earlier line can make a later one pass.
        Pick p;
        ASSERT_EQ(vn::ui::ParsePick(c.line, p), c.ok) << c.line;
        if (!c.ok) continue;
        // Exact comparison works here because the fractions used, such as 0.125 and 2.25, have
        // exact binary values.
        EXPECT_EQ(p.x, c.x) << c.line;
        EXPECT_EQ(p.y, c.y) << c.line;
        EXPECT_EQ(p.z, c.z) << c.line;
    }
}

TEST(PickQueueTest, LoadsAFileAndRefusesABadLineByNumberKeepingTheQueue) {
    vn::test::TempFolder folder;
    const std::string good = folder / "good.txt", bad = folder / "bad.txt";
    // Two picks from three lines: the blank one in the middle must be skipped, with CR LF line
    // ends.
    vn::test::WriteFile(good, "1,2\r\n\r\n3,4,5\r\n");
    // The first line is good and the second has no comma, so it counts as a single field; the load
    // must fail after one pick was already parsed.
    vn::test::WriteFile(bad, "1,2\n3;4\n");
    // A local queue, so the program's shared one from Instance is not touched.
    PickQueue queue;
    std::string error;
    ASSERT_TRUE(queue.Load(good, error)) << error;
    EXPECT_EQ(queue.Remaining(), 2u);
    EXPECT_FALSE(queue.Load(bad, error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    EXPECT_NE(error.find(bad), std::string::npos) << error;
    // Still the two picks of the good file, not the one good line of the bad file.
    EXPECT_EQ(queue.Remaining(), 2u);
    EXPECT_FALSE(queue.Load(folder / "missing.txt", error));
    const std::string far = folder / "far.txt";
    // Again a good line before the bad one, this time with a value out of range, to check the
    // whole message including the ": " joint.
    vn::test::WriteFile(far, "1,2\n1e308,8056,43\n");
    EXPECT_FALSE(queue.Load(far, error));
    EXPECT_EQ(error, "The picks file " + far +
                         " line 2: the easting \"1e308\" is out of range (coordinates reach 100000000 m): "
                         "1e308,8056,43");
    EXPECT_EQ(queue.Remaining(), 2u);

    // In place before the first Take, so the log holds exactly the three entries counted below.
    vn::test::RecordingProgramLog log;
    Pick p;
    ASSERT_TRUE(queue.Take("Start", p));
    ASSERT_TRUE(queue.Take("End", p));
    // The second pick taken is 3,4,5, which shows the file's order is kept.
    EXPECT_EQ(p.z, 5.0);
    EXPECT_FALSE(queue.Take("More", p));
    ASSERT_EQ(log.entries.size(), 3u);
    EXPECT_NE(log.entries[2].text.find("More"), std::string::npos);
    EXPECT_NE(log.entries[2].text.find("cancelled"), std::string::npos);
}

} // namespace
