// Val, NumberText, FormatFixed, RoundHalfAway and DMSToRad read and write the plain
// forms directly; they must give the general routines' results to the last bit, on
// odd texts and values and on large generated sets.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/QivAngles.h"
#include "core/QivPoints.h"
#include "core/VbNumber.h"

namespace {

// Compares the bit patterns because == would take 0.0 and -0.0 as equal and a NaN as different
// from itself.
bool SameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Each text is read both as a number and as an angle.
void ExpectReadAsGeneral(const std::string& text) {
    // The general reader is the reference: a last digit rounded another way fails here, even where
    // both numbers print alike.
    EXPECT_TRUE(SameBits(vb::Val(text), vb::detail::GeneralVal(text)))
        << "\"" << text << "\": " << vb::Val(text) << " " << vb::detail::GeneralVal(text);
    // The same text goes to the angle reader whether or not it looks like an angle, so plain
    // numbers and stray letters test its way out of the plain form too.
    EXPECT_TRUE(SameBits(Qivutils::DMSToRad(text), Qivutils::detail::GeneralDMSToRad(text)))
        << "\"" << text << "\": " << Qivutils::DMSToRad(text) << " "
        << Qivutils::detail::GeneralDMSToRad(text);
}

// Each value is written as number text, with fixed decimals and rounded as seconds.
void ExpectWrittenAsGeneral(double value) {
    EXPECT_EQ(vb::NumberText(value), vb::detail::GeneralNumberText(value)) << value;
    // Three decimals is the form of the coordinates written below; the others put the rounding at
    // other places of the same value.
    for (int decimals : {0, 1, 3, 4}) {
        EXPECT_EQ(vb::FormatFixed(value, decimals), vb::detail::GeneralFormatFixed(value, decimals))
            << value << " to " << decimals;
        double rounded = vb::RoundHalfAway(value, decimals);
        double general = vb::detail::GeneralRoundHalfAway(value, decimals);
        // Two NaNs pass whatever their bits, since rounding need not keep a NaN's sign or payload;
        // any other result must agree exactly, the sign of zero included.
        EXPECT_TRUE(SameBits(rounded, general) || (std::isnan(rounded) && std::isnan(general)))
            << value << " to " << decimals << ": " << rounded << " " << general;
    }
}

TEST(PlainForms, OddTextsReadAsTheGeneralReaders) {
    // Many texts sit at a limit of double: 9007199254740993 is 2^53 + 1, which a double cannot
    // hold, 1e400 and the 400 nines are too large, and the text with 400 zeros after its point is
    // too small. Others break off or go on after the number, as 1.5E- and 12.5m do, where the
    // readers must agree on how much of the text counts.
    const std::string texts[] = {
        "", "0", "-0", "0.0", "-0.0000", "1.500", "-1.5", "+2.25", "+3", "00012.50", "12.5m", "12abc", ".5",
        "5.", "-.5", "-", "+", ".", "+-5", "1.2.3", " 12", "12 ", " 5", "1 234", "- 5", "1E 5", "1E5 3",
        "12\r", "1e3", "7e3", "1E-2", "2D2", "1.5D3", "1.5E", "1.5E-", "1.5E-05", "-2.25E+20", "1E23", "1E22",
        "1e-22", "1e400", "1E-400", "1e-320", "4.9406564584124654e-324", "2.2250738585072011e-308", "&HFFFF",
        "&H10", "&O17", "-&H5", "abc", "0.000123", "0.0000001", "123456789012345", "1234567890123456",
        "0.1234567890123456", "9007199254740993", "0.1000000000000000055511151231257827",
        "99999999999999999999999", std::string(400, '9'), "0." + std::string(400, '0') + "1",
        // Angles as grids hold them, and the odd ones.
        "89.5512", "359.5959", "12.3", "12.", "12", "12345", "12345.5", "90.0000", "090.00'00\"",
        "-000.30'00\"", "359.59'59\"9", "123.45'06\"52", "12345.00'00\"", "-12.30", "45.5'", "045.00'60\"",
        "45.30''", "45.30\"\"", "4'5.30",
        "123\xb0"
        "45'06\"",
        "123°45'06\"", "12o30", "1o30'", "1.2'3", "12.345678901", "-.", "--5"};
    for (const std::string& text : texts) ExpectReadAsGeneral(text);
}

TEST(PlainForms, OddValuesWrittenAsTheGeneralWriters) {
    // Chosen around halves and changes of length: 0.0005 lies at half of the third decimal and
    // 0.0004999 just below it, while 999.9995 can carry into a fourth digit before the point. Both
    // zeros, the smallest and largest doubles, the infinities and NaN are here as well.
    const double values[] = {0.0,
                             -0.0,
                             1,
                             -1,
                             0.5,
                             0.05,
                             -0.05,
                             0.25,
                             0.15,
                             -0.35,
                             0.0005,
                             -0.0005,
                             0.0004999,
                             0.00049999999,
                             -0.00049,
                             4.5e-4,
                             1.0005,
                             2.0005,
                             -2.0005,
                             2.675,
                             999.9995,
                             -999.9995,
                             9.9999,
                             1010.0,
                             12345.67,
                             100.0 / 3,
                             0.1 + 0.2,
                             1e14,
                             1e15,
                             999999999999999.0,
                             1e-4,
                             9.99999999999999e-5,
                             1e-5,
                             1.0000000000000005,
                             123456789012.3456,
                             123456789012345678.0,
                             1e20,
                             1.5e21,
                             -1e-21,
                             1e-25,
                             -7.25e-12,
                             1e300,
                             2.5e-308,
                             4.9e-324,
                             1.7976931348623157e308,
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::nan("")};
    for (double value : values) ExpectWrittenAsGeneral(value);
    // Each coordinate is rounded to three decimals and keeps its closing zeros: 50.0005 goes up to
    // 50.001 and -2000.0004 becomes -2000.000.
    EXPECT_EQ(Qivutils::Pt3DToCSV({1010, -2000.0004, 50.0005}), "1010.000,-2000.000,50.001");
}

TEST(PlainForms, GeneratedTextsAndValuesAsTheGeneralRoutines) {
    // The fixed seed gives the generator the same sequence in each run, so a failure can be
    // repeated.
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::uniform_int_distribution<int> thousandths(-10000000, 10000000);
    for (int i = 0; i < 20000; ++i) {
        // The power of ten goes from -20 to 19 and round again every 40 turns, so that small and
        // large sizes come equally often.
        double x = unit(random) * std::pow(10.0, i % 40 - 20);
        // With 1234 drawn this is 1.234 + 0.0005 = 1.2345, a tie at three decimals as nearly as a
        // double can hold it.
        double half = thousandths(random) / 1000.0 + 0.0005; // on and beside a half of the third decimal
        // Beside x itself: x as its number text reads back, the tie and its neighbour towards
        // zero, x at four decimals with every third one moved to a tie of the fourth, and x scaled
        // down by 2^1000, where the smallest fall below the normal range. The general routines
        // make the text, so the input does not depend on the code being tested.
        for (double value :
             {x, vb::detail::GeneralVal(vb::detail::GeneralNumberText(x)), half, std::nextafter(half, 0.0),
              std::round(x * 1e4) / 1e4 + (i % 3 ? 0 : 0.00005), std::ldexp(x, -1000)})
            ExpectWrittenAsGeneral(value);
        ExpectReadAsGeneral(vb::detail::GeneralNumberText(x));
        // x reaches 10^19, so the scaled values run to about 25 digits before the point, far more
        // than a double holds exactly.
        ExpectReadAsGeneral(vb::detail::GeneralFormatFixed(x * 1e6, 3));
        ExpectReadAsGeneral(Qivutils::RadToDMS(x, i % 2 == 0, i % 5));
        std::string angle = (random() % 4 == 0 ? "-" : "") + std::to_string(random() % 400);
        // Four angles in five get a fraction of one to eight digits, as in 275.8412. The digits
        // are free, so minutes and seconds above 59 occur as well.
        if (random() % 5) angle += "." + std::to_string(random() % 100000000).substr(0, 1 + random() % 9);
        ExpectReadAsGeneral(angle);
        // Stops after the first turn that fails, as one fault could otherwise fill the output with
        // thousands of messages.
        if (HasFailure()) return;
    }
}

} // namespace
