/*
 * Checks how a shared library is found, opened, bound and handed on, using the system's math
 * library as the one that loads. The first tests open real libraries from a list of candidates;
 * the last two check only the paths worked out for a library's name.
 */
#include "platform/loader/SharedLibrary.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// The C math library is on every system the program runs on.
constexpr const char* kMathLibrary = "libm.so.6";

TEST(SharedLibrary, OpensTheFirstFileThatLoadsAndBindsItsExports) {
    // The first path names a folder that should not exist, so opening must go on to the second
    // entry.
    vn::SharedLibrary library({"/no/such/folder/libm.so.6", kMathLibrary});
    ASSERT_TRUE(library.IsOpen()) << library.Error();
    EXPECT_EQ(library.File(), kMathLibrary);
    auto cosine = library.Bind<double (*)(double)>("cos");
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(library.Symbol("no_such_export_here"), nullptr);
}

TEST(SharedLibrary, NoFileLoadsGivesTheLoadersReason) {
    vn::SharedLibrary library({"/no/such/folder/libNothing.so", "libNothingAtAll.so"});
    EXPECT_FALSE(library.IsOpen());
    // The reason must name the last candidate tried, not just the first.
    EXPECT_NE(library.Error().find("libNothingAtAll.so"), std::string::npos) << library.Error();
    EXPECT_EQ(library.Symbol("cos"), nullptr);
}

TEST(SharedLibrary, MovingHandsOverTheLibrary) {
    vn::SharedLibrary first({kMathLibrary});
    vn::SharedLibrary second(std::move(first));
    EXPECT_FALSE(first.IsOpen());
    ASSERT_TRUE(second.IsOpen());
    vn::SharedLibrary third;
    // Move assignment into an empty object, where the step above used move construction.
    third = std::move(second);
    EXPECT_NE(third.Symbol("cos"), nullptr);
    third.Close();
    EXPECT_FALSE(third.IsOpen());
}

TEST(SharedLibrary, PlacesAreBesideTheProgramThenTheBuildThenTheSearch) {
    const auto places = vn::LibraryPlaces("libX.so", "/built/libX.so");
    ASSERT_EQ(places.size(), 3u);
    // Holds only while the test program is built into a folder named "tests".
    EXPECT_TRUE(places[0].ends_with("/tests/libX.so")) << places[0]; // beside this test program
    EXPECT_EQ(places[1], "/built/libX.so");
    EXPECT_EQ(places[2], "libX.so");
    // With no build path the middle place drops out, leaving two.
    EXPECT_EQ(vn::LibraryPlaces("libX.so").size(), 2u);
}

// The one file a caller hands on: the first place that exists, else the bare name.
TEST(SharedLibrary, FileIsTheFirstPlaceThatExistsElseTheBareName) {
    const std::string thisProgram = vn::LibraryPlaces("x").front();
    // Cutting the one-letter "x" leaves the program's folder with its slash; the added name must
    // match this test program's own file, which surely exists while it runs.
    const std::string beside = thisProgram.substr(0, thisProgram.size() - 1) + "loader_tests";
    EXPECT_EQ(vn::LibraryFile("loader_tests", "/no/such/libX.so"), beside);
    EXPECT_EQ(vn::LibraryFile("libNoSuch.so", beside), beside);
    EXPECT_EQ(vn::LibraryFile("libNoSuch.so", "/no/such/libX.so"), "libNoSuch.so");
    EXPECT_EQ(vn::LibraryFile("libNoSuch.so"), "libNoSuch.so");
}

} // namespace
