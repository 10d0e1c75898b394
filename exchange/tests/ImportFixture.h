#pragma once
// A scratch application folder with the settings loaded, a work folder, the
// project's grids over a new library, and a recording message routine: the
// ground the import tests run on. Files come from tests/data.
#include "core/AppGlobals.h"
#include "core/ProgramSettings.h"
#include "core/QivFiles.h"
#include "core/SettingsStore.h"
#include "survey/frmGrids.h"
#include "survey/frmLib.h"
#include "testsupport/RecordingFakes.h"
#include "testsupport/TempAppFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace vn::test {

inline std::string ExchangeData(const std::string& name) {
    return std::string(VN_EXCHANGE_TEST_DATA) + "/" + name;
}

class ImportFixture : public testing::Test {
protected:
    void SetUp() override {
        vn::settings::LoadSettings();
        vn::App().strWorkFolder = folder.root() + "/work";
        std::filesystem::create_directories(vn::App().strWorkFolder);
        VN5::VN5SetINI("importsettings", "FileTypes", "gsi\t61\tLeica GSI-16", VN5::UserLevel);
        grids.NewGrids();
    }

    // A file of the test data copied into the scratch folder (the import keeps
    // copies beside the work folder, never in the source tree).
    std::string Copy(const std::string& name, const std::string& as = "") const {
        const std::string target = folder.root() + "/in/" + (as.empty() ? name : as);
        std::filesystem::create_directories(folder.root() + "/in");
        std::filesystem::copy_file(ExchangeData(name), target,
                                   std::filesystem::copy_options::overwrite_existing);
        return target;
    }
    std::string CopyFolder() const { return vn::App().strWorkFolder + "/RawData.$$$"; }

    int RowsOfKind(const std::string& kind) const {
        int count = 0;
        for (int row = 1; row < grids.gridRAW.Rows(); ++row)
            if (grids.gridRAW.TextMatrix(row, 0) == kind) ++count;
        return count;
    }

    TempAppFolder folder;
    RecordingMessageRoutine messages;
    frmLib library;
    frmGrids grids{library};
};

} // namespace vn::test
