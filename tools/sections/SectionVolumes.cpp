// The outputs of a set of sections: the end-area volume report between source
// pairs, from the cut and fill areas the hatching stored in the chainage list,
// and the text export of the profiles of the section drawn last.
//
// End areas: each counted section stands for one chainage interval; the volume
// of a slice is the mean of its two end areas times the interval, the first
// counted section giving half a slice. For a prism whose area changes linearly
// along the line the method is exact; for areas that vary as a quadratic it
// overstates by interval^2/12 times the area's second derivative per slice.
#include "frmSections.h"

#include "SectionErrors.h"
#include "SectionOutputFiles.h"
#include "SectionPointFile.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/QivFiles.h"
#include "core/QivFormat.h"
#include "core/QivText.h"
#include "core/VbNumber.h"
#include "core/VnError.h"

#include <cmath>

namespace vn::sections {

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr int kColumnWidth = 10;

std::string Column(std::string_view text) {
    return Qivutils::PadString(text, kColumnWidth);
}

// The file is replaced only when written whole; otherwise the user is told
// why and the earlier file stays.
void WriteText(const std::string& path, const std::string& text) {
    std::string reason;
    if (!Qivutils::ReplaceFileContents(path, text, &reason)) RefuseInput(reason);
}

} // namespace

std::string frmSections::VolumeReportText() {
    const int definitions = grdAreas.Rows() - 2;
    if (grdXSChainage.Cols() < 2 * (definitions + 1)) grdXSChainage.SetCols(2 * (definitions + 1));
    for (int r = 1; r < grdXSChainage.Rows(); ++r)
        for (int c = 2; c < 2 * (definitions + 1); ++c)
            if (grdXSChainage.TextView(r, c).empty()) grdXSChainage.SetTextMatrix(r, c, "0");
    const double interval = settings.dChainageInterval;
    const long step = static_cast<long>(vb::RoundHalfEven(interval));
    if (step == 0) Raise(11, "Chainage interval " + vb::NumberText(interval) + " rounds to 0");
    auto counts = [&](int r) {
        return static_cast<long>(vb::RoundHalfEven(grdXSChainage.RowData(r).AsNumber())) % step == 0;
    };
    auto area = [&](int r, int c) { return vb::Val(grdXSChainage.TextView(r, c)); };
    const std::string hyphens(80, '-');
    std::string text;
    for (int j = 1; j <= definitions; ++j) {
        text += "Volume between surfaces " + grdAreas.TextMatrix(j, 0) + kCrLf + std::string(28, '-') +
                kCrLf + kCrLf;
        for (const char* head :
             {"Chain", "AboveArea", "BelowArea", "AboveVol", "BelowVol", "TotFill", "TotCut", "TotVol"})
            text += Column(head);
        text += kCrLf + hyphens + kCrLf;
        double totA = 0, totB = 0, totV = 0;
        bool started = false;
        for (int r = 2; r < grdXSChainage.Rows(); ++r) {
            if (!counts(r)) continue;
            const double cA = area(r, 2 * j), fA = area(r, 2 * j + 1);
            double a = 0, b = 0;
            if (!started) {
                if (!(cA > 0 || fA > 0)) continue;
                started = true;
                a = cA * interval / 2, b = fA * interval / 2;
            } else {
                a = (area(r - 1, 2 * j) + cA) * interval / 2;
                b = (area(r - 1, 2 * j + 1) + fA) * interval / 2;
            }
            totA += a, totB += b, totV += a - b;
            text += Column(Qivutils::Format3DP(grdXSChainage.TextView(r, 0))) +
                    Column(Qivutils::Format3DP(cA)) + Column(Qivutils::Format3DP(fA));
            for (double v : {a, b, totA, totB, totV}) text += Column(vb::NumberText(v));
            text += kCrLf;
        }
        text += hyphens + kCrLf;
        text += "Total Above:" + Qivutils::Format3DP(totA) + kCrLf;
        text += "Total Below:" + Qivutils::Format3DP(totB) + kCrLf;
        text += "Total Vol  :" + Qivutils::Format3DP(totV) + kCrLf;
    }
    return text + kCrLf;
}

int frmSections::ListedWithoutAreas() const {
    const int definitions = grdAreas.Rows() - 2;
    if (definitions < 1) return 0;
    int without = 0;
    for (int r = 1; r < grdXSChainage.Rows(); ++r) {
        const auto drawn = hatchedChainages_.find(grdXSChainage.RowData(r).AsNumber());
        if (drawn == hatchedChainages_.end() || drawn->second < definitions) ++without;
    }
    return without;
}

// The listed sections without areas of the surface as it is (not drawn since
// the chainage list was built or the surface changed) are drawn once, the
// section on show then drawn again: the report counts every listed section.
void frmSections::HatchListedSections() {
    if (settings.iSectionMode != 1 || ListedWithoutAreas() == 0) return;
    const int definitions = grdAreas.Rows() - 2;
    const double onShow = settings.dChainage;
    for (int r = 1; r < grdXSChainage.Rows(); ++r) {
        const double chainage = grdXSChainage.RowData(r).AsNumber();
        const auto drawn = hatchedChainages_.find(chainage);
        if (drawn != hatchedChainages_.end() && drawn->second >= definitions) continue;
        settings.dChainage = chainage;
        redoSection();
    }
    settings.dChainage = onShow;
    redoSection();
}

bool frmSections::btnVolumes_Click() {
    return GuardedEvent("btnVolumes_Click", [&] {
        if (FollowSurfaceChanges()) redoSection();
        HatchListedSections();
        const std::string text = VolumeReportText();
        const std::string path = App().strWorkFolder + "/volume.txt";
        WriteText(path, text);
        if (services_.showTextFile) services_.showTextFile(path);
    });
}

ProfilesExport frmSections::btnExport_Click() {
    ProfilesExport written;
    written.failed = !GuardedEvent("btnExport_Click", [&] {
        if (!services_.exportFileDialog) return;
        // The profiles written are those of the surface as it is now.
        if (FollowSurfaceChanges()) redoSection();
        int format = kExportChainageLevel;
        const std::string chosen = services_.exportFileDialog(kExportFilter, format);
        if (vb::Trim(chosen).empty()) return;
        written.fileChosen = true;
        written.path = WithFilterSuffix(chosen, kExportFilter, format);
        written.points = ExportProfiles(written.path, format);
    });
    return written;
}

int frmSections::ExportProfiles(const std::string& path, int format) {
    return Guarded("btnExport_Click", kErrExport, [&] {
        std::string text;
        int points = 0;
        for (int row = 1; row < grdXSSource.Rows(); ++row) {
            if (grdXSSource.TextView(row, 6) != "-1") continue;
            const int col = grdFileStore.Find(SectionKey(grdXSSource.TextMatrix(row, 1)));
            size_t next = 0; // the cached line after the last match in this source
            for (cadengine::PolylineEntity* poly : SourceProfiles(row)) {
                int n = 0;
                for (const cadengine::Vertex& v : poly->vertices) {
                    ++n;
                    const std::string ch = Qivutils::Format3DP(v.point.x);
                    const std::string level = Qivutils::Format3DP(UnexaggerateZ(v.point.y));
                    if (format != kExportPlanChainageLevel) {
                        text += std::to_string(n) + "," + ch + "," + level + kCrLf;
                        ++points;
                        continue;
                    }
                    if (col < 0) continue;
                    const std::vector<std::string>& lines = grdFileStore.Lines(col);
                    for (size_t i = next; i < lines.size(); ++i) {
                        const std::vector<std::string_view> f = CommaFields(lines[i]);
                        if (f.size() < 4 || f[2] != ch || f[3] != level) continue;
                        text += std::to_string(n) + "," + std::string(f[0]) + "," + std::string(f[1]) + "," +
                                ch + "," + level + kCrLf;
                        ++points;
                        next = i + 1;
                        break;
                    }
                }
            }
        }
        // Nothing to write leaves an earlier file of that name as it was.
        if (points > 0) WriteText(path, text);
        return points;
    });
}

} // namespace vn::sections
