#include "frmTriOpts.h"
#include "ProjectModel.h"

#include "ModelTriangles.h"
#include "SurfaceErrors.h"
#include "SurfaceFiles.h"
#include "SurfaceModelTools.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/WorkLimit.h"
#include "core/hosts/CadEntitiesPort.h"
#include "tessel/Tessel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vn::surface {

namespace {

// The most contour lines (one a triangle crossed at a level) a surface is
// drawn with: several times those of a million-point survey at a metre.
constexpr double kMaxContourLines = 5000000;

double Number(const std::string& text) {
    return vb::ParseNumber(vb::Trim(text)).value_or(0.0);
}

} // namespace

std::vector<frmTriOpts::RangeRow> ParseRanges(const std::string& text) {
    std::vector<frmTriOpts::RangeRow> rows;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\r', start);
        const std::string line = text.substr(start, end == std::string::npos ? end : end - start);
        const size_t tab = line.find('\t');
        rows.push_back(
            {line.substr(0, tab), tab == std::string::npos ? std::string() : line.substr(tab + 1)});
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return rows;
}

// Rows that hold nothing are no text, as an empty table was read (one empty row).
std::string JoinRanges(const std::vector<frmTriOpts::RangeRow>& rows) {
    if (std::all_of(rows.begin(), rows.end(),
                    [](const frmTriOpts::RangeRow& r) { return r[0].empty() && r[1].empty(); }))
        return {};
    std::string text;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i) text += '\r';
        text += rows[i][0] + '\t' + rows[i][1];
    }
    return text;
}

std::vector<double> BandLevels(double zmin, double zmax, int n) {
    std::vector<double> levels;
    if (n < 1) return levels;
    const double zlow = std::trunc(zmin + 1), zhigh = std::trunc(zmax);
    const double span = zhigh - zlow;
    // A model holding one whole level or none has no span to spread: bands a
    // metre apart from the first whole level.
    double interval = 1;
    if (span > 0) {
        while (span < interval * n) interval /= 2;
        while (span > interval * n) interval *= 2;
    }
    const double first = (std::trunc(zmin / interval) + 1) * interval;
    for (int i = 0; i < n; ++i) levels.push_back(first + i * interval);
    return levels;
}

std::string& frmTriOpts::Text(Box box) {
    switch (box) {
    case Box::Major:
        return txtMajor_;
    case Box::Minor:
        return txtMinor_;
    case Box::Bands:
        return txtBands_;
    case Box::SingleDatum:
        return txtSingleDatum_;
    case Box::FrameFactor:
        return txtFramefactor_;
    }
    return txtMajor_;
}

const std::string& frmTriOpts::BoxText(Box box) const {
    return const_cast<frmTriOpts*>(this)->Text(box);
}

const char* frmTriOpts::BoxCaption(Box box) {
    switch (box) {
    case Box::Major:
        return "Major";
    case Box::Minor:
        return "Minor";
    case Box::Bands:
        return "Bands";
    case Box::SingleDatum:
        return "Single Datum";
    case Box::FrameFactor:
        return "Frame Factor %";
    }
    return "";
}

void frmTriOpts::Load() {
    enabled = false;
    const vn::ModelSettings& m = Model();
    ranges = ParseRanges(m.strRanges);
    RefreshRangesGrid();
    SetLblCol(lblMinorCol, m.lMinColor);
    SetLblCol(lblMajorCol, m.lMajColor);
    SetLblCol(lblTriON, m.lTriColor);
    SetLblCol(lblTriOFF, m.lTriHiddenColor);
    chkTri = m.bTRI;
    chkDelTri = m.bTRIhidden;
    chkCont = m.bCont;
    txtMajor_ = vb::NumberText(m.dMajContour);
    txtMinor_ = vb::NumberText(m.dMinContour);
    chkSmooth = m.dSmooth > 0;
    if (chkSmooth) HScrollSmooth = std::clamp(static_cast<int>(std::lround((m.dSmooth - 0.1) * 5)), 0, 4);
    txtBands_ = vb::NumberText(m.iNumContourBands);
    contMethod = m.iContMethod == 1 || m.iContMethod == 2 ? m.iContMethod : 0;
    showModel = m.iSurface;
    chkBanding = m.bBanding;
    chkMaterialView = m.bMaterialView;
    optSingle = m.bSingleDatum;
    txtSingleDatum_ = vb::NumberText(m.dSingleDatum);
    chkFlow = m.iFlow;
    txtFramefactor_ = vb::NumberText(vb::RoundSignificant(m.dMargin * 100));
    chkIsoEdge = m.iIsoEdges;
    optModelScreen = m.iModelMethod == 1;
    enabled = true;
    reApply();
}

void frmTriOpts::Configure(int) {
    // Both modes show the whole window.
}

void frmTriOpts::reApply(bool) {
    if (!enabled) return;
    vn::ModelSettings& m = Model();
    m.lMinColor = static_cast<std::int16_t>(lblMinorCol);
    m.lMajColor = static_cast<std::int16_t>(lblMajorCol);
    m.lTriColor = static_cast<std::int16_t>(lblTriON);
    m.lTriHiddenColor = static_cast<std::int16_t>(lblTriOFF);
    m.bTRI = chkTri;
    m.bTRIhidden = chkDelTri;
    m.bCont = chkCont;
    m.dMajContour = Number(txtMajor_);
    m.dMinContour = Number(txtMinor_);
    m.dSmooth = chkSmooth ? 0.1 + HScrollSmooth / 5.0 : 0.0;
    m.iNumContourBands = static_cast<std::int16_t>(vb::ClampedInt(vb::RoundHalfEven(Number(txtBands_))));
    if (contMethod == 1 || contMethod == 2) m.iContMethod = static_cast<std::int16_t>(contMethod);
    m.iSurface = static_cast<std::int16_t>(showModel);
    // Banding turned off ends the single-datum display ("Full Banding" again):
    // the contours come back at their intervals.
    if (m.bBanding && !chkBanding) optSingle = false;
    m.bBanding = chkBanding;
    m.bMaterialView = chkMaterialView;
    m.bSingleDatum = optSingle;
    m.dSingleDatum = Number(txtSingleDatum_);
    m.iFlow = chkFlow;
    m.iIsoEdges = chkIsoEdge;
    m.dMargin = Number(txtFramefactor_) / 100;
    if (m.dMargin <= 0) m.dMargin = 0.1;
    TESSELLib::Variant margin(m.dMargin);
    tools_.Surface().SetSetting(2, margin);
    tools_.Redraw();
    CADDocument* document = tools_.Entities().GetVD();
    if (document && document->HasLayer(kLabelLineLayer)) tools_.redoContourLabels();
}

std::string frmTriOpts::SetBox(Box box, const std::string& text) {
    const auto value = vb::ParseNumber(vb::Trim(text));
    const std::string caption = BoxCaption(box);
    if (!value) return caption + ": \"" + text + "\" is not a number";
    if ((box == Box::Major || box == Box::Minor) && *value <= 0)
        return caption + ": the contour interval must be above 0";
    if (box == Box::Major || box == Box::Minor) {
        // Counted on the surface before it is drawn: an interval small against
        // the surface's rise would trace contours without end at every redraw.
        const std::string over =
            vn::OverLimit(caption + ": a contour interval of " + vb::Trim(text) + " on the surface",
                          ContourCrossings(App().strSurfaceFile, *value), kMaxContourLines, "contour lines");
        if (!over.empty()) return over + "; the interval was not changed";
    }
    if (box == Box::Bands && (*value < 1 || *value > 255 || *value != std::trunc(*value)))
        return caption + ": the number of bands must be a whole number from 1 to 255";
    Text(box) = vb::Trim(text);
    if (box == Box::Bands) {
        SetRangeRows(static_cast<int>(*value));
        ResetRanges();
    }
    reApply();
    return {};
}

void frmTriOpts::NudgeSingleDatum(char key) {
    const double step = key == 'q' ? 0.1 : key == 'z' ? -0.1 : 0.0;
    if (step == 0.0) return;
    txtSingleDatum_ = vb::NumberText(vb::RoundSignificant(Number(txtSingleDatum_) + step));
    reApply();
}

void frmTriOpts::SetLblCol(int& label, int index) {
    label = index;
}

void frmTriOpts::coloredLblClick(int& label) {
    const int chosen = chooseColour ? chooseColour(label) : -1;
    if (chosen != -1) SetLblCol(label, chosen);
}

int frmTriOpts::NearestIndex(int red, int green, int blue) const {
    int best = 1;
    long bestDistance = std::numeric_limits<long>::max();
    for (int index = 1; index < 256; ++index) {
        const int rgb = colourRgb(index);
        const long dr = (rgb & 0xFF) - red, dg = ((rgb >> 8) & 0xFF) - green,
                   db = ((rgb >> 16) & 0xFF) - blue;
        const long distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = index;
        }
    }
    return best;
}

void frmTriOpts::ReCalcRanges() {
    if (!colourRgb || ranges.empty()) return;
    const int from = colourRgb(lblFrom), to = colourRgb(lblTo);
    const auto channel = [](int rgb, int shift) { return (rgb >> shift) & 0xFF; };
    const double step = ranges.size() >= 2 ? 1.0 / static_cast<double>(ranges.size() - 1) : 1.0;
    double t = 0;
    for (RangeRow& row : ranges) {
        int rgb[3];
        for (int c = 0; c < 3; ++c) {
            const int a = channel(from, 8 * c), b = channel(to, 8 * c);
            rgb[c] = static_cast<int>(std::lround(a + (b - a) * t));
        }
        row[1] = std::to_string(NearestIndex(rgb[0], rgb[1], rgb[2]));
        t = std::min(1.0, t + step);
    }
    RefreshRangesGrid();
}

std::string frmTriOpts::SetRangeCell(int row, int column, const std::string& text) {
    if (row < 0 || row >= static_cast<int>(ranges.size()) || column < 0 || column > 1)
        return "Range table: there is no cell at row " + std::to_string(row + 1);
    const std::string trimmed = vb::Trim(text);
    const auto value = vb::ParseNumber(trimmed);
    if (column == 0 && !trimmed.empty() && !value)
        return "Z Range, row " + std::to_string(row + 1) + ": \"" + text + "\" is not a level";
    if (column == 1 && !trimmed.empty() &&
        (!value || *value < 0 || *value > 255 || *value != std::trunc(*value)))
        return "Color, row " + std::to_string(row + 1) + ": \"" + text +
               "\" is not a colour index from 0 to 255";
    ranges[static_cast<size_t>(row)][static_cast<size_t>(column)] = trimmed;
    RefreshRangesGrid();
    tools_.Redraw();
    return {};
}

void frmTriOpts::ChooseBandColour(int row) {
    if (row < 0 || row >= static_cast<int>(ranges.size())) return;
    std::string& cell = ranges[static_cast<size_t>(row)][1];
    if (cell.empty()) {
        cell = "0";
    } else {
        const int chosen = chooseColour ? chooseColour(static_cast<int>(Number(cell))) : -1;
        if (chosen != -1) cell = std::to_string(chosen);
    }
    RefreshRangesGrid();
    tools_.Redraw();
}

void frmTriOpts::RefreshRangesGrid() {
    Model().strRanges = JoinRanges(ranges);
}

void frmTriOpts::SetRangeRows(int n) {
    ranges.resize(static_cast<size_t>(std::max(n, 0)));
}

void frmTriOpts::ResetRanges() {
    if (ranges.empty()) return;
    const int surface = Model().iSurface;
    if (surface == 0) {
        TESSELLib::Variant answer{std::string(64, ' ')};
        if (tools_.Surface().GetTriangleInfo(App().strSurfaceFile, "ZEXTENTS", answer) != 1) return;
        const std::string extents = answer.AsString().c_str();
        const double zmin = Number(CsvField(extents, 0)), zmax = Number(CsvField(extents, 1));
        const double span = std::trunc(zmax) - std::trunc(zmin + 1);
        const int n = static_cast<int>(ranges.size());
        if (span >= 1 && span + 1 != n && span + 1 <= 255) {
            const int best = static_cast<int>(span) + 1;
            if (VN5::ShowMessage("Tip: For best Results use " + std::to_string(best) + " Bands", vb::YesNo) ==
                vb::Yes) {
                txtBands_ = std::to_string(best);
                SetRangeRows(best);
                ResetRanges();
                return;
            }
        }
        const std::vector<double> levels = BandLevels(zmin, zmax, n);
        for (int i = 0; i < n; ++i)
            ranges[static_cast<size_t>(i)] = {vb::NumberText(levels[static_cast<size_t>(i)]),
                                              std::to_string(i + 1)};
    } else if (surface == 3) {
        if (VN5::ShowMessage("Reapply Ranges for ISO model", vb::YesNo) != vb::Yes) return;
        SetRangeRows(4);
        const char* levels[] = {"-999", "-0.001", "0.001", "999"};
        for (size_t i = 0; i < 4; ++i) ranges[i][0] = levels[i];
    } else {
        return;
    }
    RefreshRangesGrid();
    reApply();
}

void frmTriOpts::Accept() {
    Model().iModelMethod = optModelScreen ? 1 : 0;
}

} // namespace vn::surface
