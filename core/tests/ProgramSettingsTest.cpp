/*
 * Checks how the program's settings are loaded, corrected and saved, using real settings files in
 * a temporary application folder. LoadSettings fills the global state from the system and user
 * files, puts defaults where a value is absent or cannot be read, and ends by saving, so a test
 * can look at both the state in memory and the text written back. Most tests write their files
 * first, load, then compare; those that load twice rely on what the first load left in the files
 * and in the global state.
 */
#include "core/ProgramSettings.h"
#include "core/AppGlobals.h"
#include "platform/profile/PrivateProfile.h"
#include "testsupport/RecordingCADctrl.h"
#include "testsupport/RecordingFakes.h"
#include "testsupport/RecordingTesselHost.h"
#include "testsupport/TempAppFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using vn::App;
using vn::test::TempAppFolder;

struct ProgramSettings : ::testing::Test {
    TempAppFolder tmp;
    vn::test::RecordingProgramLog log;
    vn::test::RecordingMessageRoutine messages;
    std::string System() const { return tmp.appFolder() + "/varnel.ini"; }
    std::string User() const { return tmp.appFolder() + "/user.ini"; }
    // The fallback text tells a key that is absent from one that is there with an empty value.
    std::string Get(const std::string& file, const char* section, const char* key) const {
        return vn::profile::GetString(file, section, key, "<none>");
    }
    // The path is relative to the temporary root and names the same file as System(), so it has to
    // be written before the load that is to read it.
    std::string WriteSystem(const std::string& text) { return tmp.write("config/varnel/varnel.ini", text); }
    std::string WriteUser(const std::string& text) { return tmp.write("config/varnel/user.ini", text); }
};

// No settings file is written beforehand, so what is found afterwards comes from the defaults and
// the save that ends the load.
TEST_F(ProgramSettings, FirstRunWritesEveryDefaultInItsSavedForm) {
    vn::settings::LoadSettings();
    EXPECT_EQ(App().strSystemIni, System());
    EXPECT_EQ(App().strUserIni, User());
    EXPECT_EQ(vn::Core().strDefaultIni, System());
    EXPECT_EQ(App().strMyData, tmp.dataRoot());

    struct Row {
        const char* section;
        const char* key;
        const char* system;
        const char* user;
    } rows[] = {
        {"MODEL", "dMinContour", "0.5", "0.5"}, // written ".5" as the default, then saved
        {"Model", "iFlow", "False", "False"},
        {"Model", "iIsoEdges", "True", "True"},
        {"Model", "bTRI", "False", "False"},
        {"SCREENGRIDSETTINGS", "bDoGrid", "True", "True"},
        {"PLOTGRIDSETTINGS", "iGridFlag", "2", "2"},
        {"PLOTGRIDSETTINGS", "bDoGrid", "<none>", "<none>"},
        {"DIAMOND", "dPrismOffset", "0.08", "0.08"},
        {"Display", "ConstructionColour", "12", "12"},
        {"DISPLAY", "CursorCrossSize", "20", "20"},
        {"General", "DefaultPrintScales", "50,100,200,250,500,1000", "50,100,200,250,500,1000"},
        {"GENERAL", "PRINTSCALE", "200", "200"}, // no CAD control: the default only
        {"fraExport", "XYZOrder", "P,E,N,Z,C", "<none>"},
        {"DWGExportOptions", "HasBeenUpdated", "1", "<none>"},
        {"ECWSETTINGS", "iShow", "0", "0"},
        {"USER", "inifile", "<none>", "<none>"},
        {"FOLDERS", "MYDATA", "<none>", "<none>"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(Get(System(), r.section, r.key), r.system) << r.section << " " << r.key;
        EXPECT_EQ(Get(User(), r.section, r.key), r.user) << r.section << " " << r.key;
    }
    const vn::GridSettings& plot = App().ProjectSettings.PlotGrid;
    EXPECT_EQ(plot.iGridFlag, 2);
    EXPECT_FLOAT_EQ(plot.sTickSizeN, 15);
    EXPECT_EQ(App().UserSettings.iShowScale, 1);
    EXPECT_DOUBLE_EQ(App().ProjectSettings.ModelSettings.dMargin, 0.5);
    // Absent files and keys are the normal first start and are not logged, unlike values that are
    // there but cannot be read.
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(ProgramSettings, SaveThenLoadGivesTheSameState) {
    vn::settings::LoadSettings();
    vn::ProjectSettings& p = App().ProjectSettings;
    p.ModelSettings.strRanges = "0,1\r1,2\r2,5";
    p.ModelSettings.iFlow = true;
    p.ModelSettings.dMinContour = 0.25;
    p.ModelSettings.dMargin = 0.1;
    p.PlotGrid.iGridFlag = 1;
    p.PlotGrid.sTextSize = 2.5f;
    p.dPrismOffset = 0.0825f;
    App().UserSettings.ScreenGrid.bDoText = false;
    App().UserSettings.ScreenGrid.sGridSizeE = 12.3f;
    App().UserSettings.iShowScale = 3;
    vn::Core().strDefaultPrintScales = "100,500";
    vn::settings::SaveSettings();
    // A settings value is a single line, so the carriage returns between the ranges are written as
    // bars and turned back on loading.
    EXPECT_EQ(Get(System(), "MODEL", "strRanges"), "0,1|1,2|2,5");
    // The single-precision 0.0825 is written in its short form, not with the further digits it
    // shows when widened to a double.
    EXPECT_EQ(Get(System(), "DIAMOND", "dPrismOffset"), "0.0825");

    // A full copy, taken before the reset below wipes the state it is compared with.
    const vn::AppGlobals saved = App();
    const std::string scales = vn::Core().strDefaultPrintScales;
    vn::ResetAppState();
    // Without this the next load could be answered from memory, and the test would not show that
    // the files hold everything.
    vn::profile::ForgetCachedFiles();
    vn::settings::LoadSettings();
    EXPECT_TRUE(App() == saved);
    EXPECT_EQ(App().ProjectSettings.ModelSettings.strRanges, "0,1\r1,2\r2,5");
    // The print scales are kept in the core state, outside the globals compared above, so they
    // need a check of their own.
    EXPECT_EQ(vn::Core().strDefaultPrintScales, scales);
}

TEST_F(ProgramSettings, UnreadableValuesTakeTheirDefaultsAndLoadingGoesOn) {
    // Two rules meet here. In the grid section a bad value gives way to its default: 1e99 is too
    // large for single precision, and 70000 is refused as a colour. In the display section the
    // leading number is taken, so 25px gives 25 and abc gives 0.
    WriteSystem("[SCREENGRIDSETTINGS]\nbDoText=maybe\niGridFlag=abc\nsTextSize=1e99\niColour=70000\n"
                "[DISPLAY]\nCursorCrossSize=25px\nSurveyPointSize=abc\n[Model]\ndMajContour=2\n");
    vn::settings::LoadSettings();
    const vn::GridSettings& g = App().UserSettings.ScreenGrid;
    EXPECT_TRUE(g.bDoText);
    EXPECT_EQ(g.iGridFlag, 2);
    EXPECT_FLOAT_EQ(g.sTextSize, 10);
    EXPECT_EQ(g.iColour, 8);
    EXPECT_EQ(App().UserSettings.iCursorCrossSize, 25);       // leading number
    EXPECT_DOUBLE_EQ(App().UserSettings.dSurveyPointSize, 0); // no leading number: 0, as the rule says
    // Comes after the bad values in the file and is still read, so they do not end the loading.
    EXPECT_DOUBLE_EQ(App().ProjectSettings.ModelSettings.dMajContour, 2);
    // One entry for each of the four refused grid values; 25px and abc count as read and are not
    // logged.
    ASSERT_EQ(log.entries.size(), 4u);
    EXPECT_EQ(log.entries[0].text,
              "LoadSettings: [SCREENGRIDSETTINGS] bDoText=maybe cannot be read; the default True is used");
    // The save at the end of the loading puts readable values back.
    EXPECT_EQ(Get(System(), "SCREENGRIDSETTINGS", "iGridFlag"), "2");
}

TEST_F(ProgramSettings, SurfaceAndBackdropNeedTheirFiles) {
    // The file asks for a surface and a backdrop, but no surface file is set and the picture does
    // not exist. Both are switched off in memory, and the closing save writes that back to the
    // file.
    WriteSystem("[Model]\nbTRI=True\nbCont=True\n[ECWSETTINGS]\nsURL=" + tmp.root() + "/gone.ecw\niShow=2\n");
    vn::settings::LoadSettings();
    EXPECT_FALSE(App().ProjectSettings.ModelSettings.bTRI);
    EXPECT_FALSE(App().ProjectSettings.ModelSettings.bCont);
    EXPECT_EQ(App().ProjectSettings.EcwSettings.iShow, 0);
    EXPECT_EQ(Get(System(), "MODEL", "bTRI"), "False");
    EXPECT_EQ(Get(System(), "ECWSETTINGS", "iShow"), "0");

    std::string ecw = tmp.write("photo.ecw", "raster");
    // The same wishes, now in the user file and with both files present. The system file still
    // says False and 0 from the save before, so this also shows that the user's values win.
    WriteUser("[Model]\nbTRI=True\nbCont=True\n[ECWSETTINGS]\nsURL=" + ecw + "\niShow=2\n");
    App().strSurfaceFile = tmp.write("work/SURFACE1.TRI", "model");
    vn::settings::LoadSettings();
    EXPECT_TRUE(App().ProjectSettings.ModelSettings.bTRI);
    EXPECT_TRUE(App().ProjectSettings.ModelSettings.bCont);
    EXPECT_EQ(App().ProjectSettings.EcwSettings.iShow, 2);
}

TEST_F(ProgramSettings, RecentFilesWhoseFileHasGoneKeepTheirSlot) {
    std::string job = tmp.write("jobs/a.VN5", "zip");
    WriteSystem("[MRU]\n1=" + job + "\n2=" + tmp.root() + "/jobs/gone.VN5\n[DATAMRU]\n10=" + job + "\n");
    vn::settings::LoadSettings();
    EXPECT_EQ(App().UserSettings.strMRU[1], job);
    // The slot is emptied and not closed up, so a file keeps its number in the list even when
    // others have gone.
    EXPECT_EQ(App().UserSettings.strMRU[2], "");
    EXPECT_EQ(App().UserSettings.strDataMRU[10], job);
}

TEST_F(ProgramSettings, ControlsReceiveMarginSupportPathAndPrintScale) {
    // The controls are recorders that note what they are given; they are put in the global state
    // before loading because LoadSettings passes the values on as it goes.
    vn::test::RecordingCADctrl cad;
    vn::test::RecordingTesselHost tessel;
    App().pCAD = &cad;
    App().Tessel = &tessel;
    WriteSystem("[Model]\ndMargin=0.75\n[General]\nSupportPath=/opt/fonts\nPRINTSCALE=250\n");
    vn::settings::LoadSettings();
    ASSERT_EQ(tessel.settings.size(), 1u);
    // The margin reaches the control as a numbered setting, in one call.
    EXPECT_EQ(tessel.settings[0], (std::pair<std::int32_t, double>{2, 0.75}));
    EXPECT_EQ(cad.document.supportPaths, std::vector<std::string>{"/opt/fonts"});
    EXPECT_EQ(cad.printScaleCalls, (std::vector<double>{250, -1}));
    // A save asks the control for its scale and does not repeat the loaded one: 250 was read, the
    // drawing now stands at 1000, and 1000 is written.
    cad.printScale = 1000; // changed in the drawing since
    vn::settings::SaveSettings();
    EXPECT_EQ(Get(System(), "GENERAL", "PRINTSCALE"), "1000");
}

TEST_F(ProgramSettings, RedirectFileNamesTheSystemSettingsFile) {
    std::string shared = tmp.write("shared/site.ini", "[DIAMOND]\ndPrismHt=0.5\n");
    // The redirect is followed only when the file it names exists. The second half points it at a
    // missing file, and the load goes back to the usual system file.
    tmp.write("config/varnel/master.ini", "[Varnel]\nini=" + shared + "\n");
    vn::settings::LoadSettings();
    EXPECT_EQ(App().strSystemIni, shared);
    EXPECT_FLOAT_EQ(App().ProjectSettings.dPrismHt, 0.5f);
    EXPECT_EQ(vn::Core().strDefaultIni, System()); // whatever master.ini says

    tmp.write("config/varnel/master.ini", "[Varnel]\nini=" + tmp.root() + "/shared/none.ini\n");
    vn::settings::LoadSettings();
    EXPECT_EQ(App().strSystemIni, System());
}

TEST_F(ProgramSettings, DwgExportOptionsMigrateOnce) {
    // The migration therefore has to create the data root as well as the folder for the export
    // settings.
    std::filesystem::remove_all(tmp.dataRoot()); // first start: no data root yet
    // One entry, ROADS, is fit to become a file of its own. The others try the ways out: an empty
    // value, a line without an equals sign, an empty name, a name that climbs out of the folder,
    // and a key in a later section.
    WriteSystem("[General]\nX=1\n[DWGExportOptions]\nbJoinContours=1\nVersion=3\nLayerTable=x\nROADS=abc\n"
                "EMPTY=\nno equals sign\n=orphan\n../evil=x\n[Other]\nLATE=1\n");
    vn::settings::LoadSettings();
    std::string folder = tmp.dataRoot() + "/DWGExportSettings";
    // The new file opens with its name as a section, then takes the general options that stood
    // beside it, then its own line. LayerTable is left out.
    EXPECT_EQ(TempAppFolder::read(folder + "/ROADS_DWGExport.txt"),
              "[ROADS]\r\n\r\nbJoinContours=1\r\nVersion=3\r\nROADS=abc\r\n");
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(folder)) files += e.is_regular_file();
    EXPECT_EQ(files, 1); // no file for EMPTY, "=orphan", "../evil" or the later section
    // Joined to the folder, that name would have landed one level up, in the data root, where the
    // count above does not look.
    EXPECT_FALSE(std::filesystem::exists(tmp.dataRoot() + "/evil_DWGExport.txt"));
    // This mark in the system file is what keeps the next start from migrating again.
    EXPECT_EQ(Get(System(), "DWGExportOptions", "HasBeenUpdated"), "1");

    // Removed so that a repeated migration would show: the old entries would bring the file back.
    std::filesystem::remove(folder + "/ROADS_DWGExport.txt");
    vn::settings::LoadSettings(); // second start: nothing to migrate
    EXPECT_FALSE(std::filesystem::exists(folder + "/ROADS_DWGExport.txt"));
}

} // namespace
