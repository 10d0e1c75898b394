#include <dlfcn.h>
#include <filesystem>
#include <gtest/gtest.h>

#include "alignor/Roads.h"

// The host loads the control by name and makes it through the factory; nothing
// but the factory is exported.
TEST(AlignorLibrary, LoadsAndItsFactoryMakesAWorkingControl) {
    void* library = dlopen(ALIGNOR_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto create = reinterpret_cast<RoadsCreateFn>(dlsym(library, ALIGNOR_CREATE_NAME));
    auto destroy = reinterpret_cast<RoadsDestroyFn>(dlsym(library, ALIGNOR_DESTROY_NAME));
    ASSERT_NE(create, nullptr);
    ASSERT_NE(destroy, nullptr);
    EXPECT_EQ(dlsym(library, "_ZN8ROADSLib12LevelAtEPKdd"), nullptr);

    ROADSLib::_DRoads* control = create();
    ASSERT_NE(control, nullptr);
    // A fresh control works in "cv" under the system's temporary folder, marked by "cv.mrk".
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::temp_directory_path() / "cv" / "cv.mrk"));
    std::vector<std::string> messages;
    control->SetInfoBox([&](const std::string&, const std::string& text) { messages.push_back(text); });
    double x = -1, y = -1, ch = 10, off = 0;
    control->convertToXY("NOFOLDER.FRG", ch, off, x, y);
    EXPECT_EQ(messages, std::vector<std::string>{"FileName Err"});
    EXPECT_EQ(x, -1.0);
    destroy(control);
    dlclose(library);
}
