// The job normaliser and the two folds.
#include <gtest/gtest.h>

#include "rawconv/JobLines.h"
#include "rawconv/readers/JobNormaliser.h"
#include "rawconv/tests/RawconvFixtures.h"

namespace rawconv {
namespace {

using test::Lines;
using test::RunOver;

// Checks how job text of label=value lines is normalised and how codes and remarks are folded into
// each record. Tables of cases run through NormaliseJob, FoldJobCodes and FoldJobRemarks, and the
// whole output is compared, so the order of lines counts as much as their content. Only the
// normaliser's test passes the case's mode on; the fold cases carry 0 as a filler. The pair
// splitter is also driven directly, to show that it comes to an end.
struct JobCase {
    const char* what;
    int mode;
    std::string input;
    std::string expected;
};

TEST(NormaliseJob, SplitsPairsAndConvertsAnglesByMode) {
    // In mode 1, 100.5 gon is 90.45 degrees, or 90°27', written 090.2700. In mode 2, 12.99999
    // degrees leaves 3599.964 seconds over 12, which round up and carry to 013.0000. Mode 0 only
    // splits: a value ends at the last blank before the next '=', and with no blank between two
    // '=' signs it takes the rest of the line. The literal holding \x1f is broken in two because a
    // B straight after it would be read as a further hex digit.
    const JobCase cases[] = {
        {"three pairs", 0, Lines({"5=12 4=TREE 7=12.3456"}), Lines({"5=12", "4=TREE", "7=12.3456"})},
        {"value cut at the last blank", 0, Lines({"99=OAK TREE 5=7"}), Lines({"99=OAK TREE", "5=7"})},
        {"value holding '=' runs to the end", 0, Lines({"99=A=B", "5=1"}), Lines({"99=A=B", "5=1"})},
        {"'=' value after a pair", 0, Lines({"5=1 99=A=B C"}), Lines({"5=1", "99=A=B C"})},
        {"repeated pairs all kept", 0, Lines({"4=A 4=A 7=1"}), Lines({"4=A", "4=A", "7=1"})},
        {"empty values dropped", 0, Lines({"4=", "5= 4=TREE", "6=   "}), Lines({"4=TREE"})},
        {"character 31 and trailing blanks", 0,
         Lines({"99=A\x1f"
                "B \t"}),
         Lines({"99=A B"})},
        {"trailing character 31 goes", 0, Lines({"99=A\x1f\x1f", "4=\x1f"}), Lines({"99=A"})},
        {"a pair of an empty label after a pair", 0, Lines({"5=1 =X 4=A B"}), Lines({"5=1", "=X", "4=A B"})},
        {"label kept as it stood", 0, Lines({"05=1", " 7=1.0"}), Lines({"05=1", " 7=1.0"})},
        {"line without '='", 0, Lines({"JOB START"}), Lines({"=JOB START"})},
        {"gon", 1, Lines({"7=100", "8=100.5", "9=100"}), Lines({"7=090.0000", "8=090.2700", "9=100"})},
        {"decimal degrees", 2, Lines({"8=90.5", "21=12.99999", "17=1"}),
         Lines({"8=090.3000", "21=013.0000", "17=001.0000"})},
        {"degrees leave other labels", 2, Lines({"37=90.5", "3=1.5"}), Lines({"37=90.5", "3=1.5"})},
        {"coordinates and codes only", 3,
         Lines({"5=1 4=A 7=1 9=2", "37=1", "38=2", "39=3", "95=X", "62=R", "3=1"}),
         Lines({"5=1", "4=A", "37=1", "38=2", "39=3", "95=X", "62=R"})},
    };
    for (const JobCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto run = RunOver(NormaliseJob, c.input, c.mode);
        EXPECT_TRUE(run.result);
        EXPECT_EQ(run.output, c.expected);
    }
}

// An angle to convert that is not wholly a number is no angle: it is written
// as it stands and named, never read in part ("123,4567" as 123 gon) or as 0.
TEST(NormaliseJob, AnAngleNotWhollyANumberIsNamedAndNotConverted) {
    // The closing 7=100 shows that conversion goes on after the bad angles: 90 degrees when read
    // as gon, 100 when read as degrees.
    for (const int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        const auto run = RunOver(NormaliseJob, Lines({"5=1 7=123,4567", "8=abc", "21=1e308", "7=100"}), mode);
        EXPECT_EQ(run.output,
                  Lines({"5=1", "7=123,4567", "8=abc", "21=1e308", mode == 1 ? "7=090.0000" : "7=100.0000"}));
        EXPECT_EQ(run.notes,
                  (std::vector<std::string>{
                      "line 1: the angle 7=123,4567 has a decimal comma; it is written as it "
                      "stands, not converted",
                      "line 2: the angle 8=abc is not a number; it is written as it stands, not converted",
                      "line 3: the angle 21=1e308 is out of range; it is written as it stands, "
                      "not converted"}));
    }
}

TEST(JobPairSplitter, FinishesEveryLine) {
    // Lines that could send a splitter round without end.
    for (const char* line : {"99=A=B", "===", "=", "a=b=c=d", " = = ", "99==B 5=1"}) {
        SCOPED_TRACE(line);
        JobPairSplitter pairs(line);
        // No line here has more than nine characters, so 100 pairs can only mean a splitter that
        // no longer advances. The cap turns an endless loop into a failed check.
        int count = 0;
        for (JobPair pair; pairs.Next(pair) && count < 100;) ++count;
        EXPECT_LT(count, 100);
    }
}

TEST(FoldJobCodes, FoldsCodesAttributesAndRemarksAtRecordEnds) {
    // A record runs to the next 5= or the end of the input, and its 4= line comes last. TREE and
    // OAK therefore wait until after 7=10.0000. A point without a code gets the last one only if
    // it has remarks of its own: 5=2 stays bare in the first case but takes KERB with the remark
    // X. Within a remark '=' becomes ':', so that A=B reads A:B.
    const JobCase cases[] = {
        {"code and attribute after the record's lines", 0,
         Lines({"5=1", "4=TREE", "91=OAK", "7=10.0000", "5=2", "7=20.0000"}),
         Lines({"5=1", "7=10.0000", "4=TREE OAK", "5=2", "7=20.0000"})},
        {"remarks", 0, Lines({"5=1", "99=/WET", "0=NOTE", "99=A=B"}),
         Lines({"5=1", "4=,REM WET,REM NOTE,REM A:B"})},
        {"99 adds E to the code", 0, Lines({"5=1", "4=KERB", "4=99"}), Lines({"5=1", "4=KERB E"})},
        {"last code carried to a record with remarks", 0, Lines({"5=1", "4=KERB", "5=2", "99=X"}),
         Lines({"5=1", "4=KERB", "5=2", "4=KERB,REM X"})},
        {"drawing remarks dropped", 0, Lines({"5=1", "99=$spr=4.5", "0=$gir", "99=x$hei"}), Lines({"5=1"})},
        {"a line without '=' is a remark", 0, Lines({"5=1", "JOB"}), Lines({"5=1", "4=JOB"})},
        {"other labels kept", 0, Lines({"2=ST", "3=1.5", "-1=X", "100=Y", "62=RO"}),
         Lines({"2=ST", "3=1.5", "-1=X", "100=Y", "62=RO"})},
        {"no cut at 80 characters", 0,
         Lines({"5=1", "4=" + std::string(70, 'C'), "91=" + std::string(30, 'D')}),
         Lines({"5=1", "4=" + std::string(70, 'C') + " " + std::string(30, 'D')})},
    };
    for (const JobCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto run = RunOver(FoldJobCodes, c.input);
        EXPECT_TRUE(run.result);
        EXPECT_EQ(run.output, c.expected);
    }
}

TEST(FoldJobRemarks, EndsEachRecordWithTheCodeAndRemarks) {
    // Unlike FoldJobCodes, this fold gives the last code to a later record even without remarks,
    // so 5=2 ends with 4=TREE. The remark OAK belongs to its own record and is not carried along.
    // With no code before it, a remark keeps its joining blank, as in "4= NOTE".
    const JobCase cases[] = {
        {"code kept for later records", 0, Lines({"5=1", "4=TREE", "99=OAK", "5=2"}),
         Lines({"5=1", "4=TREE OAK", "5=2", "4=TREE"})},
        {"attributes stay in place", 0, Lines({"5=1", "91=2", "0=NOTE"}), Lines({"5=1", "91=2", "4= NOTE"})},
        {"nothing to fold", 0, Lines({"5=1", "7=1"}), Lines({"5=1", "7=1"})},
        {"no cut at 80 characters", 0, Lines({"5=1", "4=" + std::string(90, 'C')}),
         Lines({"5=1", "4=" + std::string(90, 'C')})},
    };
    for (const JobCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RunOver(FoldJobRemarks, c.input).output, c.expected);
    }
}

} // namespace
} // namespace rawconv
