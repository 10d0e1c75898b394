#pragma once
// The file-type mode table: how a file is read in or written out, chosen by its
// extension alone. Each direction (0 import, 1 export) has defaults and a user
// table, the settings value "FileTypes" in section "importsettings" or
// "exportsettings": rows separated by "|", each row "extension<TAB>mode<TAB>name".
// A user row overrides the default for its whole extension ("dc" never matches
// a "dccsv" row). The import defaults are the extensions the importer's modes and
// the converter's codes declare with their readers (ReaderKinds.h); the export
// defaults are the four upload formats below.
//
// A mode is an importer mode (100 and up read, -100 and down write), a raw format
// code of the converter (1 to 99), or the file name of a conversion script
// ending in ".php".
#include <span>
#include <string>
#include <string_view>

#include "rawwords/ReaderFileKinds.h"

namespace VN5 {

inline constexpr int kImportDirection = 0;
inline constexpr int kExportDirection = 1;
// The importer mode that reads a Geodimeter job.
inline constexpr int kJobMode = 100;
// The importer mode of GPS pole-line data: it converts the file into a Dwy line
// file and its log beside it (".dat", ".log") and reads no survey rows.
inline constexpr int kGpsLineDataMode = 106;

// The lookup over a given user table and the readers' declarations: the default
// as decimal text ("0" when the extension has none, or for a direction other than
// 0 and 1), or the matching row's mode field in lower case (a script name, a
// number, or empty).
std::string LookUpMode(std::string_view fileTypes, std::string_view extension, int direction,
                       std::span<const rawwords::FileKind> readers);

// Whether the user's table has a row of its own for the extension (any case).
bool HasUserRow(std::string_view fileTypes, std::string_view extension);
// The same over the import file types in the settings.
bool HasUserImportRow(const std::string& extension);

// The same over the settings and the given readers. Error 1561.
std::string GetVN5ImporterMode(const std::string& extension, int direction,
                               std::span<const rawwords::FileKind> readers);
// The same over the readers the loaded libraries declare (loaded for the import
// direction only).
std::string GetVN5ImporterMode(const std::string& extension, int direction);

// A lookup's answer as the callers read it.
struct FileMode {
    std::string script; // the conversion script, "" when the mode is a number
    int mode = 0;       // the number the answer begins with (0 when none)
    bool IsScript() const { return !script.empty(); }
    bool IsRawFormatCode() const { return script.empty() && mode >= 1 && mode <= 99; }
};
FileMode ReadFileMode(const std::string& answer);

// The open dialog's filter list over a given user table: first every readable
// file at once ("Survey Data Files"), then each format by name with its
// extensions: the user rows, then every reader that declares extensions, by the
// name it declares, then "All Files". An extension is listed once, under the
// reader that opens it.
std::string ImportFilter(std::string_view fileTypes, std::span<const rawwords::FileKind> readers);

} // namespace VN5
