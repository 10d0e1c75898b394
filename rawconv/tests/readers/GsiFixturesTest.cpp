// GSI files as an instrument writes them (tests/fixtures/gsi): one survey, a set-up
// and three shots, written in GSI-8 and GSI-16 with angles in DDD.MMSSs, gon, decimal
// degrees and mil and distances in metres and feet. The angles are multiples of 10 mil
// and the distances whole thousandths of 1.25 ft, so every unit holds them exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "rawconv/CNumbers.h"
#include "rawconv/RunConverter.h"
#include "rawconv/tests/readers/GsiTestWords.h"

namespace rawconv {
namespace {

std::string Fixture(const std::string& name) {
    return std::string(RAWCONV_FIXTURES) + "/gsi/" + name;
}

TEST(GsiFixtures, QplconvWritesTheExpectedJob) {
    test::ScratchFolder folder;
    const std::string job = folder.Path("out.job");
    const std::string command =
        std::string(QPLCONV_PROGRAM) + " " + Fixture("gsi8-dms-m.gsi") + " " + job + " 8";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(test::ReadBytes(job), test::ReadBytes(Fixture("gsi8-dms-m.job")));
}

// The values of the labels that carry angles (7, 8: in seconds) and distances (3, 6, 9:
// in metres), in the order of the job.
struct Measured {
    double value;
    bool angle;
};

std::vector<Measured> MeasuredValues(const std::string& job) {
    std::vector<Measured> values;
    std::size_t start = 0;
    for (std::size_t end = job.find("\r\n"); end != std::string::npos;
         start = end + 2, end = job.find("\r\n", start)) {
        const std::string line = job.substr(start, end - start);
        const int label = ParseLeadingInt(line);
        const std::string value = line.substr(line.find('=') + 1);
        if (label == 7 || label == 8) {
            const std::string decimals = (value.substr(value.find('.') + 1) + "00000").substr(0, 5);
            values.push_back({std::trunc(ParseLeadingNumber(value)) * 3600 +
                                  ParseLeadingInt(decimals.substr(0, 2)) * 60 +
                                  ParseLeadingNumber(decimals.substr(2, 2) + "." + decimals.substr(4)),
                              true});
        } else if (label == 3 || label == 6 || label == 9) {
            values.push_back({ParseLeadingNumber(value), false});
        }
    }
    return values;
}

TEST(GsiFixtures, EveryUnitGivesTheSameJobValues) {
    constexpr double kSecondsTolerance = 0.1, kMetresTolerance = 0.0001;
    for (const auto& [width, code_] : {std::pair{8, 8}, std::pair{16, 61}}) {
        const int code = code_; // a name the lambda below can capture
        const std::string prefix = "gsi" + std::to_string(width) + "-";
        test::ScratchFolder folder;
        auto convert = [&](const std::string& name) {
            const std::string job = folder.Path(name + ".job");
            EXPECT_TRUE(RunConverter(Fixture(prefix + name + ".gsi"), job, code, false));
            return MeasuredValues(test::ReadBytes(job));
        };
        const std::vector<Measured> reference = convert("dms-m");
        ASSERT_EQ(reference.size(), 13u); // height, then three shots of four values
        for (const char* name : {"gon-ft", "deg-m", "mil-ft"}) {
            SCOPED_TRACE(prefix + name);
            const std::vector<Measured> values = convert(name);
            ASSERT_EQ(values.size(), reference.size());
            for (std::size_t i = 0; i < values.size(); ++i)
                EXPECT_NEAR(values[i].value, reference[i].value,
                            reference[i].angle ? kSecondsTolerance : kMetresTolerance)
                    << i;
        }
    }
}

} // namespace
} // namespace rawconv
