#include "frmDTMgrid.h"

#include "SurfaceErrors.h"
#include "core/Messages.h"
#include "core/QivFiles.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "platform/profile/FileContents.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vn::surface {

namespace {

std::string WholeNumber(double value) {
    return vb::FormatFixed(vb::RoundHalfEven(value), 0);
}

size_t FindX(const std::string& text) {
    return text.find_first_of("xX");
}

// The interval or the points typed as "AxB" (or one number for both), each read whole: a
// decimal comma or a unit is not half-read as the number before it. Zero for
// a part that is not wholly a number, which the grid then refuses.
void IntervalNumbers(const std::string& box, double& first, double& second) {
    const size_t x = FindX(box);
    const std::string_view text(box);
    first = vb::ParseNumber(text.substr(0, x)).value_or(0.0);
    second = x == std::string::npos ? first : vb::ParseNumber(text.substr(x + 1)).value_or(0.0);
}

constexpr size_t kBlock = 1 << 20;
constexpr int kCaptionStep = 1000;

void AppendGridLine(std::string& text, int n, double x, double y, double z) {
    text += std::to_string(n);
    for (double value : {x, y, z}) {
        text += ',';
        vb::AppendFixed(text, value, 3);
    }
    text += ",SP\r\n";
}

// A grid larger than this is a mistyped interval, not a survey grid.
constexpr double kMaxNodes = 1e8;

} // namespace

void frmDTMgrid::Load(const std::string& extents, const std::string& projectFile) {
    double corners[4] = {};
    size_t at = 0;
    for (double& corner : corners) {
        corner = vb::Val(std::string_view(extents).substr(std::min(at, extents.size())));
        at = extents.find(',', at);
        if (at != std::string::npos)
            ++at;
        else
            at = extents.size();
    }
    W = corners[2] - corners[0];
    H = corners[3] - corners[1];
    lblShape = WholeNumber(W) + "m x " + WholeNumber(H) + "m";
    // A project never saved has no folder or title: the grid goes to the working folder as "Project".
    std::string folder = Qivutils::GetFolder(projectFile);
    std::string title = Qivutils::GetFileTitle(projectFile);
    if (title.empty()) title = "Project";
    if (folder.empty()) folder = ".";
    txtFileSaveAs = Qivutils::GetUniqueFileName(folder + "/" + title + "-grid.XYZ");
    txtInterval = "10x10";
    Recalc(1);
}

// An empty box or a 0 takes the default; text that is not a number stays as
// typed, for Go to refuse naming it (never a silent default in its place).
void frmDTMgrid::ValidateArraySize(std::string& box) {
    if (vb::Trim(box).empty() || vb::ParseNumber(box) == 0.0) box = "10";
    if (FindX(box) == std::string::npos && vb::ParseNumber(box)) box = box + "x" + box;
}

std::string frmDTMgrid::BoxFault(const std::string& box, bool pair) {
    double a = 0, b = 0;
    if (pair)
        IntervalNumbers(box, a, b);
    else
        a = b = vb::ParseNumber(box).value_or(0.0);
    if (a > 0 && b > 0) return {};
    return "\"" + box + "\" is not " +
           (pair ? "one or two numbers (AxB) greater than 0" : "a number greater than 0");
}

std::string frmDTMgrid::ShapeFault() const {
    double a = 0, b = 0;
    IntervalNumbers(txtInterval, a, b);
    if (!(a > 0 && b > 0) || W / a * (H / b) <= kMaxNodes) return {};
    return "\"" + txtInterval + "\" gives more than 100,000,000 points";
}

void frmDTMgrid::Recalc(int mode) {
    double a = 0, b = 0;
    if (mode == 3) {
        if (vb::Trim(txtTotPoints).empty() || vb::ParseNumber(txtTotPoints) == 0.0) txtTotPoints = "100";
        const double total = vb::ParseNumber(txtTotPoints).value_or(0.0);
        if (!(total > 0)) return; // not a count: the other boxes stay as they were
        const double ratio = W / H;
        txtNumPoints = WholeNumber(std::sqrt(total) * ratio) + "x" + WholeNumber(std::sqrt(total) / ratio);
        mode = 2;
    }
    if (mode == 1) {
        ValidateArraySize(txtInterval);
        IntervalNumbers(txtInterval, a, b);
        if (!(a > 0 && b > 0)) return;
        const double nx = W / a, ny = H / b;
        txtNumPoints = WholeNumber(nx) + "x" + WholeNumber(ny);
        txtTotPoints = WholeNumber(nx * ny);
    } else if (mode == 2) {
        ValidateArraySize(txtNumPoints);
        IntervalNumbers(txtNumPoints, a, b);
        if (!(a > 0 && b > 0)) return;
        txtInterval = WholeNumber(W / a) + "x" + WholeNumber(H / b);
        txtTotPoints = WholeNumber(a * b);
    }
}

int frmDTMgrid::Generate(double llx, double lly, double urx, double ury, const LevelsOnGrid& levels,
                         const std::function<void(const std::string&)>& progress) {
    return Guarded("btnGo_Click", kErrDTMGrid, [&]() -> int {
        double dx = 0, dy = 0;
        IntervalNumbers(txtInterval, dx, dy);
        // The interval is the user's: one the grid cannot be laid with is refused, naming it.
        if (!(dx > 0) || !(dy > 0))
            RefuseInput(
                "Specify Interval: \"" + txtInterval +
                    "\" is not a grid interval greater than 0 in both directions; nothing was written",
                kErrDTMGrid, "dtmgrid");
        // The first multiples of the spacing strictly above the lower-left corner.
        const double x0 = (std::floor(llx / dx) + 1) * dx, y0 = (std::floor(lly / dy) + 1) * dy;
        if ((urx - x0) / dx * ((ury - y0) / dy) > kMaxNodes)
            RefuseInput("Specify Interval: \"" + txtInterval +
                            "\" gives more than 100,000,000 points; nothing was written",
                        kErrDTMGrid, "dtmgrid");
        int nx = 0, ny = 0;
        while (x0 + nx * dx < urx) ++nx;
        while (y0 + ny * dy < ury) ++ny;
        const std::vector<double> z = levels(x0, y0, dx, dy, nx, ny);
        if (std::none_of(z.begin(), z.end(), [](double level) { return level > -9999; }))
            RefuseNothingOnTheModel();
        // The lines are gathered and handed to the file in large blocks, written
        // beside it and put in its place only when whole; the caption follows
        // every kCaptionStep points and the last.
        int written = 0;
        auto produce = [&](const vn::files::ContentSink& sink) {
            std::string text;
            for (int j = 0; j < ny; ++j)
                for (int i = 0; i < nx; ++i) {
                    const double level =
                        z[static_cast<size_t>(j) * static_cast<size_t>(nx) + static_cast<size_t>(i)];
                    if (!(level > -9999)) continue;
                    AppendGridLine(text, ++written, x0 + i * dx, y0 + j * dy, level);
                    if (text.size() > kBlock) {
                        if (!sink(text)) return;
                        text.clear();
                    }
                    if (progress && written % kCaptionStep == 0)
                        progress(std::to_string(written) + "/" + txtTotPoints + " Exported");
                }
            sink(text);
        };
        std::string reason;
        if (!vn::files::ReplaceFileContentsWith(txtFileSaveAs, produce, &reason)) {
            btnGoCaption = "&Go";
            Qivutils::RefuseWrite(reason);
        }
        if (progress && written % kCaptionStep != 0)
            progress(std::to_string(written) + "/" + txtTotPoints + " Exported");
        btnGoCaption = "&Go";
        return written;
    });
}

// No node lies on a surface model (none made yet, or the drawing's extents
// outside it): the command fails naming the reason and writes no file (an
// earlier grid file stays as it was).
void frmDTMgrid::RefuseNothingOnTheModel() {
    btnGoCaption = "&Go";
    const bool earlier = Qivutils::FileHasData(txtFileSaveAs);
    RefuseInput(
        "No grid point lies on a surface model (triangulate the survey first): nothing was exported; " +
            txtFileSaveAs + (earlier ? " was kept as it was" : " was not written"),
        kErrDTMGrid, "dtmgrid");
}

std::string frmDTMgrid::DoneQuestion(int written) {
    return std::to_string(written) + " exported - Open Grid File in new Varnel instance?";
}

} // namespace vn::surface
