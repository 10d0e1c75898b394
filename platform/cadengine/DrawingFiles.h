#pragma once
// Drawing files: which format a path names, opening and saving a document in
// that format, and the byte-level helpers the format readers and writers share.
//
// Formats: the native drawing (any path containing ".VDF", in any letter case,
// anywhere in the path), DXF (ASCII, written as R2000), DGN (version 7, through
// GDAL, DgnFile.h) and the one we refuse, DWG: asking for it fails with a
// message naming the format and writes nothing. Saving replaces the file through a temporary file in the
// same folder, so a failed save leaves the old file as it was. Opening reads the
// whole file first; a file that is truncated, foreign or otherwise bad fails with
// an error naming the file and what is wrong, and the document is left as it was.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace cadengine {

class Document;

class DrawingFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class DrawingFormat { Native, Dxf, Dwg, Dgn, Unknown };

DrawingFormat FormatOfPath(std::string_view path);

// Opens or saves by the format of the path; throws DrawingFileError. Opening
// returns what the user should hear of the file (kinds not read, characters
// lost, notes), empty for a drawing read whole.
std::vector<std::string> OpenDrawing(Document& doc, const std::string& path);
void SaveDrawing(const Document& doc, const std::string& path);

// Converts a drawing file into another format (the converter's job: native to
// DXF and back); the target is written only when the source was read in full.
void ConvertDrawing(const std::string& source, const std::string& target);

// The whole content of a file (vn::files::ReadWholeFile); throws
// DrawingFileError when it cannot be read.
std::string ReadDrawingBytes(const std::string& path);

// Writes content to path through "<path>.tmp<n>" in the same folder, renamed
// over the old file only when the whole content was written.
void ReplaceFileWith(const std::string& path, std::string_view content);

} // namespace cadengine
