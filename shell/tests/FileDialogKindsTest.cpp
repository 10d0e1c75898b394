// The file dialog's kinds, folders and remembered folders; headless answers.
#include "shell/FileDialogKinds.h"
#include "ShellFixture.h"
#include "core/SettingsStore.h"
#include "platform/headless/AnswerQueue.h"

#include <gtest/gtest.h>

using vn::shell::FileDialogKinds;
using vn::test::StartedProgram;

namespace {

TEST(FileKindsTest, KindsFiltersAndFolders) {
    StartedProgram p;
    VN5::VN5SetINI("FOLDERS", "VN5FILES", "/data/jobs", VN5::SystemLevel);
    FileDialogKinds kinds;
    struct Case {
        const char* kind;
        bool open;
        const char* folderOrKey;
        const char* filter;
        std::string folder;
        const char* key;
    };
    const Case cases[] = {
        {"VN5", false, "VN5FILES", "Varnel 5 Project (*.VN5)|*.VN5", "/data/jobs", "VN5FILES"},
        {"VN5", true, "VN5FILES",
         "Varnel 5 Project (*.VN5)|*.VN5|Varnel v4 Files (*.geo)|*.geo|LandScape Files|*.asc;*.mas;*.jba",
         "/data/jobs", "VN5FILES"},
        {"NOSUCHKIND", true, "/tmp", // an unknown word keeps the last filter
         "Varnel 5 Project (*.VN5)|*.VN5|Varnel v4 Files (*.geo)|*.geo|LandScape Files|*.asc;*.mas;*.jba",
         "/tmp", ""},
        {"*.scr", true, "", "*.scr|*.scr", "", ""},
        {"SYMBOLS", true, "SYMKEY", "Symbol Files|*.VDF", vn::App().UserSettings.strSymbolsFolder, ""},
    };
    for (const Case& c : cases) {
        const vn::shell::FileDialogSetup setup = kinds.Prepare(c.kind, c.open, c.folderOrKey);
        EXPECT_EQ(setup.filter, c.filter) << c.kind;
        EXPECT_EQ(setup.folder, c.folder) << c.kind;
        EXPECT_EQ(setup.key, c.key) << c.kind;
        EXPECT_EQ(setup.title, c.open ? "Select File" : "Save File");
    }
}

TEST(FileKindsTest, HeadlessChoiceComesFromTheAnswersAndItsFolderIsRemembered) {
    StartedProgram p;
    vn::ui::SetHeadless(true);
    vn::ui::AnswerQueue::Instance().Set({"/data/new jobs/Site.VN5", ""});
    EXPECT_EQ(p.alpha().SelectFile("VN5", true, "VN5FILES"), "/data/new jobs/Site.VN5");
    EXPECT_EQ(VN5::VN5GetINI("FOLDERS", "VN5FILES"), "/data/new jobs");
    EXPECT_EQ(p.alpha().SelectFile("VN5", true, "VN5FILES"), ""); // cancelled: nothing written
    EXPECT_EQ(VN5::VN5GetINI("FOLDERS", "VN5FILES"), "/data/new jobs");
    vn::ui::SetHeadless(false);
}

} // namespace
