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

// The columns of a column header: where its fields end and which column holds each role.
struct ColumnLayout {
    std::vector<size_t> commas;
    size_t recordLength = 0;
    std::array<int, static_cast<size_t>(Role::Count)> roleColumn{};
};

// Every record of a file as the reader returned it, so that the later passes of a run
// read them again without parsing the text: each record's text, kind, line, column
// header and the point its name was found as. A record's text is a piece of the
// file's text followed by spaces (the line feed read as a space and the padding to
// the header's length), or, when the line had to be converted, kept in texts.
struct RecordLog {
    // A record's point before the names are looked up.
    static constexpr int kNotLookedUp = -2;
    // A record's point when the record names none (an empty point field).
    static constexpr int kNoName = -3;
    struct Record {
        size_t offset = 0;      // of its piece, in the file's text or in texts
        unsigned length = 0;    // of its piece
        unsigned size = 0;      // of its text: the piece and the spaces after it
        bool converted = false; // the piece is in texts
        RecordKind kind = RecordKind::End;
        int line = 0;
        int layout = -1; // index into layouts, -1 before the first header
        int point = kNotLookedUp;
    };
    // A record's text, into out (its storage reused).
    void TextOf(const Record& r, std::string& out) const {
        out.assign(r.converted ? texts : *content, r.offset, r.length);
        out.append(r.size - r.length, ' ');
    }
    std::shared_ptr<const std::string> content; // the file's text
    std::string texts;
    std::vector<ColumnLayout> layouts;
    std::vector<Record> records;
};

class LsqDataFile {
public:
    // Reads the whole file; false when it cannot be opened.
    bool Open(const std::string& path);
    // Reads a file's text already in memory, from its start.
    void Use(std::shared_ptr<const std::string> content);
    // Reads the records of a log from the first, as they were read when it was made.
    void Use(std::shared_ptr<const RecordLog> log);
    // Keeps every record read from here on in log (for Use).
    void RecordInto(std::shared_ptr<RecordLog> log);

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
    // The point a log's record was found as (RecordLog::kNotLookedUp when the record is
    // not read from a log or its names were not looked up).
    int LoggedPoint() const { return logged_ ? logged_->point : RecordLog::kNotLookedUp; }

private:
    void ReadHeader();
    RecordKind Parse();
    RecordKind Replay();
    void Log(RecordKind kind);
    // Notes where the current record's text stands in the file's text.
    void Piece(std::string_view raw, bool plain);

    std::shared_ptr<const std::string> content_ = std::make_shared<const std::string>();
    size_t pos_ = 0;
    int lineNumber_ = 0;
    std::string text_;
    bool headerSeen_ = false;
    std::string header_; // the last column header read, to the character after its closing quote
    ColumnLayout own_;   // the columns of the last header parsed
    const ColumnLayout* layout_ = &own_;
    // The current record's piece of the file's text, when its text is that piece
    // followed by spaces (plain_).
    size_t pieceOffset_ = 0, pieceLength_ = 0;
    bool plain_ = false;
    // Replaying: the log and the next record; recording: where the records go.
    std::shared_ptr<const RecordLog> replay_;
    size_t next_ = 0;
    const RecordLog::Record* logged_ = nullptr;
    std::shared_ptr<RecordLog> record_;
    int recordLayout_ = -1; // the log's layout of the last header parsed
};

// The field of a role in a data record's text cut by a header's columns (empty when
// the role has no column).
std::string_view FieldOf(std::string_view text, const ColumnLayout& layout, Role role);

// Trims leading and trailing spaces.
std::string_view TrimSpaces(std::string_view text);

} // namespace Netadj
