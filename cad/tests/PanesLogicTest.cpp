// The logic of the drawing's panes and windows, without a screen: the
// property pane (filtered properties, viewport scale, insertion point), the
// symbol page (tabs, choice), the print plan and page grid, the layer tree
// and its visibility sets, and the overview's mapping, clicks and drags.
#include "cad/LayerControl.h"
#include "cad/Overview.h"
#include "cad/PrintLayout.h"
#include "cad/PropertyPane.h"
#include "cad/SymbolPage.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace cad;
using cadengine::Point3;

namespace {

// ---- property pane ----

class PropertyPaneTest : public ::testing::Test {
protected:
    // The sheet's entity list holds the viewport, not the model. The document owns the entity
    // after Add, and the pointer returned is only borrowed. Each call adds a layout named A1, so a
    // test calls this once.
    cadengine::ViewportEntity* AddViewport() {
        cadengine::Layout& sheet = doc.Tables().AddLayout("A1");
        auto vp = doc.NewEntity<cadengine::ViewportEntity>();
        vp->centre = {100, 100, 0}, vp->width = 200, vp->height = 150;
        // A viewport 150 high on paper showing 75 of the drawing gives the scale 1000 * 75 / 150 =
        // 500, the figure the scale tests start from.
        vp->viewCentre = {5000.5, 2000.25, 0}, vp->viewHeight = 75;
        return doc.Add(std::move(vp), &sheet.entities);
    }
    cadengine::TextEntity* AddText(Point3 at) {
        auto text = doc.NewEntity<cadengine::TextEntity>();
        text->text = "KERB", text->insertion = at;
        return doc.Add(std::move(text));
    }
    // The set is emptied first, so the pane sees exactly the entities passed here. An empty list
    // is a valid call and stands for "nothing selected".
    void Show(std::initializer_list<cadengine::Entity*> entities) {
        set.Clear();
        for (cadengine::Entity* e : entities) set.Add(e);
        pane.RefreshNewSelection(&doc, &set);
    }
    // The pointer goes into the pane's own row list. The tests therefore ask for the row again
    // after each refresh or edit instead of keeping it. A null result means that the pane offers
    // no such property.
    const PropertyRow* Row(const std::string& name) const {
        for (const PropertyRow& row : pane.Rows())
            if (row.name == name) return &row;
        return nullptr;
    }
    // The selection set is built on the document, so the document has to be declared before it.
    // Members are destroyed in reverse order, which also lets the document outlive the set and the
    // pane.
    cadengine::Document doc;
    cadengine::SelectionSet set{doc, "Click"};
    frmProp pane;
};

TEST_F(PropertyPaneTest, ViewportScaleShowsOneToNAndATypedScaleSetsTheViewHeight) {
    cadengine::ViewportEntity* vp = AddViewport();
    Show({vp});
    EXPECT_TRUE(pane.fraViewPortVisible);
    EXPECT_EQ(pane.txtViewScale, "500.000");
    EXPECT_EQ(pane.txtViewCentre, "5000.500,2000.250,0.000");
    EXPECT_TRUE(pane.txtViewScaleTag.empty());

    // Leaving the box without a change does nothing.
    pane.txtViewScale = "100";
    // The text was assigned directly, without txtViewScale_Change, so the tag is still empty.
    // Leaving the box goes by that tag and not by comparing texts, which is why the "100" is not
    // applied.
    EXPECT_FALSE(pane.txtViewScale_LostFocus());
    EXPECT_DOUBLE_EQ(vp->viewHeight, 75);

    pane.txtViewScale_Change("250");
    EXPECT_EQ(pane.txtViewScaleTag, "*");
    EXPECT_TRUE(pane.txtViewScale_LostFocus());
    // The typed scale is turned back into a view height through the paper height: 250 * 150 / 1000
    // = 37.5. The viewport's size on the sheet stays the same, and only what it shows changes.
    EXPECT_DOUBLE_EQ(vp->viewHeight, 37.5);

    // The whole text must be a finite number above zero. "500x" and "1,5" begin with a number but
    // have something left over, and "nan" needs a check of its own because number parsers commonly
    // accept it. After each refusal the height is still 37.5 from the edit above.
    for (const char* refused : {"", "0", "-5", "abc", "500x", "1,5", "nan"}) {
        pane.txtViewScale_Change(refused);
        EXPECT_FALSE(pane.txtViewScale_LostFocus()) << refused;
        EXPECT_DOUBLE_EQ(vp->viewHeight, 37.5) << refused;
    }
}

TEST_F(PropertyPaneTest, ActivatingAViewportMakesItTheLayoutsActiveOneAndReleasingUpdatesItsVariables) {
    cadengine::ViewportEntity* vp = AddViewport();
    Show({vp});
    std::vector<std::string> updated;
    pane.updateUserVars = [&](const std::string& layout) { updated.push_back(layout); };
    pane.chkActivate_Click(true);
    // The layout remembers its active viewport by handle, not by pointer, and a handle of 0 stands
    // for no active viewport.
    EXPECT_EQ(doc.Tables().Layouts().Find("A1")->activeViewport, vp->GetHandle());
    EXPECT_TRUE(pane.chkActivate);
    pane.chkActivate_Click(false);
    EXPECT_EQ(doc.Tables().Layouts().Find("A1")->activeViewport, 0u);
    // The list is compared after both clicks and holds a single A1, so the pair of clicks gives
    // one notice and not two.
    EXPECT_EQ(updated, std::vector<std::string>{"A1"});
}

TEST_F(PropertyPaneTest, TwoEntitiesShowTheirCommonPropertiesAndNoneShowsTheDocument) {
    cadengine::ViewportEntity* vp = AddViewport();
    // The viewport is shown first so that its frame is switched on. The later check that the frame
    // is hidden then proves that a new selection switches it off.
    Show({vp});
    cadengine::TextEntity* a = AddText({1, 2, 0});
    cadengine::TextEntity* b = AddText({3, 4, 0});
    Show({a, b});
    EXPECT_FALSE(pane.fraViewPortVisible);
    ASSERT_NE(Row("TextString"), nullptr);
    EXPECT_EQ(Row("TextString")->value, "KERB");
    EXPECT_EQ(Row("InsertionPoint")->value, ""); // they differ
    // Two entities cannot share a handle, so this row is blank in every selection of several. The
    // row itself stays in the list, since both entities have the property.
    EXPECT_EQ(Row("Handle")->value, "");

    // A line has no text, so TextString drops out of the common properties altogether, while Layer
    // belongs to both and stays. A missing row and a blank value thus mean different things.
    auto line = doc.NewEntity<cadengine::LineEntity>();
    Show({a, doc.Add(std::move(line))});
    EXPECT_EQ(Row("TextString"), nullptr);
    EXPECT_NE(Row("Layer"), nullptr);

    Show({});
    EXPECT_TRUE(pane.ShowingDocument());
    EXPECT_NE(Row("ActiveLayer"), nullptr);
}

TEST_F(PropertyPaneTest, FilteredPropertiesNeverAppear) {
    Show({AddText({0, 0, 0})});
    for (const char* hidden : {"Area", "Length", "ID", "Visible", "Highlight", "ExtrusionVector"})
        EXPECT_EQ(Row(hidden), nullptr) << hidden;
    // One name is all capitals and the other all small letters, and both are found, so the filter
    // does not depend on how a property name is written.
    EXPECT_TRUE(IsFilteredProperty("VISIBLEONSCREEN"));
    EXPECT_TRUE(IsFilteredProperty("grips"));
    EXPECT_FALSE(IsFilteredProperty("Layer"));
}

TEST_F(PropertyPaneTest, InsertionPointIsEditedThroughThePrompt) {
    cadengine::TextEntity* text = AddText({1, 2, 3});
    Show({text});
    std::string asked, offered;
    auto answer = [&](std::string reply) {
        return [&, reply](const std::string& prompt, const std::string&, const std::string& current) {
            asked = prompt, offered = current;
            return reply;
        };
    };
    // An empty reply counts as Cancel: the request reports false and the point stays, though the
    // prompt has been shown with the present coordinates as its default.
    EXPECT_FALSE(pane.EditRequest("InsertionPoint", answer("")));
    EXPECT_EQ(text->insertion, (Point3{1, 2, 3}));
    EXPECT_EQ(asked, "New Insertion Point");
    EXPECT_EQ(offered, "1,2,3");

    // Without a height the point keeps its own; a field that is not a number
    // (a typing slip) is refused and moves nothing.
    EXPECT_TRUE(pane.EditRequest("insertionpoint", answer("10,20")));
    EXPECT_EQ(text->insertion, (Point3{10, 20, 3}));
    // The row is refreshed by the edit itself, without a new selection. It shows the point in
    // brackets, whereas the prompt offers the same kind of value without them.
    EXPECT_EQ(Row("InsertionPoint")->value, "(10,20,3)");
    // Each refused text is named, as at a pick: a point beyond the
    // coordinates' reach too, in the prompt and typed into the row.
    const struct {
        // The text as typed, used once as the prompt's reply and once as the row's new value.
        const char* slip;
        // The number of fields is judged before their content: "abc" is a single field and so "no
        // point", while "5,x,7" has three fields and the message can name the northing as the bad
        // one. A field that is a number is then held against the coordinates' reach, as 1e12
        // shows.
        const char* told;
    } slips[] = {
        {"5,x,7", "InsertionPoint refused: the northing \"x\" is not a number"},
        {"abc", "InsertionPoint refused: \"abc\" is no point (type easting,northing[,level])"},
        {"5", "InsertionPoint refused: \"5\" is no point (type easting,northing[,level])"},
        {"1,2,3,4", "InsertionPoint refused: \"1,2,3,4\" is no point (type easting,northing[,level])"},
        {"1e12,8000", "InsertionPoint refused: the easting \"1e12\" is out of range (coordinates reach "
                      "100000000 m)"},
        {"5050,8050,nan", "InsertionPoint refused: the level \"nan\" is not a number"},
    };
    // Both ways of editing must give the same message and leave the text at (10,20,3), so a slip
    // in the last field may not move the first two.
    for (const auto& c : slips) {
        SCOPED_TRACE(c.slip);
        EXPECT_FALSE(pane.EditRequest("InsertionPoint", answer(c.slip)));
        EXPECT_EQ(pane.Refusal(), c.told);
        EXPECT_FALSE(pane.EditProperty("InsertionPoint", c.slip));
        EXPECT_EQ(pane.Refusal(), c.told);
        EXPECT_EQ(text->insertion, (Point3{10, 20, 3}));
    }
    // Brackets are accepted, so a value in the form the row displays can be typed back. A
    // successful edit also clears the last refusal; otherwise an old message would stay beside a
    // good value.
    EXPECT_TRUE(pane.EditProperty("InsertionPoint", "(5050,8050,43)"));
    EXPECT_EQ(pane.Refusal(), "");
    EXPECT_EQ(text->insertion, (Point3{5050, 8050, 43}));

    // The note is cleared so that an empty text afterwards shows the prompt was not opened.
    // TextString is refused by EditRequest before any question is put.
    asked.clear();
    EXPECT_FALSE(pane.EditRequest("TextString", answer("1,1")));
    EXPECT_TRUE(asked.empty());
}

TEST_F(PropertyPaneTest, EditsApplyToEverySelectedEntityAndBadValuesChangeNothing) {
    cadengine::TextEntity* a = AddText({1, 2, 0});
    cadengine::TextEntity* b = AddText({3, 4, 0});
    Show({a, b});
    // No layer KERB exists yet. Setting the property makes the layer in the document as well, so
    // that the entities do not name a layer missing from the table.
    EXPECT_TRUE(pane.EditProperty("Layer", "KERB"));
    EXPECT_EQ(a->layer, "KERB");
    EXPECT_EQ(b->layer, "KERB");
    EXPECT_NE(doc.Layers().Find("KERB"), nullptr);
    EXPECT_FALSE(pane.EditProperty("Height", "-2"));
    EXPECT_FALSE(pane.EditProperty("Height", "tall"));
    // AddText sets no height, so 1.0 is the value a new text starts with, still there after the
    // negative and the non-numeric entry.
    EXPECT_DOUBLE_EQ(a->height, 1.0);
    // The handle identifies the entity in its document, so the row can be read but not edited.
    EXPECT_FALSE(pane.EditProperty("Handle", "FF"));
    EXPECT_TRUE(pane.EditProperty("Height", "2.5"));
    EXPECT_DOUBLE_EQ(b->height, 2.5);
}

// ---- symbol page ----

class SymbolPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The 3D folder holds a drawing of its own, so a page that did not leave the folder out
        // would show CUBE. OAK lies in both Trees and Signs to test equal names.
        for (const char* sub : {"Trees", "Signs", "3D"}) std::filesystem::create_directories(root() / sub);
        for (const char* file : {"MANHOLE.VDF", "post.vdf", "notes.txt", "Trees/OAK.VDF", "Trees/ASH.VDF",
                                 "Signs/STOP.VDF", "Signs/OAK.VDF", "3D/CUBE.VDF"})
            std::ofstream(root() / file) << "x";
        // The recorder takes the place of real drawing loading, which is why the files need no
        // valid content. It is set before LoadPreviews because that call already fills the first
        // tab.
        page.loadPicture = [this](const std::string&, const std::string& key) { loaded.push_back(key); };
        page.LoadPreviews("+", root().string(), "");
    }
    std::filesystem::path root() const { return folder.path() / "Symbols"; }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const SymbolItem& item : page.Items()) texts.push_back(item.text);
        return texts;
    }
    // The -1 for a missing text is also what AcceptSelected takes for "nothing selected", so a
    // name that is not listed ends in an empty choice.
    int Find(const std::string& text) const {
        for (size_t i = 0; i < page.Items().size(); ++i)
            if (page.Items()[i].text == text) return static_cast<int>(i);
        return -1;
    }
    vn::test::TempFolder folder;
    frmSymPage page;
    // The keys in the order the page asked for pictures. A key is the file name with its extension
    // but without its folder, for example OAK.VDF.
    std::vector<std::string> loaded;
};

TEST_F(SymbolPageTest, TabsAreTheFolderItsSubFoldersWithout3DAndAll) {
    EXPECT_EQ(page.Caption(), "Varnel Symbols");
    // The sub-folders in the folder listing's order (names compared without case).
    EXPECT_EQ(page.Tabs(), (std::vector<std::string>{"Symbols", "Signs", "Trees", "All"}));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"MANHOLE", "post"})); // .vdf in any case, nothing else

    // "All" is the last tab, after the folder and its sub-folders. It gathers MANHOLE, post, STOP,
    // ASH and one OAK, hence the five below.
    page.FillList(page.Tabs().size() - 1);
    for (const std::string& text : Texts()) EXPECT_NE(text, "CUBE");
    EXPECT_EQ(Texts().size(), 5u); // one OAK: the second folder's is not loaded
}

TEST_F(SymbolPageTest, ChoosingInASubFolderGivesTheRelativeNameAndTheRootGivesTheBareName) {
    page.FillList(2); // Trees
    EXPECT_EQ(Texts(), (std::vector<std::string>{"ASH", "OAK"}));
    page.AcceptSelected(Find("OAK"));
    // The name is relative to the symbols folder, with a backslash between folder and symbol on
    // every platform, and without the extension.
    EXPECT_EQ(page.strSelect, "Trees\\OAK");

    page.FillList(0);
    page.AcceptSelected(Find("MANHOLE"));
    EXPECT_EQ(page.strSelect, "MANHOLE");
}

TEST_F(SymbolPageTest, ADrawingNameAlreadyLoadedFromAnotherFolderIsNotLoadedAgain) {
    page.FillList(2); // Trees: OAK
    page.FillList(1); // Signs: STOP only, OAK already loaded from Trees
    EXPECT_EQ(Texts(), (std::vector<std::string>{"STOP"}));
    // Pictures are shared between the tabs under the bare file name, so the folder visited first
    // keeps the key. Trees was filled first here, and Signs then lists STOP alone.
    EXPECT_EQ(std::count(loaded.begin(), loaded.end(), "OAK.VDF"), 1);
}

TEST_F(SymbolPageTest, SetDefaultMatchesExactlyAndNoSelectionLeavesTheChoiceEmpty) {
    // Only the case differs, and nothing becomes selected: the default is compared letter by
    // letter, unlike the file extension, which is taken in any case.
    page.SetDefault("manhole");
    for (const SymbolItem& item : page.Items()) EXPECT_FALSE(item.selected);
    page.SetDefault("MANHOLE");
    EXPECT_TRUE(page.Items()[Find("MANHOLE")].selected);
    page.AcceptSelected(-1);
    EXPECT_EQ(page.strSelect, "");
}

TEST(SymbolPageFolders, LineStylesAndAMissingFolderGiveNoPictures) {
    frmSymPage page;
    // A folder that does not exist raises no error. The page still gets its caption and its two
    // fixed tabs, only without pictures.
    page.LoadPreviews("/", "", "/no/such/folder");
    EXPECT_EQ(page.Caption(), "Varnel Line Styles");
    EXPECT_EQ(page.Tabs(), (std::vector<std::string>{"LineStyles", "All"}));
    EXPECT_TRUE(page.Items().empty());
}

// ---- printing and the page preview ----

TEST(PrintPlanTest, ModelPrintsTheVisibleWindowAtOneToNAndPaperAtOneToOne) {
    const std::array<double, 4> screen{100, 200, 300, 350};
    const PrintPlan model = PlanPrint("Model", 500, screen);
    EXPECT_TRUE(model.model);
    EXPECT_TRUE(model.hasWindow);
    EXPECT_EQ(model.window, screen);
    // In the model, 1000 paper units stand for 500 drawing units, so one drawing unit takes two
    // units on the paper.
    EXPECT_EQ(model.paperUnits, 1000);
    EXPECT_EQ(model.drawingUnits, 500);
    EXPECT_FALSE(model.option2);
    EXPECT_TRUE(model.option3);

    // The scale and the window are passed for a sheet too but have no effect: a layout is already
    // drawn at paper size. The two options change places, so exactly one of them is set in each
    // case.
    const PrintPlan paper = PlanPrint("A1 Sheet", 500, screen);
    EXPECT_FALSE(paper.model);
    EXPECT_FALSE(paper.hasWindow);
    EXPECT_EQ(paper.paperUnits, 1);
    EXPECT_EQ(paper.drawingUnits, 1);
    EXPECT_TRUE(paper.option2);
    EXPECT_FALSE(paper.option3);
}

TEST(PagePreviewTest, ADrawing300By200OnA4PortraitIsSixPagesRowByRow) {
    frmPreview preview;
    preview.Form_Load();
    EXPECT_EQ(preview.Label1, "Page 1 of 1");
    // The extents go in as left, bottom, right, top. One page covers 210 / 2.002 = 104.9 by 297 /
    // 2.002 = 148.4 drawing units, so 300 across needs 2.86, rounded up to 3 columns, and 200 up
    // needs 1.35, rounded up to 2 rows.
    preview.UpdateViewMultiPages({1000, 2000, 1300, 2200}, 210, 297);
    EXPECT_EQ(preview.Columns, 3);
    EXPECT_EQ(preview.Rows, 2);
    EXPECT_EQ(preview.MaxPages, 6);
    EXPECT_EQ(preview.Label1, "Page(s) 1 of 6");
    EXPECT_TRUE(preview.cmdNextEnabled);
    EXPECT_FALSE(preview.cmdPrevEnabled);

    const double pw = 210 / 2.002, ph = 297 / 2.002;
    // Pages start at the drawing's top left corner, so the first window is fixed by the left and
    // top edges. Its right and bottom follow from the page size, not from the drawing.
    auto window = preview.PageWindow(); // top left
    EXPECT_NEAR(window[0], 1000, 1e-9);
    EXPECT_NEAR(window[3], 2200, 1e-9);
    EXPECT_NEAR(window[2] - window[0], pw, 1e-9);
    EXPECT_NEAR(window[3] - window[1], ph, 1e-9);

    // Page numbers begin at 1 while rows and columns begin at 0. For page 4 the index is 3, and 3
    // / 3 gives row 1 with remainder 0. Its top edge is one page height below 2200, at about
    // 2051.6.
    for (int i = 0; i < 3; ++i) preview.cmdNext_Click(); // page 4: row 1, column 0
    window = preview.PageWindow();
    EXPECT_NEAR(window[0], 1000, 1e-9);
    EXPECT_NEAR(window[3], 2200 - ph, 1e-9);
    EXPECT_EQ(preview.Label1, "Page(s) 4  of 6");
    preview.cmdNext_Click();
    preview.cmdNext_Click();
    EXPECT_FALSE(preview.cmdNextEnabled);
    preview.cmdNext_Click(); // past the last page: nothing
    EXPECT_EQ(preview.CurentPage, 6);
    for (int i = 0; i < 5; ++i) preview.cmdPrev_Click();
    EXPECT_EQ(preview.CurentPage, 1);
    EXPECT_FALSE(preview.cmdPrevEnabled);
}

TEST(PagePreviewTest, AnEmptyDrawingHasNoPagesAndASmallOneHasOne) {
    frmPreview preview;
    // Extents without size need zero columns and zero rows, so there is no page at all and nothing
    // to step to. The 50 by 50 drawing below fits inside one page both ways and is rounded up to 1
    // by 1.
    preview.UpdateViewMultiPages({0, 0, 0, 0}, 210, 297);
    EXPECT_EQ(preview.MaxPages, 0);
    EXPECT_FALSE(preview.cmdNextEnabled);
    preview.UpdateViewMultiPages({0, 0, 50, 50}, 210, 297);
    EXPECT_EQ(preview.MaxPages, 1);
    EXPECT_FALSE(preview.cmdNextEnabled);
}

// ---- layer window ----

class LayerControlTest : public ::testing::Test {
protected:
    // The window does not follow the document by itself, so the list is loaded again once the
    // layers exist. The document brings a layer 0 of its own, which is why it turns up in the
    // expected trees.
    void Make(std::initializer_list<const char*> names) {
        for (const char* name : names) doc.EnsureLayer(name);
        window.LoadLayerList();
    }
    // One blank per level stands in front of each name, so a test compares order and nesting in a
    // single list.
    std::vector<std::string> Tree() const {
        std::vector<std::string> rows;
        for (const LayerRow& row : window.Rows()) rows.push_back(std::string(row.level, ' ') + row.name);
        return rows;
    }
    bool On(const char* layer) const { return doc.Layers().Find(layer)->on; }
    cadengine::Document doc;
    std::vector<std::string> erased, deleted;
    int redraws = 0;
    // The window works on the document directly and leaves the rest to callbacks: redrawing,
    // erasing a layer's entities and deleting a layer come first. The ones left null are not
    // needed by these tests.
    frmLayerControl window{doc,
                           {[this] { ++redraws; }, [this](const std::string& l) { erased.push_back(l); },
                            [this](const std::string& l) {
                                // Unlike the erase callback, which only takes notes, this one
                                // really deletes the layer, so that the reloaded list can be
                                // checked for the missing row.
                                deleted.push_back(l);
                                doc.DeleteLayer(l);
                            },
                            nullptr, nullptr, nullptr}};
};

TEST_F(LayerControlTest, LayersAreGroupedByTheTextBeforeTheFirstDashAndAGroupSwitchesItsLayers) {
    Make({"B", "A-2", "A-1"});
    EXPECT_EQ(Tree(), (std::vector<std::string>{"0", "A", " A-1", " A-2", "B"}));
    EXPECT_TRUE(window.Rows()[window.FindRow("A")].collapsed);
    // A has no layer of its own; unticking its row passes the state on to the layers beneath it.
    // Both the document's layers and the window's rows have to change, and the drawing has to be
    // redrawn.
    window.AfterEdit({window.FindRow("A")}, false);
    EXPECT_FALSE(On("A-1"));
    EXPECT_FALSE(On("A-2"));
    EXPECT_TRUE(On("B"));
    EXPECT_FALSE(window.Rows()[window.FindRow("A-2")].visible);
    EXPECT_GT(redraws, 0);
}

TEST_F(LayerControlTest, ALayerNamedLikeAGroupServesAsItsRowWhenMetFirst) {
    // ROAD sorts before ROAD-KERB, so its own row already stands when the group is needed and no
    // second ROAD is added. The text before the dash of "-X" is empty, which makes no group, so
    // that layer stays at the top level.
    Make({"ROAD", "ROAD-KERB", "-X", "$DTM-Breaklines", "$DTM-Contours"});
    EXPECT_EQ(Tree(), (std::vector<std::string>{"$DTM", " $DTM-Breaklines", " $DTM-Contours", "-X", "0",
                                                "ROAD", " ROAD-KERB"}));
}

TEST_F(LayerControlTest, VisibilitySets) {
    Make({"$DTM-Breaklines", "$DTM-Contours", "ROAD-Text", "ROAD-Hide", "STATION", "KERB"});
    window.QuickVis(5, true);
    for (const LayerRow& row : window.Rows()) {
        const cadengine::Layer* layer = doc.Layers().Find(row.name);
        // The tree also has rows for groups such as $DTM and ROAD, which are not layers in the
        // document and are passed over.
        if (layer) {
            EXPECT_EQ(layer->on, row.name == "$DTM-Breaklines") << row.name;
        }
    }
    // Set 5 left a single layer on, so everything is switched on again before the next set is
    // tried. Otherwise ROAD-Hide would be off anyway and could not show that set 2 spares it.
    window.QuickVis(1, true);
    window.QuickVis(2, false);
    EXPECT_FALSE(On("ROAD-Text"));
    EXPECT_TRUE(On("ROAD-Hide"));
    window.QuickVis(4, false); // all but DTM, contour and link layers
    EXPECT_TRUE(On("$DTM-Contours"));
    EXPECT_FALSE(On("KERB"));
    window.QuickVis(7, false);
    EXPECT_FALSE(On("STATION"));
}

TEST_F(LayerControlTest, IsolateNewEraseAndRemove) {
    Make({"A-1", "A-2", "B"});
    // Isolating a group keeps all layers beneath it and switches off the rest, including layer 0.
    window.Isolate(window.FindRow("A"));
    EXPECT_TRUE(On("A-1"));
    EXPECT_TRUE(On("A-2"));
    EXPECT_FALSE(On("B"));
    EXPECT_FALSE(On("0"));

    EXPECT_FALSE(window.NewLayer(""));
    // The name is typed in small letters and found again in capitals. The list is refreshed by the
    // call, so no reload is needed here.
    EXPECT_TRUE(window.NewLayer("kerb"));
    EXPECT_NE(window.FindRow("KERB"), -1);

    window.EraseLayerData({window.FindRow("A")}); // a group that is no layer
    EXPECT_TRUE(erased.empty());
    // Removing a layer first needs its entities gone, so both callbacks get the name. The group
    // row above, which is no layer, reached neither of them.
    window.RemoveLayers({window.FindRow("B")});
    EXPECT_EQ(erased, std::vector<std::string>{"B"});
    EXPECT_EQ(deleted, std::vector<std::string>{"B"});
    EXPECT_EQ(window.FindRow("B"), -1);
    // An unknown name ends before the delete callback, so the count is still the one from B.
    window.RemoveLayer("NOSUCH");
    EXPECT_EQ(deleted.size(), 1u);
}

TEST_F(LayerControlTest, PointMarkersFollowTheirFeaturesRowAfterOK) {
    Make({"KERB", "TREE"});
    auto point = [&](const char* layer) {
        auto p = doc.NewEntity<cadengine::PointEntity>();
        p->layer = layer;
        return doc.Add(std::move(p));
    };
    cadengine::Entity* kerb = point("KERB");
    cadengine::Entity* tree = point("TREE");
    auto line = doc.NewEntity<cadengine::LineEntity>();
    cadengine::Entity* notAPoint = doc.Add(std::move(line));
    frmLayerControl withFeatures(doc,
                                 {nullptr, nullptr, nullptr, nullptr, nullptr, [&] {
                                      // Each feature name comes with the handles of its entities
                                      // and is matched to a row of the window. The list holds two
                                      // awkward cases: a line among KERB's handles, and NOROW,
                                      // which has neither a row nor an existing entity.
                                      return std::vector<std::pair<std::string, std::vector<std::string>>>{
                                          {"KERB", {kerb->HandleString(), notAPoint->HandleString()}},
                                          {"TREE", {tree->HandleString()}},
                                          {"NOROW", {"FFFF"}}};
                                  }});
    withFeatures.LoadLayerList();
    withFeatures.ThawLayer("KERB", false);
    withFeatures.HideShowPoints();
    EXPECT_FALSE(kerb->visible);
    // The line is listed under the hidden KERB feature but stays visible, because only point
    // entities are switched.
    EXPECT_TRUE(notAPoint->visible);
    EXPECT_TRUE(tree->visible);
}

// ---- overview ----

TEST(OverviewTest, AWideDrawingIsCentredVerticallyAndTheMappingRoundTrips) {
    frmOverview overview;
    // The width decides: 3000 / 400 = 7.5 twips to the unit. At that scale the picture is 1500 /
    // 7.5 = 200 units high, so 50 are added below and above the 100 of the drawing.
    overview.NewPic(3000, 1500, {0, 0, 400, 100}); // 4:1 drawing in a 2:1 picture
    const DrawingWindow& e = overview.OverviewExtents();
    EXPECT_DOUBLE_EQ(e.minX, 0);
    EXPECT_DOUBLE_EQ(e.maxX, 400);
    EXPECT_DOUBLE_EQ(e.minY, -50);
    EXPECT_DOUBLE_EQ(e.maxY, 150);
    // The picture's origin is its top left corner and y runs downwards, so the highest y of the
    // drawing maps to 0.
    EXPECT_EQ(overview.MToOver(0, 150), (TwipPoint{0, 0}));
    EXPECT_EQ(overview.MToOver(400, -50), (TwipPoint{3000, 1500}));
    const TwipPoint m = overview.OverToM(1500, 750);
    EXPECT_DOUBLE_EQ(m.x, 200);
    EXPECT_DOUBLE_EQ(m.y, 50);
}

TEST(OverviewTest, AFlatDrawingStillMaps) {
    frmOverview overview;
    // The height of zero must not be divided by. The square picture takes its scale from the
    // width, 1500 / 100 = 15 twips to the unit, and the line lies across the middle: (60 - 10) *
    // 15 = 750.
    overview.NewPic(1500, 1500, {10, 5, 110, 5}); // no height
    const TwipPoint p = overview.MToOver(60, 5);
    EXPECT_EQ(p, (TwipPoint{750, 750}));
    // Neither side gives a scale here, so some extent has to be supplied. The test fixes only that
    // the point comes out at the picture's centre.
    overview.NewPic(1500, 1500, {7, 7, 7, 7}); // one point
    EXPECT_EQ(overview.MToOver(7, 7), (TwipPoint{750, 750}));
}

TEST(OverviewTest, AClickUnderTenTwipsCentresAndADragZoomsToTheWindow) {
    frmOverview overview;
    EXPECT_FALSE(overview.ShowWindowOnOverview(0, 0, 1, 1)); // not mapped yet
    overview.NewPic(2000, 2000, {0, 0, 100, 100});
    overview.MouseDown({1000, 1000});
    // The mouse moved 9 twips each way, which still counts as a click. The view centres on the
    // point of release: at 20 twips to the unit, 1009 / 20 = 50.45 across and (2000 - 991) / 20 =
    // 50.45 up.
    auto zoom = overview.MouseUp(1, {1009, 991});
    ASSERT_TRUE(zoom);
    EXPECT_TRUE(zoom->centre);
    EXPECT_NEAR(zoom->x1, 50.45, 1e-9);
    EXPECT_NEAR(zoom->y1, 50.45, 1e-9);

    overview.MouseDown({200, 200});
    EXPECT_TRUE(overview.MouseMove(1, {600, 1000}));
    EXPECT_FALSE(overview.MouseMove(1, {-5, 100})); // outside: no rubber rectangle
    // The release corner comes first and the press corner second, in no sorted order: 600 / 20 =
    // 30 and (2000 - 1000) / 20 = 50, then 200 / 20 = 10 and (2000 - 200) / 20 = 90. A caller must
    // be ready for x1 above x2.
    zoom = overview.MouseUp(1, {600, 1000});
    ASSERT_TRUE(zoom);
    EXPECT_FALSE(zoom->centre);
    EXPECT_DOUBLE_EQ(zoom->x1, 30);
    EXPECT_DOUBLE_EQ(zoom->y1, 50);
    EXPECT_DOUBLE_EQ(zoom->x2, 10);
    EXPECT_DOUBLE_EQ(zoom->y2, 90);
    EXPECT_FALSE(overview.RubberRectangle());

    overview.MouseDown({200, 200});
    EXPECT_FALSE(overview.MouseUp(2, {200, 200})); // the right button refits instead
}

TEST(OverviewTest, TheViewRectangleIsReplacedByTheNextPass) {
    frmOverview overview;
    overview.NewPic(1000, 1000, {0, 0, 100, 100});
    overview.ShowWindowOnOverview(0, 0, 50, 50);
    const auto second = overview.ShowWindowOnOverview(50, 50, 100, 100);
    ASSERT_TRUE(second);
    // At 10 twips to the unit the corner (50,50) lands at (500, 500), and the top right corner at
    // (1000, 0) because y is turned over.
    EXPECT_EQ(second->first, (TwipPoint{500, 500}));
    EXPECT_EQ(second->second, (TwipPoint{1000, 0}));
    EXPECT_EQ(overview.ShownWindow(), second);
}

} // namespace
