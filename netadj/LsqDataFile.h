// Record reader of the adjustment data file: comments, tabs, the DOS Danish letters,
// fixed-column fields cut at the comma positions of the last column header, and the
// keyword roles of the header's columns.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "LsqText.h"

namespace Netadj {

enum class RecordKind {
    End = 0,
    Data = 1,
    Setting = 2,
    Title = -1,
    BadHeader = -2,
    TooLong = -3, // a physical line longer than one record can hold
};

enum class Role { Heights, Point, First, Second, Level, Code, LevelError, Kind, Remark, Count };

// Longest record: the record buffer holds 255 characters.
inline constexpr size_t kMaxRecord = 255;
// Point names keep this many characters.
inline constexpr size_t kNameLength = 12;

class LsqDataFile {
public:
    // Reads the whole file; false when it cannot be opened.
    bool Open(const std::string& path);
    // Reads a file's text already in memory, from its start.
    void Use(std::shared_ptr<const std::string> content);
    // The text being read (shared, so that further readers need not read the file again).
    const std::shared_ptr<const std::string>& Content() const { return content_; }

    RecordKind Next();

    // The current record after conversion (the text after "&_" for a setting line).
    const std::string& Text() const { return text_; }
    bool StartsWith(std::string_view prefix) const { return text_.starts_with(prefix); }
    // Physical line number of the current record, from 1.
    int LineNumber() const { return lineNumber_; }
    bool HeaderSeen() const { return headerSeen_; }

    // The field of a role in the current data line (empty when the role has no column).
    std::string_view Field(Role role) const;
    FieldNumber Number(Role role) const { return ReadFieldNumber(Field(role)); }
    // The point name: trimmed field (look-ups compare this whole text).
    std::string Name(Role role = Role::Point) const;

private:
    void ReadHeader();
    void CutFields();

    std::shared_ptr<const std::string> content_ = std::make_shared<const std::string>();
    size_t pos_ = 0;
    int lineNumber_ = 0;
    std::string text_;
    bool headerSeen_ = false;
    std::string header_; // the last column header read, to the character after its closing quote
    std::vector<size_t> commas_;
    size_t recordLength_ = 0;
    std::array<int, static_cast<size_t>(Role::Count)> roleColumn_{};
    std::vector<std::string_view> fields_;
};

// Trims leading and trailing spaces.
std::string_view TrimSpaces(std::string_view text);

} // namespace Netadj
