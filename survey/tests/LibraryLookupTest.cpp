// The read-only look-ups of the feature library (vn5enum): cells, global codes,
// string-type codes and the merge of an entry into a FeatureDefinition.
#include <gtest/gtest.h>

#include "LibraryFixture.h"
#include "survey/vn5enum.h"

namespace vn::test {
namespace {

// Builds a small library in which the rows stand for separate look-up cases, and keeps their
// positions as plain row numbers. The sections are filled from the top of the table down, because
// a row inserted above a held number would make that number point at another entry.
class LibraryLookupTest : public LibraryFixture {
protected:
    LibraryLookupTest() {
        lib.CreateNewLibrary();
        e = Code("Global Settings", "E", {{3, "2"}});
        // What a column means depends on the row. In this feature row 3 and 4 are the DTM and BRK
        // flags; in a code row 3 is the start/end value and 4 a modelling override.
        kerb = Feature("Kerb", "1", {{1, "kerb line"}, {3, "1"}, {4, "1"}, {5, "/\t1\tvnSolid"}});
        k = Code("Kerb", "K", {{2, "1"}, {6, "0.1"}, {10, "3"}});
        // Differs from its feature's name in case only, so that a look-up ignoring case would
        // wrongly take it for the feature's own code.
        kerbLower = Code("Kerb", "kerb");
        brkOff = Code("Kerb", "KD", {{4, "1"}});
        noModel = Code("Kerb", "KN", {{4, "0"}});
        wall = Feature("Wall", "1");
        wallCode = Code("Wall", "Wall", {{5, "16"}, {6, "5"}});
        Code("Wall", "W");
    }
    const LibraryTable& T() const { return lib.Table(); }
    int e, kerb, k, kerbLower, brkOff, noModel, wall, wallCode;
};

TEST_F(LibraryLookupTest, CellsOfFeaturesAndCodes) {
    EXPECT_EQ(vn5enum::GetLibraryFeat(T(), 0, 1), "");
    // Column 1 was filled in the Kerb row only, so a code row must be answered from its parent
    // feature. GetLibraryField, in contrast, reads the code row's own cell.
    EXPECT_EQ(vn5enum::GetLibraryFeat(T(), k, 1), "kerb line");
    EXPECT_EQ(vn5enum::GetLibraryFeat(T(), kerb, 2), "1");
    EXPECT_EQ(vn5enum::GetLibraryField(T(), k, 6), "0.1");
    EXPECT_EQ(vn5enum::GetLibraryGlobal(T(), 0), "Global Settings");
    // Row 99 is past the end of this table. ADD_FAILURE keeps the test from passing silently if
    // nothing is thrown.
    try {
        vn5enum::GetLibraryField(T(), 99, 0);
        ADD_FAILURE();
    } catch (const VnError& err) {
        EXPECT_EQ(err.number(), 34);
    }
}

TEST_F(LibraryLookupTest, CodeNamedAsFeatureCountsCase) {
    EXPECT_EQ(vn5enum::FindFieldCodeNamedAsFeature(T(), kerb), -1); // "kerb" is not "Kerb"
    EXPECT_EQ(vn5enum::FindFieldCodeNamedAsFeature(T(), wall), wallCode);
}

TEST_F(LibraryLookupTest, GlobalAndStringTypeCodes) {
    struct Case {
        const char* text;
        bool justGlobal;
    };
    // "e" finds E because case is ignored here, and "+" comes with the new library. The heading
    // "Global Settings" is no code, although GetLibraryIsGlobal accepts its row 0 below.
    for (const Case& c : {Case{"E", true}, Case{"e", true}, Case{"+", true}, Case{"Kerb", false},
                          Case{"K", false}, Case{"nowhere", false}, Case{"Global Settings", false}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(vn5enum::isJustGlobalCode(T(), c.text), c.justGlobal);
    }
    EXPECT_TRUE(vn5enum::GetLibraryIsGlobal(T(), e));
    EXPECT_TRUE(vn5enum::GetLibraryIsGlobal(T(), 0));
    EXPECT_FALSE(vn5enum::GetLibraryIsGlobal(T(), k));
    EXPECT_FALSE(vn5enum::GetLibraryIsGlobal(T(), kerb));
    EXPECT_TRUE(vn5enum::GetLibraryFeatureIsStringType(T(), e));
    EXPECT_TRUE(vn5enum::GetLibraryFeatureIsStringType(T(), k));
    // K and this code share a feature of type 1 but get different answers, so the feature's type
    // alone does not decide. K has cells of its own; this row has none.
    EXPECT_FALSE(vn5enum::GetLibraryFeatureIsStringType(T(), kerbLower));
}

// The only row is at level 2 with no level 1 row above it, so it has no parent. The look-up then
// reports through the message routine and returns false instead of throwing.
TEST_F(LibraryLookupTest, AFieldCodeWithoutSectionIsAParentError) {
    vn::grid::Grid orphan(1, LibColumns);
    orphan.SetTextMatrix(0, 0, "Z");
    orphan.Outline().SetLevel(0, 2);
    orphan.Outline().SetIsSubTotal(0, true);
    LibraryTable table(orphan);
    EXPECT_FALSE(vn5enum::GetLibraryIsGlobal(table, 0));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].prompt, "Z Parent Error");
    EXPECT_EQ(messages.messages[0].title, "Orlith Varnel");
}

TEST_F(LibraryLookupTest, MergingAFeatureRowOrACodeRow) {
    FeatureDefinition feature;
    // A marker value: it survives only if the merge leaves the field alone. Merging a code row
    // sets it to -1, as the next cases show.
    feature.DimsFromLibrary = 7;
    vn5enum::GetLibraryFeatureDefinition(T(), kerb, feature);
    EXPECT_EQ(feature.Name, "Kerb");
    EXPECT_EQ(feature.FeatureType, "1");
    EXPECT_EQ(feature.DTM, 1);
    EXPECT_EQ(feature.BRK, 1);
    EXPECT_EQ(feature.Visualisation, "/\t1\tvnSolid");
    EXPECT_EQ(feature.Curve, 0);
    EXPECT_EQ(feature.DimsFromLibrary, 7); // no code named "Kerb": feature cells only

    FeatureDefinition code;
    vn5enum::GetLibraryFeatureDefinition(T(), k, code);
    EXPECT_EQ(code.Name, "Kerb");
    EXPECT_EQ(code.Curve, 1);
    // Curve, Dim1 and CalcLevel come from columns 2, 6 and 10 of K's own row, while the name and
    // description come from the Kerb row.
    EXPECT_EQ(code.Dim1, "0.1");
    EXPECT_EQ(code.CalcLevel, 3);
    EXPECT_EQ(code.Description, "kerb line");
    EXPECT_EQ(code.DimsFromLibrary, -1);

    FeatureDefinition withCode; // a feature row with a code of its own name merges both
    vn5enum::GetLibraryFeatureDefinition(T(), wall, withCode);
    EXPECT_EQ(withCode.Method, 16);
    EXPECT_EQ(withCode.Dim1, "5");

    FeatureDefinition global; // a global code leaves the feature's fields alone
    global.Name = "Kerb";
    global.FeatureType = "1";
    vn5enum::GetLibraryFeatureDefinition(T(), e, global);
    EXPECT_EQ(global.Name, "Kerb");
    EXPECT_EQ(global.StartEnd, 2);
    EXPECT_EQ(global.DimsFromLibrary, -1);
}

// Kerb itself has DTM and BRK both at 1, so a 0 here can only come from the code's column 4: "1"
// keeps DTM and drops BRK, "0" drops both.
TEST_F(LibraryLookupTest, ModellingOverrides) {
    FeatureDefinition dtmOnly;
    vn5enum::GetLibraryFeatureDefinition(T(), brkOff, dtmOnly);
    EXPECT_EQ(dtmOnly.DTM, 1);
    EXPECT_EQ(dtmOnly.BRK, 0);
    FeatureDefinition none;
    vn5enum::GetLibraryFeatureDefinition(T(), noModel, none);
    EXPECT_EQ(none.DTM, 0);
    EXPECT_EQ(none.BRK, 0);
}

TEST_F(LibraryLookupTest, ANumberCellThatIsNotANumberFailsTheMerge) {
    lib.gridLib.SetTextMatrix(k, 3, "end");
    FeatureDefinition record;
    try {
        vn5enum::GetLibraryFeatureDefinition(T(), k, record);
        ADD_FAILURE();
    } catch (const VnError& err) {
        EXPECT_EQ(err.number(), 37);
        EXPECT_NE(err.description().find("row " + std::to_string(k) + ", column 3"), std::string::npos)
            << err.description();
    }
    // Column 3 must be emptied first, or the merge would fail on it again before the method could
    // be checked. An empty number cell is accepted.
    lib.gridLib.SetTextMatrix(k, 3, "");
    lib.gridLib.SetTextMatrix(k, 5, "x"); // the method cell reads by the leading-number rule
    EXPECT_NO_THROW(vn5enum::GetLibraryFeatureDefinition(T(), k, record));
    EXPECT_EQ(record.Method, 0);
}

TEST_F(LibraryLookupTest, MergeByFeatureNameCountsCase) {
    FeatureDefinition record;
    EXPECT_FALSE(vn5enum::GetLibraryFeatureDefinitionFromFeaturename("kerb", "", T(), record));
    // K exists, but as a field code; only feature names count for this merge.
    EXPECT_FALSE(vn5enum::GetLibraryFeatureDefinitionFromFeaturename("K", "", T(), record));
    EXPECT_TRUE(vn5enum::GetLibraryFeatureDefinitionFromFeaturename("Kerb", "", T(), record));
    EXPECT_EQ(record.Name, "Kerb");
}

} // namespace
} // namespace vn::test
