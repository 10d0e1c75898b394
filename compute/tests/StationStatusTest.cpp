// The station table's status words against the computations' rules for them:
// which a computation may build on, which are fixed, what a reset leaves and
// what a new word written over one gives. The expected answers are the rules'
// own tables (the status words, their suffixes, the traverse weights and the
// writing of a station), not the class's code.
#include "compute/StationStatus.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vn::compute::StationStatus;

struct Reading {
    const char* stored;
    bool placed, planFixed, heightFixed, assumed, traverseControl;
    int weight;
    const char* afterReset;         // the reset of a computation
    const char* afterTraverseReset; // the reset that keeps the traverse words
};

TEST(StationStatus, EachWordAnswersTheComputationsQuestionsAsItsRulesSay) {
    const Reading cases[] = {
        // stored          placed plan   height assumed tc    weight reset    traverse reset
        {"", false, false, false, false, false, 0, "", ""},
        {"FIX", true, true, true, false, true, 100, "FIX", "FIX"},
        {"FIX-EN", true, true, false, false, true, 80, "FIX-EN", "FIX-EN"},
        {"FIX-Z", false, false, true, false, false, 0, "FIX-Z", "FIX-Z"},
        {"Free", true, false, false, false, false, 0, "", ""},
        {"UNK", true, false, false, true, true, 60, "", ""},
        {"FLY", true, false, false, false, false, 0, "", ""},
        {"RES", true, false, false, false, false, 0, "", ""},
        {"INT", true, false, false, false, false, 0, "", ""},
        {"TRV", true, false, false, false, true, 40, "", "TRV"},
        {"ADJ", true, false, false, false, true, 20, "", "ADJ"},
        // A fixed height behind a plan word: the word answers, the height is fixed.
        {"RES(FIX-Z)", true, false, true, false, false, 0, "FIX-Z", "FIX-Z"},
        {"TRV(FIX-Z)", true, false, true, false, true, 40, "FIX-Z", "TRV(FIX-Z)"},
        {"FIX-EN(FIX-Z)", true, true, true, false, true, 80, "FIX-EN(FIX-Z)", "FIX-EN(FIX-Z)"},
        // Adjusted by least squares: the word still answers.
        {"FLY(LSQ)", true, false, false, false, false, 0, "", ""},
        {"UNK(LSQ)", true, false, false, true, true, 60, "", ""},
    };
    for (const Reading& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.stored + "\"");
        const StationStatus status(c.stored);
        EXPECT_EQ(status.Text(), c.stored);
        EXPECT_EQ(status.IsPlaced(), c.placed);
        EXPECT_EQ(status.IsPlanFixed(), c.planFixed);
        EXPECT_EQ(status.IsHeightFixed(), c.heightFixed);
        EXPECT_EQ(status.IsAssumed(), c.assumed);
        EXPECT_EQ(status.IsTraverseControl(), c.traverseControl);
        EXPECT_EQ(status.Weight(), c.weight);
        EXPECT_EQ(status.AfterReset(false).Text(), c.afterReset);
        EXPECT_EQ(status.AfterReset(true).Text(), c.afterTraverseReset);
        EXPECT_EQ(status.AdjustedByLeastSquares(), std::string(c.stored).find("(LSQ)") != std::string::npos);
    }
}

TEST(StationStatus, AWordWrittenOverAStatusFollowsTheStationWritingRules) {
    const struct {
        const char *stored, *word, *written;
    } cases[] = {
        {"", "UNK", "UNK"},
        {"Free", "FLY", "FLY"},
        // Only "FIX" replaces a fixed plan word.
        {"FIX", "FLY", "FIX"},
        {"FIX-EN", "UNK", "FIX-EN"},
        {"FIX-EN", "FIX", "FIX"},
        {"FIX-EN", "FIX-Z", "FIX-EN"},
        // A fixed height stays behind a new word.
        {"FIX-Z", "FLY", "FLY(FIX-Z)"},
        {"RES(FIX-Z)", "TRV", "TRV(FIX-Z)"},
        // "FIX-Z" is added behind a word, once.
        {"", "FIX-Z", "FIX-Z"},
        {"FLY", "FIX-Z", "FLY(FIX-Z)"},
        {"FIX-Z", "FIX-Z", "FIX-Z"},
        // Plan and height both fixed is "FIX".
        {"FIX-Z", "FIX-EN", "FIX"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StationStatus(c.stored).Written(c.word).Text(), c.written)
            << "\"" << c.word << "\" over \"" << c.stored << "\"";
}

TEST(StationStatus, TheAssumedStartCountsAssumedStationsInAnyLetterCaseAndAResetRemovesOnlyTemp) {
    for (const char* stored : {"UNK", "unk", "Unk(LSQ)", "UNK(FIX-Z)"})
        EXPECT_TRUE(StationStatus(stored).IsAssumedInAnyCase()) << stored;
    for (const char* stored : {"", "FLY", "UNKNOWN", "FIX"})
        EXPECT_FALSE(StationStatus(stored).IsAssumedInAnyCase()) << stored;
    EXPECT_TRUE(StationStatus("Temp").IsTemporary());
    for (const char* stored : {"TEMP", "Temp(LSQ)", ""})
        EXPECT_FALSE(StationStatus(stored).IsTemporary()) << stored;
    // The cell's drop-down list offers the user's words.
    EXPECT_EQ(StationStatus::UserChoices(), "FIX|FIX-EN|FIX-Z|Free");
}

} // namespace
