/*
 * Checks how names are matched against wildcard patterns and how a folder search gathers the paths
 * that match. Find completes the folder text it is given, fills Files afresh and, when asked, goes
 * down into the subfolders. The searches share one finder and one temporary tree, so each also
 * shows that the results before it are gone.
 */
#include "core/WildcardMatch.h"
#include "core/clsFileFinder.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

using vn::test::TempFolder;
using vn::test::WriteFile;

namespace {

// Letter case is ignored, ? stands for exactly one character and * for none or more, slashes
// included. The pattern *.* also takes a name without a dot, such as README.
TEST(Wildcard, MatchesFilePatterns) {
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    };
    const Case cases[] = {
        {"a.php", "*.php", true},
        {"A.PHP", "*.php", true},
        {"a.phpx", "*.php", false},
        {"README", "*.*", true},
        {"x.tar.gz", "*.gz", true},
        {"job1.raw", "job?.raw", true},
        {"job12.raw", "job?.raw", false},
        {"RawData.$$$/a", "*", true},
        {"", "*", true},
        {"abc", "a*c*", true},
        {"abd", "a*c", false},
        {"DRAWING.VDF", "drawing.vdf", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vn::MatchesWildcard(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}

TEST(FileFinder, ListsMatchesOfTheFolderBeforeThoseOfItsSubFolders) {
    TempFolder temp;
    WriteFile(temp / "Scripts/b.php", "");
    WriteFile(temp / "Scripts/a.php", "");
    WriteFile(temp / "Scripts/notes.txt", "");
    WriteFile(temp / "Scripts/sub/c.php", "");
    WriteFile(temp / "Scripts/sub/deeper/d.php", "");
    WriteFile(temp / "Scripts/z.php/inside.txt", ""); // a folder that matches the pattern is not listed

    clsFileFinder finder;
    std::string folder = temp / "Scripts";
    finder.Find(folder, "*.php", false);
    // Find adds the closing slash to the caller's own text, and the paths in Files begin with that
    // text.
    EXPECT_EQ(folder, temp / "Scripts/");
    EXPECT_EQ(finder.Files, (std::vector<std::string>{folder + "a.php", folder + "b.php"}));

    finder.Find(folder, "*.php", true);
    EXPECT_EQ(finder.Files, (std::vector<std::string>{folder + "a.php", folder + "b.php",
                                                      folder + "sub/c.php", folder + "sub/deeper/d.php"}));

    // Links back up the tree are not walked (two of them would double the walk at every level).
    std::filesystem::create_directory_symlink(temp / "Scripts", temp / "Scripts/sub/up");
    std::filesystem::create_directory_symlink(temp / "Scripts", temp / "Scripts/sub/deeper/top");
    finder.Find(folder, "*.php", true);
    EXPECT_EQ(finder.Files.size(), 4u);

    std::string missing = temp / "none";
    // A missing folder gives an empty list and raises nothing; the four earlier paths are dropped.
    finder.Find(missing, "*.*", true);
    EXPECT_TRUE(finder.Files.empty());
}

} // namespace
