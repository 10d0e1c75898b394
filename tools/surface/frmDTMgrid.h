#pragma once
// The DTM grid window's logic ("Generate DTM Grid"): a regular grid laid over
// the drawing's extents, sampled on the surface model and written as a
// coordinate file "<n>,<x>,<y>,<z>,SP" (three decimals, CR LF), one line per
// node that lies on a visible triangle, numbered without gaps.
//
// The three boxes are linked: the interval ("dx x dy"), the points per
// direction ("nx x ny") and the total. Recalc brings the other two in line
// with the one the user edited; every figure is written as a whole number.
#include <functional>
#include <string>
#include <vector>

namespace vn::surface {

class frmDTMgrid {
public:
    // The model's levels on the node grid x0 + i*dx, y0 + j*dy (row by row);
    // -9999.9 where a node lies off the model or in a hidden triangle.
    using LevelsOnGrid =
        std::function<std::vector<double>(double x0, double y0, double dx, double dy, int nx, int ny)>;

    // Opening: the model shape from the extents "llx,lly,urx,ury", the output
    // file proposed beside the project file, the interval "10x10".
    void Load(const std::string& extents, const std::string& projectFile);

    // 1 the interval was given, 2 the points per direction, 3 the total.
    void Recalc(int mode);
    // A box's text as two numbers joined by "x": empty or 0 becomes "10", "5"
    // becomes "5x5"; text that is not a number ("abc", "1,5") is left as typed. Recalc leaves
    // the other boxes alone while a box holds no usable figure.
    static void ValidateArraySize(std::string& box);
    // Why a typed box cannot be taken ("" when it can): the interval or the
    // points ("AxB" or one number, pair set) or the total, each wholly a number
    // greater than 0 by the number rule. The text names the box's value.
    static std::string BoxFault(const std::string& box, bool pair);
    // Why the interval cannot lay the grid over the extents, "" when it can: it
    // gives more than 100,000,000 points (an interval of 1e-300 m), so no count
    // of it is shown or written.
    std::string ShapeFault() const;

    // "&Go": samples the grid over the extents and writes the file; the number
    // of points written. An interval that is not positive in both directions,
    // or one that gives more than 100,000,000 points, is refused
    // (vn::CommandRefused, the message naming it) and nothing is written. The file is written beside its
    // place and put there only when whole: one that cannot be written refuses the command
    // (vn::CommandRefused, the message naming the file and the reason) and
    // leaves the earlier file as it was. progress receives the button's
    // caption every 1000 points and after the last. A grid with no node on a
    // surface model (none made yet) exports nothing: the command is refused
    // saying so, an earlier grid file is kept, and where there was none the
    // empty file is written.
    int Generate(double llx, double lly, double urx, double ury, const LevelsOnGrid& levels,
                 const std::function<void(const std::string&)>& progress = {});
    // The question asked after "&Go".
    static std::string DoneQuestion(int written);

    // The window's controls.
    std::string txtInterval;
    std::string txtNumPoints;
    std::string txtTotPoints;
    std::string lblShape;
    std::string txtFileSaveAs;
    std::string btnGoCaption = "&Go";
    // The model shape, taken when the window loads.
    double W = 0, H = 0;

private:
    [[noreturn]] void RefuseNothingOnTheModel();
};

} // namespace vn::surface
