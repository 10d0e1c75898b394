#pragma once
// The native drawing file: our own versioned binary format that keeps the whole
// document - every entity with its handle, tag, extended properties and every
// property of its kind, every table, blocks, layouts with their viewports and
// clipping planes, the document settings and the handle counter. Numbers are
// stored exactly (little-endian), so save, open and save again gives the same
// bytes. Selection sets and the undo history are session state and are not kept.
//
// Layout: the 8-byte signature, the format version, the list of entity type
// names used by the file (entities refer to them by position, so the file does
// not depend on the engine's internal kind numbers), the tables, the blocks,
// the layouts, and an end mark with the total entity count.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace cadengine {

class Document;

constexpr std::uint32_t kNativeFormatVersion = 4; // 2: inserts keep their attributes; 3: polyline widths;
// 4: multi-line texts, dimension linear factors

std::string NativeDrawingBytes(const Document& doc);
// The same bytes handed to sink in pieces of about a megabyte, in order, so that
// a large drawing is written without being held whole in memory.
using NativeSink = std::function<void(std::string_view piece)>;
void WriteNativeDrawing(const Document& doc, const NativeSink& sink);

// Replaces the document's content by the drawing in bytes. The whole file is
// read and checked before the document is touched: on a DrawingFileError the
// document is as it was. source names the file in messages.
// Returns notes of what was set right (a damaged handle counter).
std::vector<std::string> ReadNativeDrawing(Document& doc, std::string_view bytes, const std::string& source);

} // namespace cadengine
