// The readers the built libraries declare, loaded by name as the program loads
// them: each kind opens by the open dialog's filter and by its extension alone
// with the same reader, and the first-bytes rules tell the formats apart.
#include "exchange/ReaderKinds.h"
#include "exchange/FileTypes.h"
#include "exchange/LoadedLibraries.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace {

using rawwords::FileKind;
using vn::exchange::LoadedReaders;

// The dialog's filter as (name, extensions) pairs, the leading "every file" pair
// and the closing "All Files" left out.
std::map<std::string, std::vector<std::string>> FilterEntries(const std::string& filter) {
    std::vector<std::string> parts;
    for (std::size_t start = 0, end = 0; end != std::string::npos; start = end + 1) {
        end = filter.find('|', start);
        parts.push_back(filter.substr(start, end == std::string::npos ? end : end - start));
    }
    std::map<std::string, std::vector<std::string>> entries;
    for (std::size_t i = 2; i + 1 < parts.size() - 2; i += 2) {
        const std::string name = parts[i].substr(0, parts[i].rfind(" ("));
        for (const std::string& pattern : rawwords::SplitExtensions(parts[i + 1]))
            entries[name].push_back(pattern.substr(2)); // "*.gsi"
    }
    return entries;
}

TEST(ReaderKinds, EachDeclaredKindOpensTheSameReaderByTheDialogsFilterAndByItsExtension) {
    const std::vector<FileKind>& kinds = LoadedReaders().Kinds();
    ASSERT_NE(vn::exchange::FindKind(kinds, 100), nullptr) << "the importer declared nothing";
    ASSERT_NE(vn::exchange::FindKind(kinds, 61), nullptr) << "the converter declared nothing";

    std::map<std::string, int> declaredBy;
    for (const FileKind& kind : kinds) {
        EXPECT_FALSE(kind.name.empty()) << "mode " << kind.mode << " has no name";
        for (const std::string& ext : kind.extensions) {
            const auto [at, first] = declaredBy.emplace(ext, kind.mode);
            EXPECT_TRUE(first) << "." << ext << " is declared by " << at->second << " and " << kind.mode;
        }
    }

    // A fresh installation: no row of the user's.
    const auto entries = FilterEntries(VN5::ImportFilter("", kinds));
    for (const FileKind& kind : kinds) {
        if (kind.extensions.empty()) {
            EXPECT_FALSE(entries.contains(kind.name)) << kind.name;
            continue;
        }
        ASSERT_TRUE(entries.contains(kind.name)) << kind.name << " is not offered";
        EXPECT_EQ(entries.at(kind.name), kind.extensions) << kind.name;
        for (const std::string& ext : entries.at(kind.name))
            EXPECT_EQ(VN5::LookUpMode("", ext, VN5::kImportDirection, kinds), std::to_string(kind.mode))
                << kind.name << " ." << ext;
    }
    // No reader is written for XML survey files: the extension names no format.
    EXPECT_EQ(VN5::LookUpMode("", "xml", VN5::kImportDirection, kinds), "0");
}

TEST(ReaderKinds, FirstBytesRulesTellTheFormatsApart) {
    const std::string job = "50=SITE\r\n51=05-03-2009\r\n";
    const std::string gsi16 = "*110001+0000000000000001 21.324+0000000004530200 \r\n";
    const std::string gsi8 = "110001+00000101 21.324+04530200 \r\n";
    struct Case {
        int mode;
        std::string head;
        std::optional<bool> looks;
    };
    const Case cases[] = {
        {100, job, true},
        {100, "\r\n  \r\n" + job, true}, // blank lines before the first record
        {100, "CO,field software\r\n", true},
        {100, gsi16, false},
        {61, gsi16, true},
        {61, "11....+00000000000000S1 84...0+0000000000000000\r\n", true},
        {61, gsi8, false},
        {61, job, false},
        {8, gsi8, true},
        {8, gsi16, false},
        {116, gsi16, true},
        {4, "00NMSDR20 V03-05\r\n", true},
        {4, "00NM                                    11  1\r\n", false}, // a Trimble DC file
        {28, "For M5|Adr 1|\r\n", true},
        {114, "HEADER\r\n\tVERSION\t\"2.0\";\r\n", true},
        {102, "CO,Nikon RAW data format V2.00\r\n", true},
        {101, job, std::nullopt}, // a comma text shows nothing in its first bytes
        {3, job, std::nullopt},
        {99, job, std::nullopt}, // no reader
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadedReaders().LooksLike(c.mode, c.head), c.looks) << c.mode << ": " << c.head;

    const auto Contradicting = [](int mode, std::string_view head) {
        return vn::exchange::NamesOf(vn::exchange::ContradictedBy(LoadedReaders(), mode, head));
    };

    EXPECT_EQ(Contradicting(61, job), "Geodimeter Job (.job)");
    EXPECT_EQ(Contradicting(100, gsi16), "Leica GSI-16 (.gsi, .gsi16)");
    EXPECT_EQ(Contradicting(61, gsi16), "");
    EXPECT_EQ(Contradicting(61, "PK not a GSI file"), "") << "nobody knows it";
    EXPECT_EQ(Contradicting(101, job), "") << "no rule of its own";
}

} // namespace
