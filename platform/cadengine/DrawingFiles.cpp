#include "DrawingFiles.h"

#include "platform/profile/FileContents.h"

#include "DgnFile.h"
#include "Document.h"
#include "DxfReader.h"
#include "DxfWriter.h"
#include "LargeBuffers.h"
#include "NativeFile.h"
#include "core/VbNumber.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>

namespace cadengine {
namespace {

std::string Extension(std::string_view path) {
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
    return vb::UCase(path.substr(dot));
}

// The format of a path that this program reads and writes (native, DXF or
// DGN); any other path is refused with a message naming its format.
DrawingFormat SupportedFormat(const std::string& path, const char* verb) {
    const DrawingFormat format = FormatOfPath(path);
    if (format == DrawingFormat::Dwg)
        throw DrawingFileError("DWG drawings cannot be read or written by this program (" + path +
                               "); use DXF, DGN or the native drawing format instead");
    if (format == DrawingFormat::Unknown)
        throw DrawingFileError("Not a drawing file this program " + std::string(verb) + ": " + path);
    return format;
}

// The native file streamed to its temporary file a piece at a time; once a write
// has failed the rest is not written.
void WriteNativeFile(const Document& doc, const std::string& path) {
    std::string reason;
    const bool written = vn::files::ReplaceFileContentsWith(
        path,
        [&](const vn::files::ContentSink& sink) {
            bool ok = true;
            WriteNativeDrawing(doc, [&](std::string_view piece) { ok = ok && sink(piece); });
        },
        &reason);
    if (!written) throw DrawingFileError(reason);
}

} // namespace

DrawingFormat FormatOfPath(std::string_view path) {
    if (vb::UCase(path).find(".VDF") != std::string::npos) return DrawingFormat::Native;
    const std::string ext = Extension(path);
    if (ext == ".DXF") return DrawingFormat::Dxf;
    if (ext == ".DWG") return DrawingFormat::Dwg;
    if (ext == ".DGN") return DrawingFormat::Dgn;
    return DrawingFormat::Unknown;
}

std::vector<std::string> OpenDrawing(Document& doc, const std::string& path) {
    const DrawingFormat format = SupportedFormat(path, "reads");
    if (format == DrawingFormat::Dgn) return ReadDgn(doc, path);
    if (format == DrawingFormat::Native) return ReadNativeDrawing(doc, FileBytes(path).Bytes(), path);
    return ImportReport(ReadDxfFile(doc, path));
}

void SaveDrawing(const Document& doc, const std::string& path) {
    const DrawingFormat format = SupportedFormat(path, "writes");
    if (format == DrawingFormat::Native)
        WriteNativeFile(doc, path);
    else if (format == DrawingFormat::Dgn)
        WriteDgn(doc, path);
    else
        ReplaceFileWith(path, DxfText(doc));
}

void ConvertDrawing(const std::string& source, const std::string& target) {
    SupportedFormat(target, "writes"); // refused before anything is read
    Document drawing;
    OpenDrawing(drawing, source);
    SaveDrawing(drawing, target);
}

std::string ReadDrawingBytes(const std::string& path) {
    std::string reason;
    std::optional<std::string> bytes = vn::files::ReadWholeFile(path, &reason);
    if (!bytes) throw DrawingFileError(reason);
    return std::move(*bytes);
}

void ReplaceFileWith(const std::string& path, std::string_view content) {
    std::string reason;
    if (!vn::files::ReplaceFileContents(path, content, &reason)) throw DrawingFileError(reason);
}

} // namespace cadengine
