// The set-up of a set of sections and its chainage list.
#include "SectionsFixture.h"

#include "core/VnError.h"

namespace vn::sections::test {
namespace {

std::vector<double> Chainages(const frmSections& s) {
    std::vector<double> out;
    for (int r = 1; r < s.grdXSChainage.Rows(); ++r) out.push_back(s.grdXSChainage.RowData(r).AsNumber());
    return out;
}

struct ListCase {
    const char* name;
    std::vector<std::pair<double, double>> line;
    bool ips;
    const char* interval;
    std::vector<double> expected;
};

class ChainageListTest : public SectionsTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ChainageListTest, ListsIpsAndRegularChainages) {
    const ListCase& c = GetParam();
    SetUpOn(c.line, 1);
    sections.controls.chkIPSections = c.ips;
    sections.controls.txtChainageInterval = c.interval;
    sections.SetupSection();
    sections.BuildChainageList();
    EXPECT_EQ(Chainages(sections), c.expected);
    EXPECT_TRUE(sections.bReady);
    EXPECT_EQ(sections.settings.dChainage, c.expected.front());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChainageListTest,
    ::testing::Values(
        // The IP end clamps the end box (38.5) to 37.5; the last regular one is (38 \ 10) x 10.
        ListCase{"TwoPointLine", {{0, 0}, {37.5, 0}}, true, "10", {0, 10, 20, 30, 37.5}},
        ListCase{"VertexOnARegularChainage",
                 {{0, 0}, {50, 0}, {100, 0}},
                 true,
                 "10",
                 {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
        ListCase{"NoIpsStartsAfterTheStart", {{0, 0}, {37.5, 0}}, false, "10", {10, 20, 30}},
        // The first is (0 \ 12) x 12.5 + 12.5; (61 \ 12) x 12.5 = 62.5 would be past the line's end.
        ListCase{"FractionalInterval", {{0, 0}, {60, 0}}, false, "12.5", {12.5, 25, 37.5, 50}},
        // The end rounds up to a whole step past it: the line's end is the last section.
        ListCase{"EndRoundsUpToAStep",
                 {{0, 0}, {99.6, 0}},
                 true,
                 "10",
                 {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 99.6}},
        ListCase{"EndRoundsUpToAStepWithoutIps",
                 {{0, 0}, {60, 0}, {99.6, 0}},
                 false,
                 "10",
                 {10, 20, 30, 40, 50, 60, 70, 80, 90}},
        // 37.5 rounds to 38 and the end box says 38.5: 38 is past the line.
        ListCase{"UnitIntervalStopsAtTheLastWholeStep",
                 {{0, 0}, {37.5, 0}},
                 false,
                 "1",
                 {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                  20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SectionsTest, SetUpHighlightsACopyOfTheLineAndSetsTheRange) {
    std::string handle = AddPlanLine({{0, 0}, {37.5, 0}});
    const std::string original = handle;
    TouchModel("SURFACE1.TRI");
    int planRedraws = 0;
    sections.Services().redrawProject = [&planRedraws] { ++planRedraws; };
    ASSERT_TRUE(sections.SetupBrelSections(handle, true, 1));
    EXPECT_EQ(planRedraws, 1) << "the highlighted copy is drawn on the plan at once";
    EXPECT_NE(handle, original);
    EXPECT_EQ(sections.settings.strAlignmentHandle, handle);
    auto* copy = cadengine::As<cadengine::PolylineEntity>(plan.FindByHandle(handle));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->lineWeight, 53);
    ASSERT_NE(copy->FindXData("OLDWGHT"), nullptr);
    EXPECT_EQ(copy->FindXData("OLDWGHT")->value, "-1");
    EXPECT_EQ(sections.controls.txtEndChainage, "38.5");
    EXPECT_EQ(sections.navigation.scroll.max, 38); // 38.5 to the even whole number
    EXPECT_EQ(sections.strTempLineHandle, original);

    // A new set closes this one: the copy and the command's own line go.
    std::string next = AddPlanLine({{0, 0}, {10, 0}});
    ASSERT_TRUE(sections.SetupBrelSections(next, false, 0));
    EXPECT_EQ(plan.FindByHandle(handle), nullptr);
    EXPECT_EQ(plan.FindByHandle(original), nullptr);
}

TEST_F(SectionsTest, AStraightLineIsTakenAsATwoPointSectionLine) {
    auto line = plan.NewEntity<cadengine::LineEntity>();
    line->start = {0, 0, 0}, line->end = {20, 0, 0};
    std::string handle = plan.Add(std::move(line))->HandleString();
    TouchModel("SURFACE1.TRI");
    ASSERT_TRUE(sections.SetupBrelSections(handle, false, 0));
    EXPECT_EQ(sections.settings.vAlignment.size(), 2u);
}

TEST_F(SectionsTest, AHandleThatIsNoLineSetsNothingUp) {
    std::string handle = "FFFF";
    EXPECT_FALSE(sections.SetupBrelSections(handle, false, 1));
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Source String Not Found"});
    EXPECT_FALSE(sections.bActive);
}

// Chainages are whole numbers of metres on the scroll bar: a line longer than
// they reach (picks at opposite corners a thousand kilometres out) is refused
// saying so, with nothing set up and no copy of it left in the drawing.
TEST_F(SectionsTest, ALineLongerThanTheChainagesReachIsRefused) {
    TouchModel("SURFACE1.TRI");
    std::string handle = AddPlanLine({{-1e9, -1e9}, {1e9, 1e9}});
    const size_t entities = plan.Model().entities.Count();
    EXPECT_THROW(sections.SetupBrelSections(handle, false, 0), CommandRefused);
    EXPECT_FALSE(sections.bActive);
    EXPECT_EQ(plan.Model().entities.Count(), entities);
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.back(),
              "The section line is 2,828,427,125 long, longer than the 2,147,483,646 a "
              "section line may be: no sections were set up");
}

TEST_F(SectionsTest, FalseChainageShowsInTheRowsAndAddedChainages) {
    SetUpOn({{0, 0}, {37.5, 0}}, 1);
    sections.controls.txtFalseCh = "1000";
    sections.SetupSection();
    sections.BuildChainageList();
    EXPECT_EQ(sections.grdXSChainage.TextMatrix(2, 0), "1010.000");
    EXPECT_EQ(sections.grdXSChainage.RowData(2).AsNumber(), 10.0);

    sections.controls.txtAddCh = "1025";
    sections.btnAddXSCh_Click();
    EXPECT_EQ(Chainages(sections), (std::vector<double>{0, 10, 20, 25, 30, 37.5}));
    EXPECT_EQ(sections.grdXSChainage.TextMatrix(4, 0), "1025.000");

    sections.controls.txtAddCh = "1100";
    sections.btnAddXSCh_Click();
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Invalid Chainage Value"});
    EXPECT_EQ(Chainages(sections).size(), 6u);
}

TEST_F(SectionsTest, IntervalBoxRefusesValuesBelowOneAndRestoresText) {
    SetUpOn({{0, 0}, {37.5, 0}}, 1);
    sections.Start();
    const std::vector<double> before = Chainages(sections);
    sections.controls.txtChainageInterval = "0.5";
    sections.txtChainageInterval_LostFocus();
    EXPECT_EQ(Chainages(sections), before);
    EXPECT_TRUE(sections.bReady);

    sections.controls.txtChainageInterval = "ten";
    sections.txtChainageInterval_LostFocus();
    EXPECT_EQ(sections.controls.txtChainageInterval, "10");

    sections.controls.txtChainageInterval = "20";
    sections.txtChainageInterval_LostFocus();
    EXPECT_EQ(Chainages(sections), (std::vector<double>{0, 20, 37.5}));
}

// A list past its limit (an interval of 1 along 200 km) is refused saying how
// many chainages it would make: the list on show and its interval stay.
TEST_F(SectionsTest, AnIntervalThatWouldListTooManyChainagesIsRefusedAndTheListStays) {
    SetUpOn({{0, 0}, {200000, 0}}, 1);
    sections.Start();
    const std::vector<double> before = Chainages(sections);
    ASSERT_EQ(before.size(), 20001u);
    sections.controls.txtChainageInterval = "1";
    sections.txtChainageInterval_LostFocus();
    EXPECT_EQ(Chainages(sections), before);
    EXPECT_EQ(sections.controls.txtChainageInterval, "10");
    EXPECT_EQ(sections.settings.dChainageInterval, 10);
    EXPECT_TRUE(sections.bReady);
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(messages.shown.back(),
              "A chainage interval of 1 from 0.000 to 200000.000 would make 200,002 "
              "chainages, more than the 100,000 allowed; the chainage list was not made");
}

// The part of a line that comes near a surface's box: from where it first
// comes within the widening to where it last leaves it.
TEST(SectionReach, ThePartOfTheLineNearTheBoxes) {
    const std::vector<PlanBox> square{{0, 0, 40, 40}};
    const std::vector<PlanBox> two{{0, 0, 10, 10}, {100, 0, 110, 10}};
    struct Case {
        const char* name;
        PlanVertices line;
        std::vector<PlanBox> boxes;
        double widen;
        std::optional<std::pair<double, double>> span;
    } const cases[] = {
        {"across", {{-1e9, 20, 0}, {20, 20, 0}}, square, 0, std::pair{1e9, 1e9 + 20}},
        {"past", {{-1e9, 50, 0}, {1e9, 50, 0}}, square, 0, std::nullopt},
        {"past within the width", {{-1e9, 50, 0}, {1e9, 50, 0}}, square, 20, std::pair{1e9 - 20, 1e9 + 60}},
        {"two boxes, a bend", {{-10, 5, 0}, {105, 5, 0}, {105, 100, 0}}, two, 0, std::pair{10.0, 120.0}},
        {"inside", {{5, 5, 0}, {6, 5, 0}}, square, 0, std::pair{0.0, 1.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ChainageSpan> span = SpanNearBoxes(c.line, c.boxes, c.widen);
        ASSERT_EQ(span.has_value(), c.span.has_value());
        if (!span) continue;
        EXPECT_NEAR(span->from, c.span->first, 1e-6);
        EXPECT_NEAR(span->to, c.span->second, 1e-6);
    }
    EXPECT_FALSE(ModelPlanBox("/no/such/folder/SURFACE1.TRI"));
}

TEST_F(SectionsTest, BadBoxesMakeTheListFail) {
    SetUpOn({{0, 0}, {37.5, 0}}, 1);
    sections.SetupSection();
    sections.controls.txtStartChainage = "start";
    EXPECT_THROW(sections.BuildChainageList(), VnError);
    sections.controls.txtStartChainage = "0";
    sections.settings.dChainageInterval = 0.4; // rounds to no whole step
    EXPECT_THROW(sections.BuildChainageList(), VnError);
    EXPECT_FALSE(sections.bReady);
}

struct SourceCase {
    const char* name;
    bool secondSurface;
    bool singleDatum;
    std::vector<std::string> expected;
};

class SourceTableTest : public SectionsTest, public ::testing::WithParamInterface<SourceCase> {};

TEST_P(SourceTableTest, ListsTheSurfacesThatExist) {
    const SourceCase& c = GetParam();
    if (c.secondSurface) TouchModel("Surface2.TRI");
    App().ProjectSettings.ModelSettings.bSingleDatum = c.singleDatum;
    const std::string linked = TouchModel("Other.TRI");
    sections.Services().linkedModels = [&] { return std::vector<LinkedModel>{{"/jobs/Other.VN5", linked}}; };
    SetUpOn({{0, 0}, {10, 0}}, 0);
    std::vector<std::string> names;
    for (int r = 1; r < sections.grdXSSource.Rows(); ++r) {
        names.push_back(sections.grdXSSource.TextMatrix(r, 3));
        EXPECT_EQ(sections.grdXSSource.TextMatrix(r, 0), std::to_string(r));
        EXPECT_EQ(sections.grdXSSource.TextMatrix(r, 4), std::to_string(r)); // default colours
        EXPECT_EQ(sections.grdXSSource.TextMatrix(r, 6), "-1");
    }
    EXPECT_EQ(names, c.expected);
    // Default rows: chainage, an elevation per source, one empty row.
    EXPECT_EQ(sections.grdRows.Rows(), static_cast<int>(c.expected.size()) + 3);
    EXPECT_EQ(sections.grdAreas.TextMatrix(1, 0), "1-2");
}

INSTANTIATE_TEST_SUITE_P(Cases, SourceTableTest,
                         ::testing::Values(SourceCase{"ProjectAndLinked", false, false, {"Job", "Other"}},
                                           SourceCase{
                                               "SecondSurface", true, false, {"Job", "2nd Surface", "Other"}},
                                           // The datum is listed last although it has no model file.
                                           SourceCase{"SingleDatum", false, true, {"Job", "Other", "Datum"}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vn::sections::test
