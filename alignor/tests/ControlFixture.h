#pragma once
// A control working in a fresh temporary folder of its own, its messages recorded,
// with helpers to write FRG files and read element files.
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "alignor/CRoadsCtrl.h"

namespace alignor_test {

class ControlFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the FRG file "<folder>/<name>" (bytes as given) and reads it.
    std::string ReadDesign(const std::string& text, const std::string& name = "MANUAL.FRG");
    std::string WriteFile(const std::string& name, const std::string& bytes);
    // The bytes of an element file of MANUAL.FRG; empty when it is missing.
    std::string ElementBytes(const std::string& ext) const;
    bool ElementExists(const std::string& ext) const;

    std::filesystem::path folder_;
    std::string frg_; // the FRG path of the last ReadDesign
    ROADSLib::CRoadsCtrl control_;
    std::vector<std::string> messages_;
};

} // namespace alignor_test
