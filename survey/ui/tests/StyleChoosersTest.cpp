// The library's choosers on screen: the palette colour dialog answers the
// palette index of the colour chosen, -1 for its by-layer button and nothing
// when cancelled; the name list answers the name chosen. Screenshots of both.
#include "survey/ui/StyleChoosers.h"

#include "platform/cadengine/Colours.h"

#include "core/NumberLocale.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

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
};

std::string Shot(const char* name) {
    return std::string(VN_TEST_OUTPUT_DIR) + "/" + name;
}

// Runs the action on the dialog once it is shown modally.
void WhenShown(std::function<void(QDialog&)> action) {
    QTimer::singleShot(0, [action] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) action(*dialog);
    });
}

QPushButton* ButtonNamed(QDialog& dialog, const QString& caption) {
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->text().remove('&') == caption) return b;
    return nullptr;
}

TEST_F(StyleChoosers, PaletteColourAnswersTheIndexByLayerOrNothing) {
    WhenShown([](QDialog& dialog) {
        dialog.grab().save(QString::fromStdString(Shot("palette-colour.png")));
        QPushButton* byLayer = ButtonNamed(dialog, "By Layer");
        ASSERT_NE(byLayer, nullptr);
        byLayer->click();
    });
    EXPECT_EQ(survey::ui::ChoosePaletteColour(nullptr, 3, "By Layer"), -1);

    WhenShown([](QDialog& dialog) {
        EXPECT_EQ(ButtonNamed(dialog, "By Layer"), nullptr); // only with a caption
        dialog.findChild<QColorDialog*>()->setCurrentColor(QColor(250, 2, 3));
        dialog.accept();
    });
    EXPECT_EQ(survey::ui::ChoosePaletteColour(nullptr, 5, ""), cadengine::NearestPaletteIndex({250, 2, 3}));

    WhenShown([](QDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(survey::ui::ChoosePaletteColour(nullptr, 5, "By Layer"), std::nullopt);
}

TEST_F(StyleChoosers, NameListAnswersTheNameChosen) {
    WhenShown([](QDialog& dialog) {
        auto* list = dialog.findChild<QListWidget*>();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->currentItem()->text(), "LINE"); // the current one selected
        dialog.grab().save(QString::fromStdString(Shot("hatch-pattern.png")));
        list->setCurrentRow(0);
        dialog.accept();
    });
    EXPECT_EQ(survey::ui::ChooseName(nullptr, "Hatch Pattern", {"GRATE", "LINE", "ANSI31"}, "LINE"), "GRATE");
    WhenShown([](QDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(survey::ui::ChooseName(nullptr, "Hatch Pattern", {"GRATE"}, "GRATE"), "");
}

} // namespace
