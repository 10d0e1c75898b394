#pragma once
// Reading the point dump (.SRT) and indexing it into a new model: the points
// (.BXY), the features (.FTR) with each feature's points chained in point-number
// order, and a fresh report.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ModelFileSet.h"

namespace TESSELLib {

struct ModelState;

// One dump line: "code",x,y,z,pt,type,nonc,bseg
struct DumpLine {
    std::string_view code;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    int32_t pt = 0;
    char type = 'S';
    int nonc = 0;
    int bseg = 0;
};

// Reads one piece of a dump line; false unless all eight fields were read.
bool ParseDumpLine(std::string_view piece, DumpLine& out);

// Splits the dump text into the pieces the reader works on: lines of at most 79
// characters (a longer line gives its remainder as the next piece); a line end
// (CR LF, LF or a lone CR) ends a piece and counts as one character of it.
class DumpPieces {
public:
    static constexpr size_t kMaxPiece = 79;
    explicit DumpPieces(std::string_view text) : text_(text) {}
    // The next piece's text up to its line end or a NUL byte (a reader of the
    // piece stops at either), and its length: up to the NUL when there is one,
    // else counting the line end.
    bool Next(std::string_view& content, size_t& length);
    // The text not yet given out.
    std::string_view Rest() const { return text_.substr(pos_); }

private:
    std::string_view text_;
    size_t pos_ = 0;
};

// Appends the feature report of the open model: "nfeat=", each feature with the
// links of its string, then the links of the points of no feature. False when a
// record cannot be read or the report not written.
bool WriteFeatureReport(ModelState& m);

// Builds the model of the dump beside the set's base. True on success or when the
// user stopped at a debug message; false after showing the failing step's code.
// `triangulateNext`: a new mesh follows at once, and outside debug mode the feature
// report is left out (the mesh starts a fresh report) and the points are handed
// over in memory.
bool IndexPointDump(ModelState& m, const ModelFileSet& set, bool triangulateNext = false);

} // namespace TESSELLib
