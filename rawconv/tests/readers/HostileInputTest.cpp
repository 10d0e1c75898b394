// Every reader and writer of these folders finishes on hostile input: random bytes,
// separators alone, very long lines, records cut short.
#include <gtest/gtest.h>

#include <random>

#include "rawconv/tests/readers/ReaderFixtures.h"

namespace rawconv {
namespace {

// Feeds every converter named in one list each of a fixed set of awkward inputs. No result, output
// or note is checked, so the test passes once each call has returned. Two of the inputs are
// pseudo-random, drawn from an alphabet with a fixed seed; the standard fixes the sequence of
// std::mt19937, so a failing run can be repeated. The alphabet must not be empty, since its size
// is the divisor that picks each byte.
std::string RandomBytes(unsigned seed, std::size_t n, std::string_view alphabet) {
    std::mt19937 random(seed);
    std::string bytes(n, ' ');
    for (char& c : bytes) c = alphabet[random() % alphabet.size()];
    return bytes;
}

// Bytes that mean something to one reader or another, control characters included.
constexpr char kMeaningfulBytes[] = "\0\x01\x02\x03\r\n ,|=%+_*dt.0123456789ABCDEFSTNRO";

TEST(HostileInput, EveryConverterFinishes) {
    // Converters are looked up by name through RunNamed, so a new one is covered only once its
    // name is added here.
    const char* converters[] = {"WriteNumberedFieldFile",
                                "WriteCommaRecordFile",
                                "WriteMossSurvey",
                                "EncodeBinaryTml",
                                "DecodeBinaryTml",
                                "ConvertNss",
                                "ConvertStationPointRecords",
                                "ConvertCommaCoordinateList",
                                "StripDrawingTags",
                                "SplitNumericCodes",
                                "SplitCodedPairs",
                                "MoveCodesAfterPoints",
                                "CorrectSlopeDistances",
                                "ConvertFeatureListing",
                                "ConvertRefStnListing",
                                "ConvertFramedCoordinates",
                                "ConvertLineSections",
                                "ConvertStraightArcGeometry",
                                "ConvertM5Levels",
                                "ConvertCountedRecords",
                                "ConvertOffsetCommaRecords",
                                "ConvertRemarkCommaRecords",
                                "ConvertPanTerraXit",
                                "ConvertHusky",
                                "ConvertEclipse",
                                "ConvertPocketSurveyor",
                                "ConvertPointPairs",
                                "ConvertFieldBookReport",
                                "ConvertNikonAp700"};
    // The first alphabet begins with a zero byte, so its view needs an explicit length: built from
    // the pointer alone it would be empty. The - 1 leaves out the terminator that sizeof counts.
    const std::string inputs[] = {
        "",
        "\r\n\r\n",
        "%\r\n=\r\n%%=%\r\n",
        RandomBytes(1, 4000, std::string_view(kMeaningfulBytes, sizeof kMeaningfulBytes - 1)),
        RandomBytes(2, 4000, "=,|+_ \r\n05STARCTRAIGHT."),
        std::string(20000, '+') + "_+" + std::string(20000, ','),
        test::Lines({"For M5", "h", "00", "05", "03", "999", "ARC 1e300,-1e300,1e300,1,1", "ARC nan,0,1,0,0",
                     "STRAIGHT ,,,", "    CENTERLINE:", "    SURFACE LINE:", " ", "START", "REM", "080"}),
    };
    // Each converter meets all seven inputs, the empty one included, in the default mode 0.
    for (const char* name : converters) {
        for (const std::string& input : inputs) {
            SCOPED_TRACE(std::string(name) + " over " + std::to_string(input.size()) + " bytes");
            test::RunNamed(name, input);
        }
    }
}

} // namespace
} // namespace rawconv
