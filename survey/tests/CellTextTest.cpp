// The quick cell-text readers and writers agree with the general routines on
// plain texts, odd texts and generated values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "CellText.h"
#include "QivAngles.h"
#include "VbNumber.h"

namespace vn::test {
namespace {

TEST(CellTextTest, NumbersAndAnglesReadAsTheGeneralRoutines) {
    const std::string texts[] = {"",
                                 "0",
                                 "1.500",
                                 "-1.5",
                                 "+2.25",
                                 "12.5m",
                                 ".5",
                                 "5.",
                                 "-.5",
                                 "-",
                                 "+",
                                 ".",
                                 "1.2.3",
                                 " 12",
                                 "12 ",
                                 "1 234",
                                 "1e3",
                                 "1E-2",
                                 "2D2",
                                 "&HFFFF",
                                 "&O17",
                                 "abc",
                                 "12\r",
                                 "89.5512",
                                 "359.5959",
                                 "12.3",
                                 "12.",
                                 "0.0000001",
                                 "12345",
                                 "12345.5",
                                 "-0",
                                 "-0.0000",
                                 "90.0000",
                                 "123°45'06\"",
                                 "12o30",
                                 "1.2'3",
                                 "99999999999999999999999",
                                 std::string(400, '9')};
    for (const std::string& text : texts) {
        SCOPED_TRACE("\"" + text + "\"");
        EXPECT_EQ(celltext::Val(text), vb::Val(text));
        double general = Qivutils::DMSToRad(text);
        double quick = celltext::DMSToRad(text);
        EXPECT_TRUE(quick == general || (std::isnan(quick) && std::isnan(general)))
            << quick << " " << general;
    }
}

TEST(CellTextTest, ThreeDecimalsAsTheGeneralRoutine) {
    const double values[] = {0.0,
                             -0.0,
                             0.0005,
                             -0.0005,
                             0.0004999,
                             1.0005,
                             2.0005,
                             -2.0005,
                             999.9995,
                             -999.9995,
                             9.9999,
                             1e20,
                             1.5e21,
                             -1e-21,
                             1e-25,
                             123456789012.3456,
                             0.1 + 0.2,
                             1010.0,
                             -0.00049,
                             4.5e-4,
                             std::numeric_limits<double>::infinity(),
                             std::nan("")};
    for (double value : values) {
        std::string quick;
        celltext::AppendFixed3(quick, value);
        EXPECT_EQ(quick, vb::FormatFixed(value, 3)) << value;
    }
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> plain(-1e7, 1e7);
    std::uniform_int_distribution<int> thousandths(-10000000, 10000000);
    for (int i = 0; i < 20000; ++i) {
        // Random values, and values on and beside a half of the last decimal.
        double half = thousandths(random) / 1000.0 + 0.0005;
        for (double value :
             {plain(random), half, std::nextafter(half, 0.0), std::ldexp(plain(random), -40)}) {
            std::string quick;
            celltext::AppendFixed3(quick, value);
            ASSERT_EQ(quick, vb::FormatFixed(value, 3)) << value;
        }
    }
    std::string text = "old";
    celltext::Pt3DToCSV({1010, -2000.0004, 50.0005}, text);
    EXPECT_EQ(text, Qivutils::Pt3DToCSV({1010, -2000.0004, 50.0005}));
}

TEST(CellTextTest, GeneratedAnglesReadAsTheGeneralRoutine) {
    std::mt19937 random(3);
    for (int i = 0; i < 20000; ++i) {
        std::string text = (random() % 4 == 0 ? "-" : "") + std::to_string(random() % 400);
        if (random() % 5) text += "." + std::to_string(random() % 100000000).substr(0, 1 + random() % 9);
        ASSERT_EQ(celltext::DMSToRad(text), Qivutils::DMSToRad(text)) << text;
        ASSERT_EQ(celltext::Val(text), vb::Val(text)) << text;
    }
}

} // namespace
} // namespace vn::test
