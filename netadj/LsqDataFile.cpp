#include "LsqDataFile.h"

#include "Heartbeat.h"
#include "platform/profile/FileContents.h"

#include <algorithm>

namespace Netadj {

namespace {

// Keywords of each role, in the order they are tried.
const std::array<std::vector<std::string_view>, static_cast<size_t>(Role::Count)>& RoleKeywords() {
    static const std::array<std::vector<std::string_view>, static_cast<size_t>(Role::Count)> keywords = {{
        {" ST", " CH", " SH. ", " MF  P", " MF P", "MPLAN"},
        {" PK", " NR", " NO."},
        {" Y", " E ", " EAST", "RETN", " FODPKT ", " DIST"},
        {" X", " N ", " NOR", " ZDIST ", "PERPEND ", " DIST 2 ", "SPRED"},
        {" Z ", " LEV", " KOT", " AFST"},
        {" KOD", " TYP", " COD"},
        {" TV", " PERP", " PARA", " MF  K", " MF K", "MKOTE", " AFL"},
        {" CTRL", " KONT", "ART "},
        {" TEK", " BEM", " ANM", " OPR"},
    }};
    return keywords;
}

// The DOS code page 865 Danish letters as code page 1252, line feed as a space and
// tabs expanded to the next multiple of 8, into out (its storage reused).
// Returns true when the line held nothing to convert (most lines): it is then taken
// as it stands.
bool ConvertLine(std::string_view raw, std::string& out) {
    const bool plain = std::none_of(raw.begin(), raw.end(), [](char c) {
        return c == '\t' || c == '\n' || static_cast<unsigned char>(c) >= 0x80;
    });
    if (plain) {
        out.assign(raw);
        return true;
    }
    out.clear();
    for (char c : raw) {
        switch (static_cast<unsigned char>(c)) {
        case 0x86:
            out += '\xe5';
            break;
        case 0x8F:
            out += '\xc5';
            break;
        case 0x91:
            out += '\xe6';
            break;
        case 0x92:
            out += '\xc6';
            break;
        case 0x9B:
            out += '\xf8';
            break;
        case 0x9D:
            out += '\xd8';
            break;
        case '\n':
            out += ' ';
            break;
        case '\t':
            out.append(8 - out.size() % 8, ' ');
            break;
        default:
            out += c;
        }
    }
    return false;
}

bool IsBlankLine(std::string_view line) {
    return line.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

} // namespace

std::string_view TrimSpaces(std::string_view text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

bool LsqDataFile::Open(const std::string& path) {
    std::optional<std::string> bytes = vn::files::ReadWholeFile(path);
    if (!bytes) return false;
    Use(std::make_shared<std::string>(std::move(*bytes)));
    return true;
}

void LsqDataFile::Use(std::shared_ptr<const std::string> content) {
    content_ = std::move(content);
    header_.clear();
    pos_ = 0;
    lineNumber_ = 0;
    headerSeen_ = false;
    own_ = ColumnLayout{};
    own_.roleColumn.fill(-1);
    layout_ = &own_;
    replay_.reset();
    next_ = 0;
    logged_ = nullptr;
    record_.reset();
    recordLayout_ = -1;
}

void LsqDataFile::Use(std::shared_ptr<const RecordLog> log) {
    Use(std::make_shared<const std::string>());
    replay_ = std::move(log);
}

void LsqDataFile::RecordInto(std::shared_ptr<RecordLog> log) {
    record_ = std::move(log);
    recordLayout_ = -1;
    // Room for the whole file's records at once (pages not written are never taken):
    // growing the log step by step copied it several times over.
    if (record_) {
        record_->content = content_;
        record_->records.reserve(record_->records.size() + content_->size() / 16);
    }
    if (record_ && headerSeen_) {
        record_->layouts.push_back(own_);
        recordLayout_ = static_cast<int>(record_->layouts.size()) - 1;
    }
}

RecordKind LsqDataFile::Next() {
    Heartbeat(); // every pass over the file gives the caller its turns
    if (replay_) return Replay();
    const RecordKind kind = Parse();
    if (record_ && kind != RecordKind::End) Log(kind);
    return kind;
}

RecordKind LsqDataFile::Replay() {
    const std::vector<RecordLog::Record>& records = replay_->records;
    if (next_ >= records.size()) {
        text_.clear();
        logged_ = nullptr;
        return RecordKind::End;
    }
    const RecordLog::Record& r = records[next_++];
    logged_ = &r;
    replay_->TextOf(r, text_);
    lineNumber_ = r.line;
    headerSeen_ = r.layout >= 0;
    layout_ = headerSeen_ ? &replay_->layouts[static_cast<size_t>(r.layout)] : &own_;
    return r.kind;
}

void LsqDataFile::Log(RecordKind kind) {
    RecordLog& log = *record_;
    RecordLog::Record r;
    if (plain_) {
        r.offset = pieceOffset_;
        r.length = static_cast<unsigned>(pieceLength_);
    } else {
        r.offset = log.texts.size();
        r.length = static_cast<unsigned>(text_.size());
        r.converted = true;
        log.texts += text_;
    }
    r.size = static_cast<unsigned>(text_.size());
    r.kind = kind;
    r.line = lineNumber_;
    r.layout = headerSeen_ ? recordLayout_ : -1;
    log.records.push_back(r);
}

void LsqDataFile::Piece(std::string_view raw, bool plain) {
    pieceOffset_ = static_cast<size_t>(raw.data() - content_->data());
    pieceLength_ = raw.size();
    plain_ = plain;
}

RecordKind LsqDataFile::Parse() {
    const std::string& content = *content_;
    while (pos_ < content.size()) {
        // One physical line; CR LF, LF and a lone CR all end it.
        size_t end = pos_;
        while (end < content.size() && content[end] != '\r' && content[end] != '\n') ++end;
        std::string_view raw(content.data() + pos_, end - pos_);
        pos_ = end;
        if (pos_ < content.size() && content[pos_] == '\r') ++pos_;
        if (pos_ < content.size() && content[pos_] == '\n') ++pos_;
        ++lineNumber_;

        if (raw.size() > kMaxRecord) {
            raw = raw.substr(0, 40);
            text_.assign(raw);
            Piece(raw, true);
            return RecordKind::TooLong;
        }
        if (raw.starts_with("/*") || IsBlankLine(raw)) continue;
        if (size_t comment = raw.find("/*"); comment != std::string_view::npos) {
            raw = raw.substr(0, comment);
        }
        Piece(raw, ConvertLine(raw, text_));
        text_ += ' '; // the record's line feed, read as a space

        if (text_.starts_with('\'')) {
            if (text_.find('\'', 1) == std::string::npos) return RecordKind::BadHeader;
            ReadHeader();
            continue;
        }
        if (text_.starts_with("&_")) {
            text_.erase(0, 2);
            pieceOffset_ += 2, pieceLength_ -= 2; // the same two characters open the line
            return RecordKind::Setting;
        }
        if (headerSeen_) {
            // Padded to the header's length, so that every field lies within the text.
            if (text_.size() < own_.recordLength) text_.append(own_.recordLength - text_.size(), ' ');
            return RecordKind::Data;
        }
        if (text_.starts_with(" 8 ") || text_.starts_with('8') || text_.starts_with(" 6 ")) continue;
        return RecordKind::Title;
    }
    text_.clear();
    return RecordKind::End;
}

void LsqDataFile::ReadHeader() {
    size_t close = text_.find('\'', 1);
    // A file repeats the same header before every set-up: its columns are known.
    if (headerSeen_ && close != std::string::npos && std::string_view(text_).substr(0, close + 2) == header_)
        return;
    header_.assign(text_, 0, close + 2);
    own_.commas.clear();
    for (size_t i = 1; i < close; ++i) {
        if (text_[i] == ',') own_.commas.push_back(i);
    }
    own_.recordLength = close + 2;
    std::string upper = text_.substr(0, own_.recordLength);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    for (size_t role = 0; role < own_.roleColumn.size(); ++role) {
        own_.roleColumn[role] = -1;
        for (std::string_view keyword : RoleKeywords()[role]) {
            size_t at = upper.find(keyword);
            if (at == std::string::npos) continue;
            int column = 0;
            for (size_t comma : own_.commas) column += comma < at ? 1 : 0;
            own_.roleColumn[role] = column;
            break;
        }
    }
    headerSeen_ = true;
    if (record_) {
        record_->layouts.push_back(own_);
        recordLayout_ = static_cast<int>(record_->layouts.size()) - 1;
    }
}

std::string_view FieldOf(std::string_view text, const ColumnLayout& layout, Role role) {
    const int column = layout.roleColumn[static_cast<size_t>(role)];
    if (column < 0 || static_cast<size_t>(column) > layout.commas.size()) return {};
    const size_t start = column == 0 ? 0 : layout.commas[static_cast<size_t>(column) - 1] + 1;
    const size_t stop = static_cast<size_t>(column) < layout.commas.size()
                            ? layout.commas[static_cast<size_t>(column)]
                            : layout.recordLength;
    if (start >= text.size()) return {};
    return text.substr(start, std::min(stop, text.size()) - start);
}

std::string_view LsqDataFile::Field(Role role) const {
    return FieldOf(text_, *layout_, role);
}

std::string LsqDataFile::Name(Role role) const {
    return std::string(TrimSpaces(Field(role)));
}

} // namespace Netadj
