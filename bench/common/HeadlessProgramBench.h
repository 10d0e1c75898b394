// The program as the benchmarks that drive whole commands run it: offscreen,
// headless (messages answered by the headless rules), in a settings folder of its
// own with an empty master feature library, loaded as at start-up.
#pragma once

#include <QApplication>

#include <string>

#include "platform/headless/AnswerQueue.h"
#include "platform/ui/MessageBoxRoutine.h"
#include "shell/frmAlpha.h"
#include "shell/ui/VN51Program.h"
#include "survey/frmLib.h"
#include "testsupport/TempAppFolder.h"

namespace vn::bench {

class HeadlessProgramBench {
public:
    HeadlessProgramBench(int& argc, char** argv)
        : application_(Offscreen(argc), argv), prepared_(Prepare(folder_)), program_(false) {}

    // The program's start-up load; false when it failed.
    bool Load() { return program_.Alpha().InitialLoad(); }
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
