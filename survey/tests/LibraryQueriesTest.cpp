// The feature library's queries: feature and field-code lists, option lists,
// the current visualisation table, override lists and symbol loading.
#include <gtest/gtest.h>

#include "LibraryFixture.h"
#include "survey/LibraryChoices.h"
#include "testsupport/RecordingCADctrl.h"

namespace vn::test {
namespace {

// Starts from a new library, whose STATION section already holds the codes STN and RO, and gives
// that section type 0. The expected lists therefore begin with these entries, and each test adds
// just the features it needs.
class LibraryQueriesTest : public LibraryFixture {
protected:
    LibraryQueriesTest() {
        lib.CreateNewLibrary();
        Feature("STATION", "0");
    }
    // The order of the two calls is free: Code creates the section if it does not exist, and
    // Feature then finds it and sets its type.
    void AddTree() { Code("TREE", "TR", {{5, "9"}}), Feature("TREE", "0"); }
    void AddKerb() {
        Code("KERB", "KB");
        // The visualisation entry is split by tabs; the override list is its seventh field, after
        // three empty ones. Within the list the layer comes first and the MX name sixth.
        Feature("KERB", "1", {{5, "/\t1\tvnSolid\t\t\t\t" + std::string("KL,KT,LT,FL,VR,MXK,SL") + "\t"}});
    }
};

TEST_F(LibraryQueriesTest, AnEmptyLibraryListsNothing) {
    frmLib empty;
    empty.CreateNewLibrary();
    // Removes the STATION section from the bottom up, since each removal moves the rows below it
    // up by one.
    empty.gridLib.RemoveItem(5), empty.gridLib.RemoveItem(4), empty.gridLib.RemoveItem(3);
    for (int filter : {-1, 1, 2, 3, 99}) EXPECT_EQ(empty.GetFeatureList(filter), "");
    for (const char* filter : {"", "2PT", "3PT", "ALLPT", "1STPT"})
        EXPECT_EQ(empty.GetFieldCodeList(filter), "");
}

TEST_F(LibraryQueriesTest, ListsByTypeAndMethod) {
    AddTree();
    AddKerb();
    Feature("GAP", ""); // no type: a point feature
    Code("GAP", "G", {{5, "10"}});
    // Filter 1 takes type 0 and blank types, 99 takes the line feature and -1 takes all of them,
    // in table order.
    EXPECT_EQ(lib.GetFeatureList(1), "STATION,TREE,GAP,");
    EXPECT_EQ(lib.GetFeatureList(99), "KERB,");
    EXPECT_EQ(lib.GetFeatureList(-1), "STATION,TREE,KERB,GAP,");
    // Methods 9 and 10 add the "->Symbol" texts, and KB is left out because its feature is not a
    // point feature. The empty filter lists it, without such texts.
    EXPECT_EQ(lib.GetFieldCodeList("ALLPT"), "STN,RO,TR->Symbol (1pt and Dim),G->Symbol (2pt),");
    EXPECT_EQ(lib.GetFieldCodeList(""), "STN,RO,TR,KB,G,");
    EXPECT_EQ(lib.GetFieldCodeList("2PT"), "G,");
    EXPECT_EQ(lib.GetFieldCodeList("3PT"), "");
    EXPECT_EQ(lib.GetFieldCodeList("1STPT"), "TR");
}

TEST_F(LibraryQueriesTest, FirstPointCodeFallsBackToTheLastStationCode) {
    AddKerb();
    // No code has a one-point symbol method here, so the last code under STATION is used. Once
    // STATION is no longer a point feature, that fallback is gone too.
    EXPECT_EQ(lib.GetFieldCodeList("1STPT"), "RO");
    lib.gridLib.SetTextMatrix(lib.Table().Find("STATION"), 2, "1");
    EXPECT_EQ(lib.GetFieldCodeList("1STPT"), "");
}

TEST_F(LibraryQueriesTest, FeatureBackToFieldCode) {
    AddTree();
    EXPECT_EQ(lib.FeatureBACKTOfield("TREE"), "TR");
    // Case counts, so "tree" matches no feature and comes back unchanged. A feature that exists
    // but has no code raises error 773 instead.
    EXPECT_EQ(lib.FeatureBACKTOfield("tree"), "tree");
    lib.FindSection("EMPTY");
    try {
        lib.FeatureBACKTOfield("EMPTY");
        ADD_FAILURE();
    } catch (const VnError& e) {
        EXPECT_EQ(e.number(), 773);
    }
}

TEST_F(LibraryQueriesTest, OptionLists) {
    EXPECT_EQ(LibraryChoices::GetFeatureCurveOptions(),
              "#0;--None--|#1;Curve|#2;Gap|#3;DiscCurve|#4;DiscSt|");
    EXPECT_EQ(LibraryChoices::GetFeatureDTMOptions(), "#0;NO|#1;DTM|#2;BRK|#3;--Reset--|");
    std::string methods = LibraryChoices::GetFeatureMethodOptions();
    EXPECT_EQ(methods.substr(0, 21), "#0;Detail|#1;Parallel");
    EXPECT_TRUE(methods.ends_with("|#18;Geismar Trolley Data|#19;4pt Closed String|#20;--None--|"))
        << methods;
}

TEST_F(LibraryQueriesTest, LoadVisGridFindsTheFeatureWithRegardToCase) {
    AddKerb();
    AddTree();
    EXPECT_TRUE(lib.LoadVisGrid("KERB Features"));
    EXPECT_EQ(lib.ShownPane(), LibPane::Feature);
    // One heading row plus one entry. TREE has no visualisation cell and leaves the heading alone,
    // which also shows that KERB's entry was cleared.
    EXPECT_EQ(lib.gridVis.Rows(), 2);
    EXPECT_EQ(lib.gridVis.TextMatrix(1, 2), "vnSolid");
    EXPECT_EQ(lib.fraCaption, "KERB Feature Options");
    EXPECT_TRUE(lib.LoadVisGrid("TREE"));
    EXPECT_EQ(lib.gridVis.Rows(), 1);
    EXPECT_TRUE(lib.LoadVisGrid("KERB"));
    EXPECT_EQ(lib.gridVis.Rows(), 2);
    EXPECT_FALSE(lib.LoadVisGrid("kerb"));
    EXPECT_FALSE(lib.LoadVisGrid("Global Settings"));
}

TEST_F(LibraryQueriesTest, LayerOverrides) {
    AddKerb();
    // The suffixes after the hyphen are ignored, so each of these names leads to KERB. A name that
    // starts with the hyphen leads to no feature.
    for (const char* layer : {"KERB", "KERB-Text", "KERB-text", "KERB-HIDE", "KERB-Fluff-Text"}) {
        SCOPED_TRACE(layer);
        EXPECT_EQ(lib.GetLayerOverrides(layer), "KL,KT,LT,FL,VR,MXK,SL");
    }
    EXPECT_EQ(lib.GetLayerOverrides("-TextKERB"), "");
    EXPECT_EQ(lib.GetMXOverrides("KERB"), "MXK");
    EXPECT_EQ(lib.GetMXOverrides("NOTHING"), "");
    // The pane shows the list; storing it back keeps it.
    EXPECT_EQ(lib.feature.txtFeatMX, "MXK");
    lib.feature.txtFeatLayer = "NEWL";
    // The edited text is only in the pane until moving to row 0 stores it. Just the first entry
    // changes, from KL to NEWL.
    lib.MakeCurrent(0);
    EXPECT_EQ(lib.GetLayerOverrides("KERB"), "NEWL,KT,LT,FL,VR,MXK,SL");
}

TEST_F(LibraryQueriesTest, SymbolsOfAFeatureAreLoaded) {
    RecordingCADctrl cad;
    App().pCAD = &cad;
    App().UserSettings.strSymbolsFolder = "/sym";
    Code("MH", "MH1");
    // Entries are separated by "\r". The two "+" entries name symbols to load, while the "/" entry
    // between them is a line and must be skipped.
    Feature("MH", "0", {{5, "+\t1\tMANHOLE\r/\t1\tvnSolid\r+\t2\tCOVER"}});
    cad.undoGroupOpen = true;
    lib.PreLoadSymbolsForFeature("MH1");
    EXPECT_EQ(cad.loadedSymbols, (std::vector<std::string>{"/sym/MANHOLE.VDF", "/sym/COVER.VDF"}));
    EXPECT_EQ(cad.undoGroupBegins, 2);
    lib.PreLoadSymbolsForFeature("nothing");
    EXPECT_EQ(cad.loadedSymbols.size(), 2u);
    // The global pointer outlives the local cad, so it must be cleared before returning. The
    // checks above are EXPECTs, which carry on after a failure and still reach this line.
    App().pCAD = nullptr;
}

} // namespace
} // namespace vn::test
