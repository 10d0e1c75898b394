#pragma once
// Shared helpers of the surface control's tests: a scratch folder per test, a
// recording host for messages and progress, and small file helpers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tessel/ModelRecords.h"
#include "tessel/ModelState.h"

namespace tessel_test {

// Records what the shared routines show and fire; answers Yes unless told No.
class RecordingHost final : public TESSELLib::ControlHost {
public:
    bool AskYesNo(const std::string& text) override {
        messages.push_back(text);
        return !answerNo;
    }
    void FireProgressEvent(const std::string& text) override { progress.push_back(text); }

    std::vector<std::string> messages;
    std::vector<std::string> progress;
    bool answerNo = false;
};

// A fresh folder for each test, the model state reset, and the debug log kept in
// the folder (XDG_CONFIG_HOME points there).
class TesselTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string PathOf(const std::string& name) const { return (folder / name).string(); }
    // Writes a dump: the title, then the lines, each ended with CR LF.
    std::string WriteDump(const std::string& name, const std::vector<std::string>& lines);
    // Indexes the dump at `path` with the recording host.
    bool Index(const std::string& path);

    std::filesystem::path folder;
    RecordingHost host;
};

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
// A 64-bit FNV-1a hash of the bytes: pins a model file's bytes in a test.
uint64_t Fnv1a(const std::string& bytes);
// In a forked child: limits the address space to what is in use now plus `room`
// bytes, so that starting a thread or allocating beyond it fails. False when the
// use cannot be read or the limit not set.
bool LimitAddressSpaceTo(uint64_t room);

template <class Record> std::vector<Record> ReadRecords(const std::string& path) {
    std::string bytes = ReadBytes(path);
    std::vector<Record> records(bytes.size() / sizeof(Record));
    if (!records.empty()) std::memcpy(records.data(), bytes.data(), records.size() * sizeof(Record));
    return records;
}

} // namespace tessel_test
