// The library table's index against a plain scan of column 0: exact look-ups and
// the longest prefix and global suffix searches, on generated libraries whose
// texts share first and last characters, differ in case only, repeat, are empty
// or run past 63 characters, and again after the grid changed.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "survey/LibraryTable.h"
#include "survey/frmLib.h"

namespace vn::test {
namespace {

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

// A library of global codes under row 0 and features with their codes, and what
// a plain scan answers for it.
class GeneratedLibrary {
public:
    explicit GeneratedLibrary(unsigned seed) : random_(seed) {
        addRow("Global Settings", 1, -1);
        for (int i = 0; i < 12; ++i) addRow(randomText(), 2, 0);
        for (int f = 0; f < 40; ++f) {
            int feature = addRow(randomText(), 1, -1);
            for (int c = random_() % 5; c > 0; --c) addRow(randomText(), 2, feature);
        }
    }

    std::string randomText() {
        static constexpr std::string_view kAlphabet = "aAbB1#(-\xC3 ";
        std::size_t length = random_() % 10 == 0 ? 60 + random_() % 10 : random_() % 5;
        std::string text;
        for (std::size_t i = 0; i < length; ++i) text += kAlphabet[random_() % kAlphabet.size()];
        return text;
    }
    // A query: pieces of library texts in random case between random texts.
    std::string randomQuery() {
        std::string text = random_() % 2 ? randomText() : "";
        for (int pieces = random_() % 3; pieces >= 0; --pieces) {
            std::string piece = grid.TextMatrix(random_() % grid.Rows(), 0);
            for (char& c : piece)
                if (random_() % 2 && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
            text += piece + (random_() % 3 ? "" : randomText());
        }
        return text;
    }
    void renameRandomRow() {
        int row = 1 + random_() % (grid.Rows() - 1);
        grid.SetTextMatrix(row, 0, randomText());
    }

    int Find(std::string_view text) const {
        for (int row = 0; row < grid.Rows(); ++row)
            if (SameIgnoringAsciiCase(grid.TextView(row, 0), text)) return row;
        return -1;
    }
    bool IsGlobal(int row) const { return parent_[row] == 0; }
    int Parent(int row) const { return parent_[row]; }

    vn::grid::Grid grid{0, LibColumns};

private:
    int addRow(const std::string& text, int level, int parent) {
        int row = grid.Rows();
        grid.AddItem("");
        grid.SetTextMatrix(row, 0, text);
        grid.Outline().SetLevel(row, level);
        grid.Outline().SetIsSubTotal(row, true);
        parent_.push_back(parent);
        return row;
    }
    std::mt19937 random_;
    std::vector<int> parent_;
};

TEST(LibraryIndexTest, AnswersAsAPlainScanOfColumnZero) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        GeneratedLibrary lib(seed);
        LibraryTable table(lib.grid);
        for (int round = 0; round < 3; ++round) {
            for (int row = 0; row < lib.grid.Rows(); ++row) ASSERT_EQ(table.ParentRow(row), lib.Parent(row));
            // Some rows are refused, so that the searches go on to shorter texts.
            auto feature = [&](int row) { return row > 0 && !lib.IsGlobal(row) && row % 3 != 0; };
            auto global = [&](int row) { return lib.IsGlobal(row) && row % 4 != 0; };
            for (int q = 0; q < 100; ++q) {
                std::string text = lib.randomQuery();
                SCOPED_TRACE("seed " + std::to_string(seed) + ", query \"" + text + "\"");
                ASSERT_EQ(table.Find(text), lib.Find(text));
                std::pair<int, std::size_t> prefix{-1, 0}, suffix{-1, 0};
                for (std::size_t n = text.size(); n > 0 && prefix.first < 0; --n) {
                    int row = lib.Find(std::string_view(text).substr(0, n));
                    if (row >= 0 && feature(row)) prefix = {row, n};
                }
                for (std::size_t n = text.size(); n > 0 && suffix.first < 0; --n) {
                    int row = lib.Find(std::string_view(text).substr(text.size() - n));
                    if (row >= 0 && global(row)) suffix = {row, n};
                }
                ASSERT_EQ(table.LongestPrefix(text, feature), prefix);
                ASSERT_EQ(table.LongestGlobalSuffix(text, global), suffix);
            }
            lib.renameRandomRow(); // the index must follow the grid
        }
    }
}

} // namespace
} // namespace vn::test
