// The export windows and the import's window, owned by the main window, open
// wholly on its screen, frame and buttons included, wherever the main window
// stands: centred over it when there is room, else pushed back onto the screen. Each opening leaves a
// picture of the screen's part the window covers.
#include "ExportFixture.h"
#include "exchange/ui/ProfileExportViews.h"
#include "exchange/ui/frmImportView.h"
#include "exchange/ui/frmPrintDataView.h"

#include <QApplication>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace vn::exchange;

class ExportWindowPlacingTest : public vn::test::ExportFixture {
protected:
    // Opens one export window owned by the owner, as its command does; the window.
    QWidget* Open(const std::string& title, QWidget& owner) {
        if (title == "SAND Profile Export") {
            auto logic = std::make_unique<frmSANDSProfileExport>(grids);
            logic->Form_Load();
            ProfileExportWindowsFor(&owner).showSands(std::move(logic));
        } else if (title == "Optimal Export") {
            OptimalRoad road;
            road.isHzLoaded = [] { return false; };
            auto logic = std::make_unique<frmOptimal>(grids, road);
            ProfileExportWindowsFor(&owner).showOptimal(std::move(logic));
        } else if (title == "Import Data") {
            auto* view = new frmImportView(&owner); // the import's progress window
            ImportWindowHost host;
            view->Attach(host);
            host.showWindow(true);
        } else {
            PrintDataCommand(&owner, grids)("");
        }
        for (QWidget* shown : QApplication::topLevelWidgets())
            if (shown->isVisible() && shown->windowTitle() == QString::fromStdString(title)) return shown;
        return nullptr;
    }
};

TEST_F(ExportWindowPlacingTest, EachExportWindowOpensOverTheMainWindowWhollyOnItsScreen) {
    AddShot("1", "10,20,30");
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    struct Placement {
        const char* name;
        QRect owner;      // the main window's place
        bool centredOver; // there is room to centre the window over it
    };
    const Placement placements[] = {
        {"in the middle", room.adjusted(60, 60, -60, -60), true},
        {"low on the screen", {room.left() + 40, room.bottom() - 150, room.width() - 80, 150}, false},
        {"at the bottom right corner", {room.right() - 200, room.bottom() - 150, 400, 300}, false},
        {"larger than the screen", room.adjusted(-8, -30, 200, 200), false},
    };
    for (const char* title :
         {"SAND Profile Export", "Optimal Export", "Printing Data Report", "Import Data"}) {
        for (const Placement& at : placements) {
            SCOPED_TRACE(std::string(title) + ", the main window " + at.name);
            QWidget owner;
            owner.setGeometry(at.owner);
            owner.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
            QPointer<QWidget> window = Open(title, owner);
            ASSERT_NE(window, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
            const QRect frame = window->frameGeometry();
            EXPECT_TRUE(room.contains(frame)) << "frame (" << frame.left() << ", " << frame.top() << ") to ("
                                              << frame.right() << ", " << frame.bottom() << ")";
            if (at.centredOver)
                EXPECT_LE((frame.center() - owner.frameGeometry().center()).manhattanLength(), 2)
                    << "centred over the main window";
            else if (at.owner.bottom() < room.bottom() + 1)
                EXPECT_EQ(frame.bottom(), room.bottom())
                    << "as near the main window's middle as the screen lets";
            EXPECT_GE(window->width(), 400) << "the window keeps its size where it fits";
            if (QString(at.name) == "low on the screen")
                owner.screen()->grabWindow(0).save(QString(VN_TEST_OUTPUT_DIR "/export-window-%1.png")
                                                       .arg(QString(title).replace(' ', '-').toLower()));
            delete window.data();
        }
    }
}

} // namespace
