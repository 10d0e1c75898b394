#pragma once
// The project's point dump for the surface control: "SURFACE1.SRT" in the work
// folder, written from the feature tree. Line 1 is the title; every further
// line is code,x,y,z,point number,type,nonc,bseg joined by commas: the code the
// string's id in quotes (the feature name, "#" and the string row) or a point
// feature's name; x,y,z the raw "373839" text as stored (a shot without a level
// at the model's level for none, -10000); the point number its feature-grid
// row; type "P" (point feature) or "S"; nonc 1 for a point not modelled (an
// erased shot among them), bseg 1 for a breakline point. Every shot with a
// plan place is dumped, so that the model holds it whatever becomes of it. Each shot's number is also kept by
// its raw row beside the dump ("SURFACE1.PTN", survey/ModelPointNumbers.h).
//
// Strings drawn as generated shapes add their generated corners (point numbers
// 100000 + r and 100001 + r, r the string row) and a closed string its first
// point again (100002 + r), with three decimals.
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/grid/Grid.h"
#include "survey/ModelPointNumbers.h"

class CadViewsPort;

namespace drawing {

class SurveyRows;
class StringPoints;
struct Window;

// The extra-point mode of a generation method: "7" 2, "8" 1, "17" 3, else 0.
std::int16_t isaMultiPointString(std::string_view method);

class TriangulationDump {
public:
    TriangulationDump(SurveyRows& rows, StringPoints& strings, CadViewsPort& views)
        : rows_(rows), strings_(strings), views_(views) {}

    // The path written, or "" when the feature tree is too small or no point
    // was written. The file is written beside its place and put there only
    // when whole; one that cannot be written refuses the command
    // (vn::CommandRefused, the message naming the file and the reason).
    std::string BatchTriangulationPreparation();
    // The extra end points of one string (mode as isaMultiPointString gives it,
    // 0 for the closing point).
    void InsertExtraPoints(std::ostream& file, int mode, int stringRow, const std::string& id, int state);

private:
    struct Walk;       // the state of one string's walk
    struct Chain;      // a walk and the strings it goes through
    struct Piece;      // rows of a walk, walked apart
    struct PieceLines; // what walking a piece wrote
    // The part of the drawing an "On-Screen" model takes (none for the whole survey).
    Window modelWindow() const;
    struct StringRows {
        int row, first, end; // the string's row and its point rows [first, end)
    };
    struct GroupRows {
        int row;
        std::vector<StringRows> strings;
    };
    static std::vector<GroupRows> TreeRows(const vn::grid::Grid& feat);
    void planFeature(const GroupRows& group, std::vector<Chain>& chains, std::vector<Piece>& pieces) const;
    void walkPiece(Piece& piece, const Walk& walk, const Window& window, PieceLines& lines) const;
    void writePieces(std::ostream& out, std::vector<Chain>& chains, std::vector<Piece>& pieces,
                     const Window& window);

    SurveyRows& rows_;
    StringPoints& strings_;
    CadViewsPort& views_;
    std::string numbers_; // the numbers file's lines of the dump being written
};

} // namespace drawing
