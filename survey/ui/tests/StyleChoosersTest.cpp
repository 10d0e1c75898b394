// The library's choosers on screen: the palette colour dialog answers the
// palette index of the colour chosen, -1 for its by-layer button and nothing
// when cancelled; the name list answers the name chosen. Screenshots of both.
#include "survey/ui/StyleChoosers.h"

#include "platform/cadengine/Colours.h"

#include "core/NumberLocale.h"
#include "testsupport/ModalAnswers.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>

#include <functional>
#include <gtest/gtest.h>

namespace {

int choosersArgc = 1;
char choosersProgram[] = "vn_survey_ui_tests";
char* choosersArgv[] = {choosersProgram, nullptr};

class StyleChoosers : public ::testing::Test {
protected:
    QApplication app{choosersArgc, choosersArgv};
    bool cNumbers_ = (vn::KeepNumbersInCForm(), true); // as the program does: numbers in the C form
    vn::test::ModalWatchdog unanswered;                // a dialog left open fails the test within seconds
};

std::string Shot(const char* name) {
    return std::string(VN_TEST_OUTPUT_DIR) + "/" + name;
}

// What the chooser answers, its dialog answered by the action once shown
// modally, in the dialog's own loop.
template <class Choose> auto AnsweredBy(std::function<void(QDialog&)> action, Choose choose) {
    const vn::test::ModalAnswer answer = vn::test::AnswerNext<QDialog>(std::move(action));
    auto chosen = choose();
    EXPECT_TRUE(answer.Answered()) << "no dialog was shown";
    return chosen;
}

QPushButton* ButtonNamed(QDialog& dialog, const QString& caption) {
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->text().remove('&') == caption) return b;
    return nullptr;
}

TEST_F(StyleChoosers, PaletteColourAnswersTheIndexByLayerOrNothing) {
    EXPECT_EQ(AnsweredBy(
                  [](QDialog& dialog) {
                      dialog.grab().save(QString::fromStdString(Shot("palette-colour.png")));
                      QPushButton* byLayer = ButtonNamed(dialog, "By Layer");
                      ASSERT_NE(byLayer, nullptr);
                      byLayer->click();
                  },
                  [] { return survey::ui::ChoosePaletteColour(nullptr, 3, "By Layer"); }),
              -1);
    EXPECT_EQ(AnsweredBy(
                  [](QDialog& dialog) {
                      EXPECT_EQ(ButtonNamed(dialog, "By Layer"), nullptr); // only with a caption
                      dialog.findChild<QColorDialog*>()->setCurrentColor(QColor(250, 2, 3));
                      dialog.accept();
                  },
                  [] { return survey::ui::ChoosePaletteColour(nullptr, 5, ""); }),
              cadengine::NearestPaletteIndex({250, 2, 3}));
    EXPECT_EQ(AnsweredBy([](QDialog& dialog) { dialog.reject(); },
                         [] { return survey::ui::ChoosePaletteColour(nullptr, 5, "By Layer"); }),
              std::nullopt);
}

TEST_F(StyleChoosers, NameListAnswersTheNameChosen) {
    EXPECT_EQ(
        AnsweredBy(
            [](QDialog& dialog) {
                auto* list = dialog.findChild<QListWidget*>();
                ASSERT_NE(list, nullptr);
                EXPECT_EQ(list->currentItem()->text(), "LINE"); // the current one selected
                dialog.grab().save(QString::fromStdString(Shot("hatch-pattern.png")));
                list->setCurrentRow(0);
                dialog.accept();
            },
            [] {
                return survey::ui::ChooseName(nullptr, "Hatch Pattern", {"GRATE", "LINE", "ANSI31"}, "LINE");
            }),
        "GRATE");
    EXPECT_EQ(AnsweredBy([](QDialog& dialog) { dialog.reject(); },
                         [] { return survey::ui::ChooseName(nullptr, "Hatch Pattern", {"GRATE"}, "GRATE"); }),
              "");
}

} // namespace
