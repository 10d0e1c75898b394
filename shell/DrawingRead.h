#pragma once
// A drawing file read into a document with the window's progress bar following
// the read (and the window kept alive through it); the bar goes at the end,
// read or not. Used by the open of a drawing and by the merge of one.
#include <string>
#include <vector>

class CadProgressPort;
namespace cadengine {
class Document;
}

namespace vn::shell {

// The notes of the read (what was skipped or changed); throws when the file
// cannot be read.
std::vector<std::string> ReadDrawingWithProgress(CadProgressPort& bar, cadengine::Document& doc,
                                                 const std::string& path);

} // namespace vn::shell
