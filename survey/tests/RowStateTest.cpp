// Rows of the survey grids against the states every part of the program reads
// from them (survey/RowState.h): erased, in the surface model and on a
// breakline, the raw row kinds that carry a station, a raw row's coordinates
// and the no-level mark. The expected states are the survey's own rules: the
// Model cell's marks, the triangulation's dump for an erased point (out of the
// model, its breakline mark kept), the raw grid's row kinds.
#include <gtest/gtest.h>

#include "SurveyEditFixture.h"
#include "core/hosts/TesselHost.h"
#include "survey/RowState.h"

namespace vn::test {
namespace {

class RowStateTest : public SurveyEditFixture {
protected:
    RowStateTest() {
        Shot("1", "KB1");
        Build();
    }
};

TEST_F(RowStateTest, APointRowsModelCellAndItalicsGiveItsModelState) {
    const struct {
        const char* mark;
        bool erased;
        bool inModel, breakline;
    } cases[] = {
        {"0", false, false, false}, {"1", false, true, false}, {"2", false, true, true},
        {"", false, false, false},  {"0", true, false, false}, {"1", true, false, false},
        {"2", true, false, true}, // out of the model, the mark kept for an Unerase
    };
    const int row = PointRow("1");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.mark + "\"" + (c.erased ? " erased" : ""));
        grids.gridFeat.SetTextMatrix(row, FieldOrder.FeatModel, c.mark);
        GridRows::SetItalic(grids.gridFeat, row, c.erased);
        EXPECT_EQ(survey::IsErased(grids.gridFeat, row), c.erased);
        const survey::ModelState state = survey::ModelStateOf(grids.gridFeat, row);
        EXPECT_EQ(state, (survey::ModelState{c.inModel, c.breakline}));
        EXPECT_EQ(survey::ModelSettingValue(state, TesselHost::kPointDTM), c.inModel ? "1" : "0");
        EXPECT_EQ(survey::ModelSettingValue(state, TesselHost::kPointBreakline), c.breakline ? "1" : "0");
    }
}

TEST_F(RowStateTest, RawRowKindsThatCarryAStation) {
    const struct {
        const char* kind;
        bool namesAStation, setupOrBacksight;
    } cases[] = {{"SETUP", true, true},   {"CONTROL", true, true}, {"STNINFO", true, false},
                 {"CHECK", false, false}, {"LEVEL", false, false}, {"DATA", false, false},
                 {"INFO", false, false},  {"", false, false},      {"setup", false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(survey::NamesAStation(c.kind), c.namesAStation) << c.kind;
        EXPECT_EQ(survey::IsSetupOrBacksight(c.kind), c.setupOrBacksight) << c.kind;
    }
}

TEST(RowState, ARawRowsCoordinateTextIsReadFieldByFieldAndTheNoLevelMarkIsNone) {
    using P = std::optional<double>;
    const struct {
        const char* xyz;
        P east, north, level;
    } cases[] = {
        {"5000.125,8000.5,43.781", 5000.125, 8000.5, 43.781},
        {"5000,8000,-999", 5000.0, 8000.0, std::nullopt},     // the mark: no level
        {"5000,8000,-999.000", 5000.0, 8000.0, std::nullopt}, // the mark written to 3 places
        {"5000,8000,-998.5", 5000.0, 8000.0, -998.5},         // a level below zero is a level
        {"5000,8000,", 5000.0, 8000.0, std::nullopt},
        {"5000,8000", 5000.0, 8000.0, std::nullopt},
        {" 5000 , 8000 , 12 ", 5000.0, 8000.0, 12.0},
        {"5000,80O0,12", 5000.0, std::nullopt, 12.0}, // not wholly a number: absent
        {"5000,8000,12.5m", 5000.0, 8000.0, std::nullopt},
        {",,", std::nullopt, std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const survey::RawPlace place = survey::PlaceInText(c.xyz);
        EXPECT_EQ(place.east, c.east) << c.xyz;
        EXPECT_EQ(place.north, c.north) << c.xyz;
        EXPECT_EQ(place.level, c.level) << c.xyz;
    }
    for (const char* none : {"", "  ", "-999", "-999.000", " -999 "})
        EXPECT_TRUE(vn::IsSurveyNoLevelText(none)) << '"' << none << '"';
    for (const char* level : {"0", "-998.999", "-9999", "43.781"})
        EXPECT_FALSE(vn::IsSurveyNoLevelText(level)) << level;
}

} // namespace
} // namespace vn::test
