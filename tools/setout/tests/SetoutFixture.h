#pragma once
// A scratch application folder with the settings loaded, a work folder, the
// shell's recording services and a recording message routine.
#include "core/AppGlobals.h"
#include "core/ProgramSettings.h"
#include "core/SettingsStore.h"
#include "testsupport/RecordingFakes.h"
#include "testsupport/RecordingShellServices.h"
#include "testsupport/TempAppFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vn::test {

class SetoutFixture : public testing::Test {
protected:
    void SetUp() override {
        vn::settings::LoadSettings();
        vn::App().strWorkFolder = folder.root() + "/work";
        vn::App().strAppPath = folder.appFolder();
        std::filesystem::create_directories(vn::App().strWorkFolder);
        vn::App().pShell = &shell;
        INIutils::SaveOption("txtDefaultProg", "/bin/true"); // the text viewer opens nothing
    }
    void TearDown() override { vn::App().pShell = nullptr; }

    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TempAppFolder folder;
    RecordingMessageRoutine messages;
    RecordingShellServices shell;
};

} // namespace vn::test
