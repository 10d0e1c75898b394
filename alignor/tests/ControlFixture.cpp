#include "ControlFixture.h"

#include <fstream>
#include <sstream>

namespace alignor_test {

void ControlFixture::SetUp() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ =
        std::filesystem::temp_directory_path() / (std::string("alignor_") + test->test_suite_name() + "_" +
                                                  test->name() + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    control_.SetTempFolder(folder_.string());
    control_.SetInfoBox([this](const std::string& title, const std::string& text) {
        EXPECT_EQ(title, "Corvane Info");
        messages_.push_back(text);
    });
}

void ControlFixture::TearDown() {
    std::filesystem::remove_all(folder_);
}

std::string ControlFixture::WriteFile(const std::string& name, const std::string& bytes) {
    const std::string path = (folder_ / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string ControlFixture::ReadDesign(const std::string& text, const std::string& name) {
    frg_ = WriteFile(name, text);
    control_.ReadFRG(frg_, frg_);
    return frg_;
}

std::string ControlFixture::ElementBytes(const std::string& ext) const {
    std::ifstream in(folder_ / ("MANUAL." + ext), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool ControlFixture::ElementExists(const std::string& ext) const {
    return std::filesystem::exists(folder_ / ("MANUAL." + ext));
}

} // namespace alignor_test
