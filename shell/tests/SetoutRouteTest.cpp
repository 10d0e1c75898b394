// The setting-out route over the main drawing, through the started program:
// "export" opens the order window and the route through its points is drawn
// after each pass of the drawing; "closest" reorders it; cancelling the window
// takes it away at the next redraw.
#include "CADctrlWidget.h"
#include "ShellFixture.h"
#include "frmAlphaView.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using vn::test::StartedProgram;

QDialog* SetoutOrderWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->windowTitle() == "Setout Order")
            return dialog;
    return nullptr;
}

// The pixels in which two pictures differ.
int Differing(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

TEST(SetoutRoute, DrawnOverTheDrawingWhileTheOrderWindowShows) {
    StartedProgram p(true);
    ASSERT_TRUE(p.started);
    p.program->Window()->resize(1000, 700);
    p.program->Window()->show();
    p.run("open " + std::string(VN_SOURCE_TREE) + "/testdata/setout/design.csv");
    cad::CADctrlWidget& cad = p.program->CAD();
    cad.ZoomFactor(-1);
    const QImage without = cad.View().Grab();

    p.run("export");
    QDialog* window = SetoutOrderWindow();
    ASSERT_TRUE(window && window->isVisible());
    cad.Redraw();
    const QImage route = cad.View().Grab();
    EXPECT_TRUE(
        p.program->Window()->grab().save(QString(VN_TEST_OUTPUT_DIR) + "/setout-route-over-drawing.png"));
    EXPECT_GT(Differing(without, route), 50) << "no route over the drawing";

    QTest::mouseClick(window->findChild<QPushButton*>("btnClosest"), Qt::LeftButton);
    const QImage reordered = cad.View().Grab();
    EXPECT_GT(Differing(route, reordered), 10) << "the route did not follow the new order";

    QTest::mouseClick(window->findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
    cad.Redraw();
    EXPECT_EQ(Differing(without, cad.View().Grab()), 0) << "the route stayed after the window closed";
}

} // namespace
