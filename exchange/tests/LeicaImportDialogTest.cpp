// The "Leica Import" form: a tick clicked in the grid and OK give the ticks; the
// headless answer names the surveys; "CANCEL" stands for the close box.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "exchange/ui/LeicaImportDialog.h"
#include "platform/headless/AnswerQueue.h"

namespace {

using vn::exchange::LeicaImportDialog;

// Ticks are matched to surveys by position, so the expected vectors in both tests follow this
// order: North is 0, South 1, East 2.
const std::vector<LeicaSurveyFields> kSurveys = {
    {"North", "01/02/2026", "JS", "kerbs and gullies"},
    {"South", "02/02/2026", "AB", ""},
    {"East", "03/02/2026", "AB", "trees"},
};

TEST(LeicaImportDialog, ClickedTicksAreWhatOkGives) {
    LeicaImportDialog dialog(kSurveys);
    dialog.show();
    // The clicks below are aimed at cell rectangles, which need the shown window's layout, so a
    // window that never appears ends the test here.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTableWidget* grid = dialog.grdLeica();
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), "Survey");
    EXPECT_EQ(grid->item(2, 4)->text(), "trees");
    for (int row : {0, 2}) {
        const QRect cell = grid->visualItemRect(grid->item(row, 0));
        // visualItemRect gives viewport coordinates, so the click goes to the viewport and not to
        // the table widget. Rows 0 and 2 are clicked and row 1 is left alone, giving true, false,
        // true.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
    dialog.grab().save(VN_TEST_OUTPUT_DIR "/leica-import.png");
    QTest::mouseClick(dialog.btnGo(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Ticks(), (std::vector<bool>{true, false, true}));
}

// An empty answer or an unknown name still counts as OK with nothing ticked, three falses, while
// CANCEL gives nullopt; a caller can so tell "no surveys chosen" from "dialog closed".
TEST(LeicaImportDialog, HeadlessAnswers) {
    struct Case {
        const char* answer;
        std::optional<std::vector<bool>> ticks;
    } const cases[] = {
        {"South", std::vector<bool>{false, true, false}},
        {"North,East", std::vector<bool>{true, false, true}},
        {"", std::vector<bool>{false, false, false}},
        {"Nowhere", std::vector<bool>{false, false, false}},
        {"CANCEL", std::nullopt},
    };
    vn::ui::SetHeadless(true);
    for (const Case& c : cases) {
        vn::ui::AnswerQueue::Instance().Set({c.answer});
        EXPECT_EQ(vn::exchange::AskLeicaSurveys(nullptr, kSurveys), c.ticks) << c.answer;
    }
    // Headless mode outlasts the test, so it is switched off again for whatever runs next in the
    // process. The loop uses EXPECT, so a failed comparison doesn't skip this line.
    vn::ui::SetHeadless(false);
}

} // namespace
