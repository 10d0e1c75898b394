// The program as the benchmarks that drive whole commands run it: offscreen,
// headless (messages answered by the headless rules), in a settings folder of its
// own with an empty master feature library, loaded as at start-up. With
// onScreen the main window is made and shown (on the offscreen screen) as a
// user's is, so that long commands give it its turns and paint it.
#pragma once

#include <QApplication>

#include <string>

#include "platform/headless/AnswerQueue.h"
#include "platform/ui/MessageBoxRoutine.h"
#include "shell/frmAlpha.h"
#include "shell/ui/VN51Program.h"
#include "shell/ui/frmAlphaView.h"
#include "survey/frmLib.h"
#include "testsupport/TempAppFolder.h"

namespace vn::bench {

class HeadlessProgramBench {
public:
    HeadlessProgramBench(int& argc, char** argv, bool onScreen = false)
        : application_(Offscreen(argc), argv), prepared_(Prepare(folder_)), program_(onScreen) {}

    // The program's start-up load (and its window shown); false when it failed.
    bool Load() {
        if (!program_.Alpha().InitialLoad()) return false;
        if (frmAlphaView* window = program_.Window()) {
            window->resize(1280, 800);
            window->show();
            QApplication::processEvents();
        }
        return true;
    }
    VN51Program& Program() { return program_; }
    vn::test::TempAppFolder& Folder() { return folder_; }

private:
    static int& Offscreen(int& argc) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return argc;
    }
    static bool Prepare(vn::test::TempAppFolder& folder) {
        vn::ui::SetHeadless(true);
        vn::ui::InstallMessageRoutine();
        const std::string library = folder.write("data/styles/Master.LIB", "");
        frmLib lib;
        lib.CreateNewLibrary();
        lib.gridLib.SaveGrid(library);
        folder.write("config/varnel/varnel.ini", "[FOLDERS]\r\nMASTERLIB=" + library + "\r\n");
        return true;
    }

    QApplication application_;
    vn::test::TempAppFolder folder_;
    bool prepared_;
    VN51Program program_;
};

} // namespace vn::bench
