// The library loaded by name as the program loads it, with the callbacks registered.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>

#include "NetadjTestSupport.h"
#include "netadj/Netadj.h"

namespace Netadj {
namespace {

struct Received {
    std::string progress;
    std::vector<std::string> messages;
};

void OnProgress(const char* text, void* user) {
    static_cast<Received*>(user)->progress += text;
}
void OnMessage(const char* text, const char* title, void* user) {
    static_cast<Received*>(user)->messages.push_back(std::string(title) + ": " + text);
}

class NetadjExport : public ::testing::Test {
protected:
    void SetUp() override {
        library_ = dlopen(NETADJ_LIBRARY_PATH, RTLD_NOW);
        ASSERT_NE(library_, nullptr) << dlerror();
        run_ = reinterpret_cast<decltype(&vb_pktudj)>(dlsym(library_, "vb_pktudj"));
        setCallbacks_ =
            reinterpret_cast<decltype(&vb_pktudj_set_callbacks)>(dlsym(library_, "vb_pktudj_set_callbacks"));
        ASSERT_NE(run_, nullptr);
        ASSERT_NE(setCallbacks_, nullptr);
        setCallbacks_(OnProgress, OnMessage, &received_);
    }
    void TearDown() override {
        if (setCallbacks_) setCallbacks_(nullptr, nullptr, nullptr);
        if (library_) dlclose(library_);
    }

    int Run(const std::string& data, char* coordinates, int16_t mode, int16_t freeNetwork = 0) {
        const std::string listing = work_.File("listing.txt");
        const std::string folder = work_.Path().string();
        return run_(0, data.c_str(), listing.c_str(), coordinates, folder.c_str(), mode, 0, 0, 0, 0,
                    freeNetwork, 1);
    }

    void* library_ = nullptr;
    decltype(&vb_pktudj) run_ = nullptr;
    decltype(&vb_pktudj_set_callbacks) setCallbacks_ = nullptr;
    Received received_;
    Testing::WorkFolder work_;
};

TEST_F(NetadjExport, RunsAFixtureAndReportsProgressThroughTheCallback) {
    char coordinates[512];
    std::strcpy(coordinates, work_.File("coords.txt").c_str());
    ASSERT_EQ(Run(Testing::DataPath("level_loop.txt"), coordinates, 1), 0) << received_.progress;
    EXPECT_TRUE(received_.messages.empty());
    EXPECT_EQ(received_.progress.rfind("Scanner ", 0), 0u);
    EXPECT_NE(received_.progress.find("4 punkter udj\xe6ves i koten\r\n"), std::string::npos);
    EXPECT_NE(received_.progress.find("Iteration 2.....Max ret: 0.000 Mpv=0.31\r\n"), std::string::npos);
    EXPECT_TRUE(received_.progress.ends_with("F\xe6rdig!\r\n"));
    EXPECT_STREQ(coordinates, work_.File("coords.txt").c_str());
    EXPECT_FALSE(Testing::ReadFile(coordinates).empty());
}

TEST_F(NetadjExport, RefusalComesThroughTheMessageCallback) {
    char coordinates[512];
    std::strcpy(coordinates, work_.File("coords.txt").c_str());
    EXPECT_EQ(Run(Testing::DataPath("level_loop.txt"), coordinates, 1, 1), 255);
    ASSERT_EQ(received_.messages.size(), 1u);
    EXPECT_EQ(received_.messages[0],
              "Kalder Least Squares Error: Desv\xe6rre er fritnet endnu ikke implementeret");
}

TEST_F(NetadjExport, UnconvergedRunEmptiesTheCoordinatePath) {
    char coordinates[512];
    std::strcpy(coordinates, work_.File("coords.txt").c_str());
    EXPECT_EQ(Run(Testing::DataPath("unconverged.txt"), coordinates, 2), 0);
    EXPECT_EQ(coordinates[0], '\0');
}

} // namespace
} // namespace Netadj
