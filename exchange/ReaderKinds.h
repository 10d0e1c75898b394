#pragma once
// The readers of survey files as the importer and the converter declare them
// (rawwords/ReaderFileKinds.h): which extensions each is the default reader of, the
// name the open dialog shows, and whether its format shows in a file's first
// bytes. The file-type table defaults from these declarations; the checks below
// tell a file whose first bytes contradict its extension.
#include "rawwords/ReaderFileKinds.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vn::exchange {

using rawwords::FileKind;

class ReaderCatalogue {
public:
    virtual ~ReaderCatalogue() = default;
    // Every reader that declares its files: the importer's modes, then the
    // converter's codes.
    virtual const std::vector<FileKind>& Kinds() const = 0;
    // Whether the file's first bytes are in the reader's format; nothing when
    // the reader has no first-bytes rule.
    virtual std::optional<bool> LooksLike(int mode, std::string_view head) const = 0;
};

// The reader of a mode, or nullptr.
const FileKind* FindKind(std::span<const FileKind> kinds, int mode);

// The readers other than `except` whose first-bytes rule claims the file; those
// that declare extensions only, when any does.
std::vector<const FileKind*> ReadersClaiming(const ReaderCatalogue& readers, std::string_view head,
                                             int except);

// The readers a file's first bytes point to when they contradict the reader
// `mode`: that reader's rule rejects them and these readers' rules claim them.
// None when nothing contradicts (no rule, the rule agrees, or no other reader
// knows the bytes).
std::vector<const FileKind*> ContradictedBy(const ReaderCatalogue& readers, int mode, std::string_view head);

// Readers named with their extensions ("Geodimeter Job (.job)", joined by
// " or "); "" for none.
std::string NamesOf(const std::vector<const FileKind*>& kinds);

// Up to rawwords::kSniffBytes of the file's first bytes; "" when it cannot be read.
std::string FirstBytesOf(const std::string& path);

} // namespace vn::exchange
