// The profile text export: stations from the feature tree or from "STN" raw
// rows, shots to stations, the bearing and chainages of a profile, and the text
// compared with one written by hand.
#include "ExportFixture.h"
#include "exchange/frmSANDSProfileExport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using vn::exchange::frmSANDSProfileExport;
using vn::exchange::ProfileStation;

class ProfileExportTest : public vn::test::ExportFixture {
protected:
    // Station STN1 at (1000, 2000, 5) set up on 05-Mar-2009, with shots 5, 10
    // and 20 m from it along a 3-4-5 direction (bearing 143.130 degrees), and
    // one shot 5 m behind it.
    void ProfileFromSetup() {
        AddRaw("", {{"5", "STN1"}, {"4", "STN"}, {"373839", "1000.000,2000.000,5.000"}});
        AddRaw("DATA", {{"51", "05-Mar-2009"}});
        AddRaw("SETUP", {{"5", "STN1"}});
        AddRaw("", {{"5", "3"}, {"4", "GL"}, {"373839", "1006.000,1992.000,3.000"}});
        AddRaw("", {{"5", "1"}, {"4", "GL"}, {"373839", "1003.000,1996.000,4.000"}});
        AddRaw("", {{"5", "9"}, {"4", "DUNE"}, {"373839", "997.000,2004.000,6.500"}});
        AddRaw("", {{"5", "4"}, {"4", "SEA"}, {"373839", "1012.000,1984.000,1.000"}});
    }
    frmSANDSProfileExport Loaded() {
        frmSANDSProfileExport exported(grids);
        exported.Form_Load();
        return exported;
    }
};

TEST_F(ProfileExportTest, TextOfAProfileMatchesTheOneWrittenByHand) {
    ProfileFromSetup();
    frmSANDSProfileExport exported = Loaded();
    const std::string expected = "STN1\r\n"
                                 "05/03/2009\r\n"
                                 "National Grid\r\n"
                                 "Newlyn\r\n"
                                 "143.130\r\n"
                                 "5\r\n"
                                 "-5.000,997.000,2004.000,6.500,DUNE\r\n"
                                 "0.000,1000.000,2000.000,5.000,STN\r\n"
                                 "5.000,1003.000,1996.000,4.000,GL\r\n"
                                 "10.000,1006.000,1992.000,3.000,GL\r\n"
                                 "20.000,1012.000,1984.000,1.000,SEA\r\n";
    EXPECT_EQ(exported.txtOutput, expected);

    // Saved with a closing line end.
    ASSERT_TRUE(exported.btnSave_Click(Out("profile.txt")));
    EXPECT_EQ(vn::test::TempAppFolder::read(Out("profile.txt")), expected + "\r\n");
}

TEST_F(ProfileExportTest, UntickingAndRetypingTheBearingChangeTheText) {
    ProfileFromSetup();
    frmSANDSProfileExport exported = Loaded();
    ASSERT_EQ(exported.grd.size(), 1u);

    // A bearing typed as 90 (decimal degrees) gives chainages along east.
    exported.SetStationBearing(0, "90");
    EXPECT_EQ(exported.grd[0].bearingText, "090.00'00\"");
    exported.CreateProfileText();
    EXPECT_NE(exported.txtOutput.find("90.000\r\n5\r\n-3.000,997.000"), std::string::npos)
        << exported.txtOutput;
    EXPECT_NE(exported.txtOutput.find("12.000,1012.000,1984.000,1.000,SEA"), std::string::npos);

    // The same as angle text.
    exported.SetStationBearing(0, "180.00'00\"");
    exported.CreateProfileText();
    EXPECT_NE(exported.txtOutput.find("180.000\r\n5\r\n-4.000,997.000"), std::string::npos)
        << exported.txtOutput;

    // An unticked point leaves the count and the text; an unticked station the whole text.
    exported.SetSelected(0, 0, false);
    exported.CreateProfileText();
    EXPECT_NE(exported.txtOutput.find("\r\n4\r\n"), std::string::npos);
    EXPECT_TRUE(exported.IsItalic(0, 0));
    EXPECT_FALSE(exported.IsItalic(0, 1));
    exported.SetSelected(0, -1, false);
    exported.CreateProfileText();
    EXPECT_EQ(exported.txtOutput, "");
    EXPECT_TRUE(exported.IsItalic(0, 1)); // the points of an unticked station
}

// A profile running close to north has shots either side of bearing 0: its
// bearing stays near north (not half a turn away), its chainages positive.
TEST_F(ProfileExportTest, AProfileAlongNorthKeepsItsDirection) {
    struct Case {
        double eNear, eFar, degrees;
    };
    for (const Case& c : {Case{-0.1, 0.3, 0.382}, Case{0.1, -0.3, 359.618}}) {
        grids.gridRAW.VSFlexgrid().SetRows(1);
        AddRaw("", {{"5", "STN1"}, {"373839", "0,0,0"}});
        AddRaw("SETUP", {{"5", "STN1"}});
        AddRaw("", {{"5", "1"}, {"373839", std::to_string(c.eNear) + ",10,0"}});
        AddRaw("", {{"5", "2"}, {"373839", std::to_string(c.eFar) + ",20,0"}});
        frmSANDSProfileExport exported = Loaded();
        ASSERT_EQ(exported.grd.size(), 1u);
        const ProfileStation& station = exported.grd[0];
        EXPECT_NEAR(station.bearing * 180 / M_PI, c.degrees, 0.001);
        ASSERT_EQ(station.points.size(), 3u);
        EXPECT_EQ(station.points[0].id, "STN1");
        EXPECT_EQ(station.points[1].id, "1");
        EXPECT_NEAR(std::stod(station.points[1].chainageOrDate), 10.0, 0.002);
        EXPECT_NEAR(std::stod(station.points[2].chainageOrDate), 20.0, 0.002);
    }
}

TEST_F(ProfileExportTest, ShotsBeforeAnySetupGoToTheStationOfTheirLeadingDigits) {
    AddRaw("", {{"5", "STN101"}, {"373839", "0,0,0"}});
    AddRaw("", {{"5", "stn1"}, {"373839", "100,0,0"}});
    AddRaw("", {{"5", "STN7"}, {"373839", "200,0,0"}}); // no shots: removed
    AddRaw("", {{"5", "101"}, {"373839", "0,10,0"}});
    AddRaw("", {{"5", "1A"}, {"373839", "100,-10,0"}});
    AddRaw("", {{"5", "102"}, {"373839", "5,5,0"}}); // no station STN102: left out
    frmSANDSProfileExport exported = Loaded();
    ASSERT_EQ(exported.grd.size(), 2u);
    EXPECT_EQ(exported.grd[0].id, "STN101");
    ASSERT_EQ(exported.grd[0].points.size(), 2u);
    EXPECT_EQ(exported.grd[0].points[1].id, "101");
    EXPECT_EQ(exported.grd[0].points[1].chainageOrDate, "10.000");
    EXPECT_EQ(exported.grd[1].id, "stn1");
    EXPECT_EQ(exported.grd[1].points[1].id, "1A");
    EXPECT_EQ(exported.grd[1].bearingText, "180.00'00\"");
    // No date column: the date line is empty.
    EXPECT_EQ(exported.txtOutput.substr(0, 10), "STN101\r\n\r\n");
}

TEST_F(ProfileExportTest, StationsOfTheStationFeatureTakeTheirCoordinatesFromTheirRawRows) {
    const int station = AddRaw("", {{"5", "S1"}, {"373839", "50,50,1"}});
    AddRaw("SETUP", {{"5", "S1"}});
    AddRaw("", {{"5", "2"}, {"4", "GL"}, {"373839", "50,60,1"}});
    AddString("STATION", "P", true);
    AddPoint("S1", station);
    frmSANDSProfileExport exported = Loaded();
    ASSERT_EQ(exported.grd.size(), 1u);
    EXPECT_EQ(exported.grd[0].xyz, "50,50,1");
    EXPECT_EQ(exported.txtOutput, "S1\r\n\r\nNational Grid\r\nNewlyn\r\n0.000\r\n2\r\n"
                                  "0.000,50,50,1,\r\n10.000,50,60,1,GL\r\n");
}

// A station of the station feature that is erased (its point row in italics)
// is on no profile, and its shots join no other station: only S1's profile
// is written, as by hand.
TEST_F(ProfileExportTest, AnErasedStationOfTheStationFeatureHasNoProfile) {
    const int s1 = AddRaw("", {{"5", "S1"}, {"373839", "50,50,1"}});
    const int s2 = AddRaw("", {{"5", "S2"}, {"373839", "80,50,2"}});
    AddRaw("SETUP", {{"5", "S1"}});
    AddRaw("", {{"5", "2"}, {"4", "GL"}, {"373839", "50,60,1"}});
    AddRaw("SETUP", {{"5", "S2"}});
    AddRaw("", {{"5", "3"}, {"4", "GL"}, {"373839", "80,70,2"}});
    AddString("STATION", "P", true);
    AddPoint("S1", s1);
    AddPoint("S2", s2);
    GridRows::SetItalic(grids.gridFeat, grids.gridFeat.Rows() - 1, true);
    frmSANDSProfileExport exported = Loaded();
    ASSERT_EQ(exported.grd.size(), 1u);
    EXPECT_EQ(exported.grd[0].id, "S1");
    EXPECT_EQ(exported.txtOutput, "S1\r\n\r\nNational Grid\r\nNewlyn\r\n0.000\r\n2\r\n"
                                  "0.000,50,50,1,\r\n10.000,50,60,1,GL\r\n");
}

// An erased shot (its raw row in italics) is on no profile.
TEST_F(ProfileExportTest, ErasedShotsAreLeftOut) {
    ProfileFromSetup();
    for (int raw = 1; raw < grids.gridRAW.Rows(); ++raw)
        if (grids.gridRAW.TextMatrix(raw, grids.rcol("5", false)) == "3")
            GridRows::SetItalic(grids.gridRAW, raw, true);
    frmSANDSProfileExport exported = Loaded();
    ASSERT_EQ(exported.grd.size(), 1u);
    for (const auto& point : exported.grd[0].points) EXPECT_NE(point.id, "3");
    EXPECT_EQ(exported.txtOutput.find("1006.000,1992.000"), std::string::npos) << exported.txtOutput;
}

// A shot without a level (the survey's mark -999) is written without one,
// never at -999; a level of its own, however low, is written as it is.
TEST_F(ProfileExportTest, AShotWithoutALevelIsWrittenWithoutOne) {
    ProfileFromSetup();
    AddRaw("", {{"5", "7"}, {"4", "GL"}, {"373839", "1009.000,1988.000,-999.000"}});
    AddRaw("", {{"5", "8"}, {"4", "GL"}, {"373839", "1010.800,1985.600,-998.000"}});
    frmSANDSProfileExport exported = Loaded();
    EXPECT_NE(exported.txtOutput.find("\r\n15.000,1009.000,1988.000,,GL\r\n"), std::string::npos)
        << exported.txtOutput;
    EXPECT_NE(exported.txtOutput.find("\r\n18.000,1010.800,1985.600,-998.000,GL\r\n"), std::string::npos)
        << exported.txtOutput;
    EXPECT_EQ(exported.txtOutput.find("-999"), std::string::npos) << exported.txtOutput;
}

TEST(ProfileDate, MonthNamesBecomeNumbersAndDashesSlashes) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"05-Mar-2009", "05/03/2009"},
                 {"5-JUN-2010", "5/06/2010"},
                 {"12-11-2011", "12/11/2011"},
                 {"1-dec-99", "1/12/99"},
                 {"", ""}};
    for (const Case& c : cases) EXPECT_EQ(frmSANDSProfileExport::FormatProfileDate(c.in), c.out) << c.in;
    EXPECT_EQ(frmSANDSProfileExport::GetLeadingDigits("12A"), "12");
    EXPECT_EQ(frmSANDSProfileExport::GetLeadingDigits("A12"), "");
}

} // namespace
