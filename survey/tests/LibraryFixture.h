#pragma once
// A feature library in a scratch work folder, for the library, look-up and
// parser tests: the default library (or a table built cell by cell), with the
// program log and the message routine recorded.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>

#include "core/AppGlobals.h"
#include "survey/frmLib.h"
#include "testsupport/RecordingFakes.h"
#include "testsupport/RecordingShellServices.h"
#include "testsupport/TempAppFolder.h"

namespace vn::test {

class LibraryFixture : public ::testing::Test {
protected:
    LibraryFixture() {
        App().strWorkFolder = folder.root() + "/work";
        std::filesystem::create_directories(App().strWorkFolder);
        App().strLocalLib = App().strWorkFolder + "/LOCALCOPY.LIB";
        App().ProjectSettings.strMasterLib = folder.root() + "/Master.LIB";
        App().strSystemIni = folder.root() + "/system.ini";
        App().strUserIni = folder.root() + "/user.ini";
        App().pShell = &shell;
    }

    // A field code's cells 1 to 10, as (column, text) pairs.
    using Cells = std::initializer_list<std::pair<int, std::string>>;

    int Feature(const std::string& name, const std::string& type, Cells cells = {}) {
        int row = lib.FindSection(name).Row();
        lib.gridLib.SetTextMatrix(row, 2, type);
        for (const auto& [col, text] : cells) lib.gridLib.SetTextMatrix(row, col, text);
        return row;
    }
    int Code(const std::string& feature, const std::string& code, Cells cells = {}) {
        int row = lib.AddToSection(lib.FindSection(feature), code).Row();
        for (const auto& [col, text] : cells) lib.gridLib.SetTextMatrix(row, col, text);
        return row;
    }
    std::string Column0() const {
        std::string names;
        for (int r = 0; r < lib.gridLib.Rows(); ++r) names += lib.gridLib.TextMatrix(r, 0) + "|";
        return names;
    }

    TempAppFolder folder;
    RecordingProgramLog log;
    RecordingMessageRoutine messages;
    RecordingShellServices shell;
    frmLib lib;
};

} // namespace vn::test
