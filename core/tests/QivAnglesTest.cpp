#include "core/QivAngles.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ErrorNumber.h"
#include "testsupport/RecordingFakes.h"

namespace {

using namespace Qivutils;

double Deg(double degrees) {
    return degrees / kDegreesPerRadian;
}
double Dms(double d, double m, double s) {
    return Deg(d + m / 60 + s / 3600);
}

TEST(QivAngles, ParseDMSSplitsEveryTypedForm) {
    const struct {
        const char* text;
        const char* sign;
        int d, m, s, f;
    } cases[] = {
        {"123.4506", "", 123, 45, 6, 0},
        {"123.45'06", "", 123, 45, 6, 0},
        {"123\xB0"
         "45'06\"",
         "", 123, 45, 6, 0},
        {"123.45'06\"5000", "", 123, 45, 6, 5000},
        {"-0.3000", "-", 0, 30, 0, 0},
        {"12.3", "", 12, 30, 0, 0},
        {"12\xB0"
         "5'3",
         "", 12, 53, 0, 0},
        {"12o30", "", 12, 30, 0, 0},
        {"45", "", 45, 0, 0, 0},
        {".3", "", 0, 30, 0, 0},
        {"12\x7F"
         "3015",
         "", 12, 30, 15, 0},
    };
    for (const auto& c : cases) {
        std::string text = c.text, sign;
        int16_t d = -1, m = -1, s = -1, f = -1;
        ASSERT_TRUE(ParseDMS(text, sign, d, m, s, f)) << c.text;
        EXPECT_EQ(sign, c.sign) << c.text;
        EXPECT_EQ(d, c.d) << c.text;
        EXPECT_EQ(m, c.m) << c.text;
        EXPECT_EQ(s, c.s) << c.text;
        EXPECT_EQ(f, c.f) << c.text;
    }
}

TEST(QivAngles, ParseDMSRefusesEmptyAndNonNumericText) {
    for (const char* bad : {"", "abc.1234", "12.ab", "99999.00", "12.30'x5", "nan.3000", "inf"}) {
        std::string text = bad, sign;
        int16_t d, m, s, f;
        EXPECT_FALSE(ParseDMS(text, sign, d, m, s, f)) << bad;
        EXPECT_EQ(DMSToRad(bad), 0.0) << bad;
    }
}

TEST(QivAngles, DMSToRad) {
    EXPECT_DOUBLE_EQ(DMSToRad("-0.3000"), Deg(-0.5));
    EXPECT_DOUBLE_EQ(DMSToRad("123.45'06\"5000"), Dms(123, 45, 6.5));
    EXPECT_DOUBLE_EQ(DMSToRad("123.4506"), DMSToRad("123\xB0"
                                                    "45'06\""));
}

TEST(QivAngles, RadToDMS) {
    const struct {
        double radians;
        bool decimals;
        int n;
        std::string text;
    } cases[] = {
        {Dms(359, 59, 59.6), false, 0, "000.00'00\""},
        {-0.5, false, 0, "-028.38'52\""},
        {Dms(10, 59, 59.99996), true, 4, "011.00'00\"0000"}, // fraction rounds to 10000 and carries
        {Dms(123, 45, 6.25), true, 2, "123.45'06\"25"},
        {Dms(123, 45, 6.25), true, 4, "123.45'06\"2500"},
        {Dms(5, 0, 0.4), true, 0, "005.00'00\"0"},
        {Deg(30), false, 0, "030.00'00\""},
        {Deg(30), true, 4, "030.00'00\"0000"},
        {0.0, false, 0, "000.00'00\""},
        {Deg(360) + Deg(1), false, 0, "001.00'00\""},
        {-Deg(361), false, 0, "-361.00'00\""}, // negative angles keep their turns
        // fmod(1e300, 2 pi) is -2.300138011664088 rad, -474437.52" (worked in double precision).
        {-1e300, false, 0, "-131.47'18\""},
        {NAN, false, 0, "000.00'00\""},
    };
    for (const auto& c : cases) EXPECT_EQ(RadToDMS(c.radians, c.decimals, c.n), c.text) << c.text;
}

TEST(QivAngles, DMSTextRoundTrips) {
    const char* texts[] = {"000.00'00\"",     "123.45'06\"",      "-028.38'52\"",   "359.59'59\"",
                           "090.00'00\"1234", "-001.02'03\"4000", "045.30'15\"9999"};
    for (const char* text : texts) {
        bool decimals = std::string(text).size() > 11 + (text[0] == '-');
        EXPECT_EQ(RadToDMS(DMSToRad(text), decimals, 4), text);
    }
    // Without marks, as the job files write them.
    EXPECT_EQ(RadToDMS(DMSToRad("123.4506")), "123.45'06\"");
    EXPECT_EQ(RadToDMS(DMSToRad("-12.0030")), "-012.00'30\"");
    // 59.9999 seconds carry into the minutes when whole seconds are written.
    EXPECT_EQ(RadToDMS(DMSToRad("012.59'59\"9999")), "013.00'00\"");
    EXPECT_EQ(RadToDMS(DMSToRad("012.59'59\"9999"), true, 2), "013.00'00\"00");
}

TEST(QivAngles, GonAndSeconds) {
    EXPECT_EQ(RadToGon(-M_PI / 2), "-100");
    EXPECT_EQ(RadToGon(kPi), "200");
    EXPECT_EQ(RadToGon(Deg(90) + kTwoPi), "100");
    EXPECT_DOUBLE_EQ(RadToSec(Dms(0, 0, 12.34), 0), 12.3);
    EXPECT_DOUBLE_EQ(RadToSec(Dms(0, 0, -12.36), 1), -12.4);
    EXPECT_DOUBLE_EQ(RadToSec(Dms(0, 1, 2.345), 2), 62.35);
}

TEST(QivAngles, AngleArithmetic) {
    EXPECT_NEAR(AngleDifference(Deg(350), Deg(10)), Deg(20), 1e-12);
    EXPECT_NEAR(AngleDifference(Deg(10), Deg(350)), Deg(-20), 1e-12);
    EXPECT_NEAR(MeanBearing(Deg(350), Deg(10)), 0.0, 1e-12);
    EXPECT_NEAR(MeanBearing(Deg(10), Deg(330)), Deg(350), 1e-12);
    EXPECT_NEAR(MeanBearing(Deg(80), Deg(100)), Deg(90), 1e-12);
    EXPECT_NEAR(NormaliseAngle(-kHalfPi), 3 * kHalfPi, 1e-12);
    EXPECT_EQ(NormaliseAngle(kTwoPi), kTwoPi);
    EXPECT_NEAR(NormaliseAngle(5 * kTwoPi + 1), 1.0, 1e-12);
    EXPECT_NEAR(NormaliseAngle(1e12), std::fmod(1e12, kTwoPi), 1e-3); // no endless loop
    EXPECT_TRUE(std::isinf(NormaliseAngle(INFINITY)));
}

TEST(QivAngles, EnteredAsDMSNormalisesTypedText) {
    const struct {
        const char* typed;
        const char* text;
    } cases[] = {
        {"45.3075", "045.31'15\""},
        {"359.5960", "000.00'00\""},
        {"45", "045.00'00\""},
        {"12.3", "012.30'00\""},
        {"123.45'06", "123.45'06\""},
        {"123.45'06\"5", "123.45'06\"5000"},
        {"10.30'15\"2500", "010.30'15\"2500"},
        {"1.2030123", "001.20'30\"1230"},
        {"400.0000", "040.00'00\""},
    };
    for (const auto& c : cases) EXPECT_EQ(VN5::enteredAsDMS(c.typed), c.text) << c.typed;
}

TEST(QivAngles, FailuresAreLoggedAndRaisedWithTheirNumbers) {
    vn::test::RecordingProgramLog log;
    EXPECT_EQ(vn::test::ErrorNumberOf([] { VN5::arccos(1.0); }), 1790);
    EXPECT_THROW(VN5::arccos(1.5), vn::VnError);
    EXPECT_EQ(vn::test::ErrorNumberOf([] { VN5::enteredAsDMS("99999999.0000"); }),
              1443); // degrees beyond 16 bits
    ASSERT_FALSE(log.entries.empty());
    EXPECT_NE(log.entries.front().text.find("arccos"), std::string::npos);
}

TEST(QivAngles, ArccosMatchesTheLibrary) {
    for (double x : {-0.999, -0.5, 0.0, 0.3, 0.999}) EXPECT_NEAR(VN5::arccos(x), std::acos(x), 1e-14) << x;
}

} // namespace

// Pieces read as numbers far beyond a whole number's range ("9E99" where the
// decimals of a second stand) are held to their fields, never cast out of range.
TEST(QivAngles, EnteredAsDmsHoldsHugePiecesToTheirFields) {
    EXPECT_EQ(VN5::enteredAsDMS("\"9E99"), "000.00'00\"9999");
    EXPECT_EQ(VN5::enteredAsDMS("1.2E'9E\"9E99"), "001.02'09\"9999");
}
