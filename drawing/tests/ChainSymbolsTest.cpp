// Symbols at chainage intervals: between two strings (centred, turned across
// the gap, stretched to it), with the automatic interval, on a single string,
// as tadpoles turned towards the lower side, and the window on screen.
#include "DrawingFixture.h"
#include "cad/ui/frmSymPageView.h"
#include "drawing/ui/frmChainSymsView.h"
#include "testsupport/ModalAnswers.h"
#include "testsupport/RecordingFakes.h"
#include "testsupport/TempFolder.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <fstream>

#include <gtest/gtest.h>

namespace {

using cadengine::EntityKind;
using cadengine::InsertEntity;

class ChainSymbolsTest : public vn::test::DrawingFixture {
protected:
    std::string Poly(const drawing::PointArray& points) {
        bool closed = false;
        return cad.Control().CREATEpoly(points, "STRINGS", 1, "", closed, "");
    }
    std::unique_ptr<drawing::frmChainSyms> Form(const std::string& symbol, const std::string& master,
                                                const std::string& align) {
        auto form = std::make_unique<drawing::frmChainSyms>(
            grids, cad.Control(), cad.Control(),
            drawing::ChainSymsHooks{{}, [](double, double y) { return -y; }, {}, {}, {}});
        form->txtSym = symbol;
        form->Form_Activate();
        form->NewClick("M", master);
        if (!align.empty()) form->NewClick("A", align);
        return form;
    }
    std::vector<InsertEntity*> Symbols() {
        std::vector<InsertEntity*> found;
        for (const auto& e : Doc().Model().entities)
            if (auto* i = cadengine::As<InsertEntity>(e.get())) found.push_back(i);
        return found;
    }
    vn::test::RecordingMessageRoutine messages;
};

TEST_F(ChainSymbolsTest, SymbolsBetweenParallelStringsAreCentredTurnedAndStretched) {
    const std::string master = Poly({{0, 0, 0}, {10, 0, 0}}), align = Poly({{0, 3, 0}, {10, 3, 0}});
    auto form = Form("KB", master, align);
    EXPECT_EQ(form->btnGo_Click(), 11);
    const auto symbols = Symbols();
    ASSERT_EQ(symbols.size(), 11u);
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        EXPECT_NEAR(symbols[i]->insertion.x, double(i), 1e-9);
        EXPECT_NEAR(symbols[i]->insertion.y, 1.5, 1e-9);
        EXPECT_NEAR(symbols[i]->xScale, 3, 1e-9);
        EXPECT_NEAR(symbols[i]->yScale, 3, 1e-9);
        // A quarter turn clockwise from the master-to-align direction (north): east.
        EXPECT_NEAR(std::remainder(symbols[i]->rotation + M_PI / 2, 2 * M_PI), 0, 1e-9);
    }
}

TEST_F(ChainSymbolsTest, AutomaticIntervalFollowsTheSymbolWidth) {
    const std::string master = Poly({{0, 0, 0}, {10, 0, 0}}), align = Poly({{0, 3, 0}, {10, 3, 0}});
    auto form = Form("KB", master, align);
    form->chkAuto_Click(true);
    EXPECT_EQ(form->btnGo_Click(), 4); // 0, 2.7, 5.4, 8.1
    EXPECT_NEAR(Symbols().back()->insertion.x, 8.1, 1e-9);
}

TEST_F(ChainSymbolsTest, SingleStringsAndShortMasters) {
    struct Case {
        const char* name;
        drawing::PointArray master;
        bool reverse;
        std::size_t count;
        double rotation; // the engine's, anticlockwise
    } cases[] = {{"reverse", {{0, 0, 0}, {4, 0, 0}}, true, 5, -1.5 * M_PI},
                 {"forward", {{0, 0, 0}, {4, 0, 0}}, false, 5, -0.5 * M_PI},
                 {"shorter than the interval", {{0, 0, 0}, {0.5, 0, 0}}, false, 1, -0.5 * M_PI}};
    for (const Case& c : cases) {
        StartOver();
        messages.answers = {vb::Yes};
        auto form = Form("KB", Poly(c.master), "");
        form->optForward = !c.reverse, form->optRev = c.reverse;
        form->txtSize = "2";
        EXPECT_EQ(form->btnGo_Click(), int(c.count)) << c.name;
        EXPECT_EQ(messages.messages.back().prompt, "Apply symbols to a single string");
        for (InsertEntity* s : Symbols()) {
            EXPECT_NEAR(s->xScale, 2, 1e-9) << c.name;
            EXPECT_NEAR(std::remainder(s->rotation - c.rotation, 2 * M_PI), 0, 1e-9) << c.name;
        }
        EXPECT_NEAR(Symbols().front()->insertion.x, 0, 1e-9) << c.name;
    }
}

// An interval small against the string (0.0001 along 1 km, a step that
// would not advance along a string a thousand kilometres away) places
// nothing: refused before the first symbol, saying how many it would make.
TEST_F(ChainSymbolsTest, AnIntervalThatWouldPlaceTooManySymbolsIsRefused) {
    struct Case {
        const char* interval;
        drawing::PointArray master;
        const char* told;
    } const cases[] = {
        {"0.0001",
         {{0, 0, 0}, {1000, 0, 0}},
         "An interval of 0.0001 along the 1000.000 of string M would make 10,000,001 symbols, more than the "
         "100,000 allowed; no symbol was placed"},
        {"1E-300", {{1e9, 0, 0}, {1e9 + 1, 0, 0}}, "would make about 1.0e+300 symbols"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        StartOver();
        auto form = Form("KB", Poly(c.master), Poly({{0, 3, 0}, {1000, 3, 0}}));
        form->txtInterval = c.interval;
        EXPECT_EQ(form->btnGo_Click(), 0);
        EXPECT_TRUE(Symbols().empty());
        EXPECT_NE(form->lastProblem.find(c.told), std::string::npos) << form->lastProblem;
    }
}

// The align string lies north; the model falls to the north (level = -y):
// every tadpole turns half a turn from the master-to-align direction.
TEST_F(ChainSymbolsTest, TadpolesTurnTowardsTheLowerString) {
    const std::string model = folder.root() + "/model.TRI";
    std::ofstream(model) << "model";
    vn::App().ProjectSettings.ModelSettings.strModelFile = model;
    Symbol("TADPOLE");
    const std::string master = Poly({{0, 0, 0}, {2, 0, 0}}), align = Poly({{0, 3, 0}, {2, 3, 0}});
    auto form = Form("TADPOLE", master, align);
    EXPECT_EQ(form->Caption, "Tadpoles");
    EXPECT_TRUE(form->chkAuto && form->chkScaled && !form->Frame2Visible);
    form->chkAuto_Click(false);
    EXPECT_EQ(form->btnGo_Click(), 3);
    for (InsertEntity* s : Symbols()) {
        EXPECT_EQ(s->layer, "$DTM-TADPOLES");
        EXPECT_NEAR(std::remainder(s->rotation - M_PI, 2 * M_PI), 0, 1e-9);
        EXPECT_NEAR(s->xScale, 3, 1e-9);
        EXPECT_NEAR(s->insertion.z, -1.5, 1e-9);
    }
    vn::App().ProjectSettings.ModelSettings.strModelFile.clear();
}

TEST_F(ChainSymbolsTest, TheWindowOnScreen) {
    const std::string master = Poly({{0, 0, 0}, {10, 0, 0}}), align = Poly({{0, 3, 0}, {10, 3, 0}});
    auto form = std::make_shared<drawing::frmChainSyms>(grids, cad.Control(), cad.Control());
    form->txtSym = "KB";
    drawing::frmChainSymsView view(form);
    form->NewClick("KERB#1", master);
    form->NewClick("KERB#2", align);
    view.Refresh();
    view.resize(360, 260);
    EXPECT_EQ(view.windowTitle(), "Chainage Symbols");
    EXPECT_EQ(view.Go(), 11);
    view.grab().save(VN_TEST_OUTPUT_DIR "/chainage-symbols-window.png");
}

// The window provides the symbol browser, the focus and its closing; Cancel
// closes it, and once it is gone the form holds none of them.
TEST_F(ChainSymbolsTest, TheWindowsOwnPartsAndCancel) {
    auto form = std::make_shared<drawing::frmChainSyms>(grids, cad.Control(), cad.Control());
    {
        drawing::frmChainSymsView view(form);
        view.show();
        const drawing::ChainSymsHooks& hooks = form->Hooks();
        EXPECT_TRUE(hooks.chooseSymbol && hooks.focusBox && hooks.unload);
        QPushButton* cancel = nullptr;
        for (QPushButton* button : view.findChildren<QPushButton*>())
            if (button->text() == "&Cancel") cancel = button;
        ASSERT_NE(cancel, nullptr);
        cancel->click();
        EXPECT_FALSE(view.isVisible());
    }
    EXPECT_FALSE(form->Hooks().chooseSymbol || form->Hooks().focusBox || form->Hooks().unload);
}

// ".." opens the symbol browser over the symbols folder; the symbol clicked
// there fills the symbol name.
TEST_F(ChainSymbolsTest, TheSymbolButtonOpensTheSymbolBrowser) {
    vn::test::TempFolder folder;
    const std::filesystem::path root = folder.path() / "Symbols";
    std::filesystem::create_directories(root);
    for (const char* name : {"BANK", "DITCH"}) {
        cadengine::Document doc;
        auto line = doc.NewEntity<cadengine::LineEntity>();
        line->start = {-0.5, 0, 0}, line->end = {0.5, 0, 0};
        doc.Add(std::move(line));
        cadengine::SaveDrawing(doc, (root / (std::string(name) + ".VDF")).string());
    }
    vn::App().UserSettings.strSymbolsFolder = root.string();
    auto form = std::make_shared<drawing::frmChainSyms>(grids, cad.Control(), cad.Control());
    form->txtSym = "BANK";
    drawing::frmChainSymsView view(form);
    view.show();
    QPushButton* dots = nullptr;
    for (QPushButton* button : view.findChildren<QPushButton*>())
        if (button->text() == "..") dots = button;
    ASSERT_NE(dots, nullptr);
    const vn::test::ModalAnswer browser =
        vn::test::AnswerNext<cad::frmSymPageView>([](cad::frmSymPageView& page) {
            page.grab().save(VN_TEST_OUTPUT_DIR "/chainage-symbols-browser.png");
            const QList<QListWidgetItem*> ditch = page.listviewSyms()->findItems("DITCH", Qt::MatchExactly);
            if (ditch.isEmpty()) {
                page.close();
                return;
            }
            const QPoint at = page.listviewSyms()->visualItemRect(ditch.front()).center();
            QTest::mouseClick(page.listviewSyms()->viewport(), Qt::LeftButton, {}, at);
        });
    QTest::mouseClick(dots, Qt::LeftButton);
    EXPECT_TRUE(browser.Answered()) << "the symbol browser was shown";
    EXPECT_EQ(form->txtSym, "DITCH");
    QLineEdit* name = view.findChildren<QLineEdit*>().front();
    EXPECT_EQ(name->text(), "DITCH");
    view.grab().save(VN_TEST_OUTPUT_DIR "/chainage-symbols-chosen.png");
}

// Picks in the drawing fill the boxes while the window is active: a string's
// polyline or one of its points; the drawing's own handler still runs, and
// gets the event back when the window goes.
TEST_F(ChainSymbolsTest, DrawingPicksFillTheBoxesWhileTheWindowIsOpen) {
    Kerb();
    Shot("1", "KERB1", 0, 0, 0);
    Shot("2", "KERB1", 10, 0, 0);
    Shot("3", "KERB2", 0, 3, 0);
    Shot("4", "KERB2", 10, 3, 0);
    Draw();
    const int kerb1 = drawing.Walk().Rows().StringOf(FeatRow("1")),
              kerb2 = drawing.Walk().Rows().StringOf(FeatRow("4"));
    const auto handleOf = [&](int row) { return grids.gridFeat.TextMatrix(row, FieldOrder.FeatHandle); };
    std::vector<std::string> seen;
    cad.Control().selectionChnage = [&](std::string& h) { seen.push_back(h); };
    auto form = std::make_shared<drawing::frmChainSyms>(grids, cad.Control(), cad.Control());
    form->txtSym = "KB";
    {
        drawing::frmChainSymsView view(form);
        form->Form_Activate();
        std::string first = handleOf(kerb1), second = HandleOf("4"), symbol = "FFFF";
        cad.Control().selectionChnage(first);  // the string's polyline
        cad.Control().selectionChnage(symbol); // nothing of a string: ignored
        cad.Control().selectionChnage(second); // a point of the second string
        EXPECT_EQ(form->txtMaster, grids.mkStringId(kerb1, false));
        EXPECT_EQ(form->txtMasterToolTip, first);
        EXPECT_EQ(form->txtAlign, grids.mkStringId(kerb2, false));
        EXPECT_EQ(form->txtAlignToolTip, handleOf(kerb2));
        EXPECT_EQ(seen.size(), 3u);
        EXPECT_EQ(view.Go(), 11);
    }
    std::string again = handleOf(kerb1);
    cad.Control().selectionChnage(again); // the window is gone: only the drawing's handler
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(form->txtAlignToolTip, handleOf(kerb2));
}

} // namespace
