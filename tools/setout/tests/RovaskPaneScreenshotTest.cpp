// The room setting-out pane offscreen: each of its six steps shown and
// written as a picture beside the test output, driven by its buttons where a
// step can be reached that way; a corner outside the tolerance shows red.
#include "RoomFixture.h"
#include "tools/setout/ui/RovaskPane.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace vn::setout;

class RovaskPaneScreenshot : public vn::test::RoomFixture {
protected:
    void Shoot(QWidget& view, int step) {
        RefreshRovaskPane(&view);
        auto* frame = view.findChild<QGroupBox*>(QString("fra%1").arg(step));
        ASSERT_TRUE(frame);
        EXPECT_TRUE(frame->isVisible()) << step;
        view.grab().save(QString(VN_TEST_OUTPUT_DIR "/rovask-step%1.png").arg(step));
    }
};

TEST_F(RovaskPaneScreenshot, EveryStepShowsItsFrame) {
    inputs = {"Hotel", "Room101"};
    pane->Form_Start();
    std::unique_ptr<QWidget> view(MakeRovaskPane(*pane, nullptr));
    view->resize(560, 420);
    view->show();
    EXPECT_EQ(view->windowTitle(), "Rovask Room Setout");

    // Step 1: "New Site" asks both names and selects them.
    QTest::mouseClick(view->findChild<QPushButton*>("btnNewSite"), Qt::LeftButton);
    EXPECT_EQ(view->findChild<QComboBox*>("cmbSite")->currentText(), "Hotel");
    EXPECT_EQ(view->findChild<QComboBox*>("cmbWorkOrder")->currentText(), "Room101");
    Shoot(*view, 1);

    // Step 0 through "Settings"; typing stores the value; "Next" goes to step 1.
    QTest::mouseClick(view->findChild<QPushButton*>("btnSettings"), Qt::LeftButton);
    auto* tolerance = view->findChild<QLineEdit*>("txtCadSurveyTolerance");
    tolerance->clear();
    QTest::keyClicks(tolerance, "25");
    EXPECT_EQ(VN5::VN5GetINI("Rovask", "CAD_SurveyTolerance"), "25");
    Shoot(*view, 0);
    QTest::mouseClick(view->findChild<QPushButton*>("btnNext"), Qt::LeftButton);
    EXPECT_EQ(pane->iStep, 1);

    // Step 2: three corners, the third clicked 50 mm off: 28 mm from the fit, red against 25 mm.
    instrument.running = true;
    QTest::mouseClick(view->findChild<QPushButton*>("btnNext"), Qt::LeftButton);
    ASSERT_EQ(pane->iStep, 2);
    VN5::VN5SetINI("Rovask", "MinNoOfCorners", "3", VN5::ProjectLevel);
    instrument.positions = {{100, 200, 1}, {104, 200, 1}, {104, 203, 1}};
    picks = {{0, 0, 0}, {4, 0, 0}, {4, 3.05, 0}};
    QTest::mouseClick(view->findChild<QPushButton*>("btnAddCorner"), Qt::LeftButton);
    auto* corners = view->findChild<QTableWidget*>("grdCorners");
    ASSERT_EQ(corners->rowCount(), 3);
    EXPECT_EQ(corners->item(2, 5)->foreground().color(), QColor(Qt::red));
    EXPECT_EQ(corners->item(0, 5)->foreground().color(), QColor(Qt::black));
    EXPECT_TRUE(corners->isColumnHidden(1)); // "Point" shows only under the debug flag
    Shoot(*view, 2);
    // Unticking the red corner refits without it.
    corners->item(2, 0)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(pane->grdCorners[2].use);

    pane->iStep = 3;
    instrument.positions = {{0, 0, 10.0}, {0, 0, 10.004}, {0, 0, 9.996}};
    QTest::mouseClick(view->findChild<QPushButton*>("btnFloor"), Qt::LeftButton);
    EXPECT_EQ(view->findChild<QTableWidget*>("grdFloor")->rowCount(), 3);
    Shoot(*view, 3);

    pane->iStep = 4;
    RefreshRovaskPane(view.get());
    QTest::keyClicks(view->findChild<QLineEdit*>("txtCode"), "Door");
    instrument.positions = {{102, 201, 10.5}};
    QTest::mouseClick(view->findChild<QPushButton*>("btnSurveyOther"), Qt::LeftButton);
    ASSERT_EQ(pane->grdOther.size(), 1u);
    EXPECT_EQ(pane->grdOther[0].code, "Door");
    // The code cell's list: "Window" chosen in place of the typed code and committed.
    auto* other = view->findChild<QTableWidget*>("grdOther");
    other->editItem(other->item(0, 2));
    auto* list = other->viewport()->findChild<QComboBox*>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->count(), 2);
    list->setCurrentText("Window");
    other->itemDelegateForColumn(2)->setModelData(list, other->model(), other->model()->index(0, 2));
    emit other->itemDelegateForColumn(2)->closeEditor(list);
    EXPECT_EQ(pane->grdOther[0].code, "Window");
    Shoot(*view, 4);

    pane->iStep = 5;
    pane->grdSetout = {{true, "1", "WC_Pan", "1.000,2.000,0.300", ""},
                       {true, "2", "Basin", "3.000,1.000,0.850", ""}};
    QTest::mouseClick(view->findChild<QPushButton*>("btnSendSCS900"), Qt::LeftButton);
    EXPECT_FALSE(view->findChild<QTableWidget*>("grdSetout")->item(0, 4)->text().isEmpty());
    Shoot(*view, 5);
}

// The right button in the code box of step 4 offers the feature pop-up: the
// chosen feature becomes the code; none chosen keeps the code typed.
TEST_F(RovaskPaneScreenshot, TheCodeBoxTakesItsFeatureFromThePopup) {
    pane->Form_Start();
    std::unique_ptr<QWidget> view(MakeRovaskPane(*pane, nullptr));
    view->show();
    auto* code = view->findChild<QLineEdit*>("txtCode");
    ASSERT_TRUE(code);
    features = {"KERB", ""};
    auto rightClick = [code] {
        QContextMenuEvent press(QContextMenuEvent::Mouse, QPoint(4, 4), code->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(code, &press);
    };
    rightClick();
    EXPECT_EQ(pane->txtCode, "KERB");
    EXPECT_EQ(code->text(), "KERB");
    rightClick();
    EXPECT_EQ(pane->txtCode, "KERB");
    EXPECT_TRUE(features.empty());
}
