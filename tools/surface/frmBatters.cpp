#include "frmBatters.h"

#include "SurfaceFiles.h"
#include "SurfaceModelTools.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/QivFiles.h"
#include "core/VbNumber.h"
#include "core/hosts/CadEntitiesPort.h"
#include "tessel/Tessel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vn::surface {

namespace {

std::string Xyz(const Vertex& v) {
    return vb::FormatFixed(v[0], 3) + "," + vb::FormatFixed(v[1], 3) + "," +
           vb::FormatFixed(v.size() > 2 ? v[2] : 0, 3);
}

double Attribute(const std::string& line, const std::string& key) {
    const size_t at = line.find(" " + key);
    if (at == std::string::npos) return 0;
    return vb::Val(line.substr(at + key.size() + 1));
}

std::string WholeMetres(double v) {
    return std::to_string(static_cast<long long>(vb::RoundHalfEven(v)));
}

} // namespace

SourceString CleanSourceString(std::vector<Vertex> vertices) {
    SourceString s;
    for (int test = 0; test < 3 && vertices.size() > 1; ++test) {
        const Vertex &a = vertices.front(), &b = vertices.back();
        if (std::hypot(a[0] - b[0], a[1] - b[1]) >= 0.02) break;
        vertices.pop_back();
        s.closed = true;
    }
    s.vertices = std::move(vertices);
    return s;
}

int BatterMode(bool closed, int cornerMethod) {
    return (closed ? 1 : 0) + (cornerMethod == 1 ? 2 : cornerMethod == 2 ? 6 : 0);
}

bool WriteBatterDefinition(const std::string& path, const std::vector<Vertex>& vertices, bool reversed) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    for (size_t i = 0; i < vertices.size(); ++i)
        out << Xyz(vertices[reversed ? vertices.size() - 1 - i : i]) << "\r\n";
    return static_cast<bool>(out);
}

std::vector<Vertex> ReadInterceptPoints(const std::string& reportPath) {
    std::vector<Vertex> points;
    std::ifstream in(reportPath, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("generated pt", 0) != 0) continue;
        for (char& c : line)
            if (c == '=') c = ':';
        points.push_back({Attribute(line, "x:"), Attribute(line, "y:"), Attribute(line, "z:")});
    }
    return points;
}

void frmBatters::Load() {
    // The model chosen before stays chosen while it is still offered; else the last.
    const std::string previous = cboRefModel >= 0 && cboRefModel < static_cast<int>(referenceModels.size())
                                     ? referenceModels[static_cast<size_t>(cboRefModel)]
                                     : std::string();
    referenceModels =
        loadReferenceModels ? loadReferenceModels() : std::vector<std::string>{App().strProjectFile};
    if (referenceModels.empty()) referenceModels.push_back(App().strProjectFile);
    const auto kept = std::find(referenceModels.begin(), referenceModels.end(), previous);
    cboRefModel =
        static_cast<int>(previous.empty() || kept == referenceModels.end() ? referenceModels.size() - 1
                                                                           : kept - referenceModels.begin());
    batterFeatures = loadStringFeatures ? loadStringFeatures() : std::vector<std::string>{};
    cboBatterFeats = 0;
    cboMethod = 0;
    txtCut = txtFill = "1";
    levelTag = levelPosition;
}

void frmBatters::NewClick(const std::string& handle) {
    txtStr = handle;
    if (chkAutoPreview) PreviewBatterString(handle);
}

std::string frmBatters::RatioFault(Ratio which, const std::string& text) {
    const std::string caption = which == Ratio::Cut ? "Cut Gradient" : "Fill Gradient";
    const auto value = vb::ParseNumber(vb::Trim(text));
    if (!value) return caption + ": \"" + text + "\" is not a number";
    if (*value <= 0) return caption + ": the ratio 1:" + vb::Trim(text) + " must be above 0";
    return {};
}

std::string frmBatters::SetRatio(Ratio which, const std::string& text) {
    if (std::string fault = RatioFault(which, text); !fault.empty()) return fault;
    (which == Ratio::Cut ? txtCut : txtFill) = vb::Trim(text);
    if (!txtStr.empty() && chkAutoPreview) PreviewBatterString(txtStr);
    return {};
}

std::string frmBatters::ReferenceModel() {
    if (cboRefModel <= 0 || cboRefModel >= static_cast<int>(referenceModels.size()) || !linkedModel)
        return App().strSurfaceFile;
    return linkedModel(referenceModels[static_cast<size_t>(cboRefModel)]);
}

void frmBatters::DeletePreviews() {
    for (std::string* handle : {&previewLeft, &previewRight}) {
        if (!handle->empty()) tools_.Entities().DeletebyHandle(*handle);
        handle->clear();
    }
}

std::string frmBatters::PreviewSide(const std::vector<Vertex>& vertices, bool reversed,
                                    const std::string& model, int mode, double cut, double fill, bool& stop) {
    const std::string bdf = WithExtension(App().strSurfaceFile, "BDF");
    if (!WriteBatterDefinition(bdf, vertices, reversed)) {
        VN5::ShowMessage("Cannot write the batter file " + bdf);
        stop = true;
        return {};
    }
    const std::string report = WithExtension(model, "RPT");
    std::error_code ignored;
    std::filesystem::remove(report, ignored);
    if (std::filesystem::exists(report)) {
        VN5::ShowMessage("The Batter File is Locked - Please Restart");
        stop = true;
        return {};
    }
    tools_.Surface().doCalcBatterIntercept(model, bdf, cut, fill, mode);
    const std::vector<Vertex> points = ReadInterceptPoints(report);
    if (points.empty()) return {};
    bool closed = false;
    return tools_.Entities().CREATEpoly(points, "CAD", 0, "", closed, "");
}

void frmBatters::PreviewBatterString(const std::string& handle) {
    std::vector<Vertex> raw =
        handle.empty() ? std::vector<Vertex>{} : PolylineVertices(tools_.Entities(), handle);
    if (raw.empty()) {
        VN5::ShowMessage("Not a String!");
        return;
    }
    const SourceString source = CleanSourceString(std::move(raw));
    const double cutRatio = vb::ParseNumber(txtCut).value_or(0),
                 fillRatio = vb::ParseNumber(txtFill).value_or(0);
    if (source.vertices.size() < 2 || cutRatio == 0 || fillRatio == 0) return;
    DeletePreviews();
    const double cut = 1 / cutRatio, fill = -1 / fillRatio;
    const int mode = BatterMode(source.closed, cboMethod);
    const std::string model = ReferenceModel();
    if (!HasData(model)) {
        VN5::ShowMessage("Reference Model Not Found");
        return;
    }
    bool stop = false;
    if (chkRight) previewRight = PreviewSide(source.vertices, false, model, mode, cut, fill, stop);
    if (!stop && chkLeft) previewLeft = PreviewSide(source.vertices, true, model, mode, cut, fill, stop);
    tools_.Redraw();
}

void frmBatters::VScrollLevel(int position) {
    levelPosition = position;
    if (txtStr.empty()) return;
    const double delta = (position - levelTag) / -10.0;
    if (delta == 0) return;
    tools_.Entities().ChangeProperty(txtStr, "ADDZ", vb::NumberText(vb::RoundSignificant(delta)), false);
    lblAdjusted = vb::NumberText(vb::RoundSignificant((kLevelMiddle - position) * 0.1));
    levelTag = position;
    if (chkAutoPreview) PreviewBatterString(txtStr);
}

void frmBatters::AdjustLevelBy(const std::string& reply) {
    const double by = vb::Val(reply);
    if (by == 0) return;
    VScrollLevel(levelPosition - static_cast<int>(vb::RoundHalfEven(by * 10)));
}

bool frmBatters::QuickVolume(double& volume) {
    const std::string line = previewLeft.empty() ? previewRight : previewLeft;
    if (previewLeft.empty() == previewRight.empty()) return false;
    const std::vector<Vertex> source = PolylineVertices(tools_.Entities(), txtStr);
    if (source.empty()) {
        VN5::ShowMessage("Not a String1 !");
        return false;
    }
    const std::vector<Vertex> batter = PolylineVertices(tools_.Entities(), line);
    if (batter.empty()) {
        VN5::ShowMessage("Not a String2!");
        return false;
    }
    const std::string both = WorkFile("BandD.SRT"), batterOnly = WorkFile("Batter.SRT"),
                      iso = WorkFile("BatterISO.TRI");
    {
        std::ofstream a(both, std::ios::binary), b(batterOnly, std::ios::binary);
        a << "VN5 Mass Triangulation Dump\r\n";
        b << "VN5 Secondary Surface Dump\r\n";
        int n = 0;
        const auto row = [](const char* code, const Vertex& v, int number) {
            return std::string("\"") + code + "\"," + Xyz(v) + "," + std::to_string(number) + ",S,0,1\r\n";
        };
        for (const Vertex& v : source) a << row("DESIGN#1", v, ++n);
        for (size_t i = 0; i < batter.size(); ++i) {
            a << row("BATTER#2", batter[i], ++n);
            b << row("BATTER#2", batter[i], static_cast<int>(i + 1));
        }
    }
    TESSELLib::Variant index(1), difference(3);
    tools_.Surface().BatchTriangulate(both, index);
    tools_.Surface().BatchTriangulate(batterOnly, index);
    TESSELLib::Variant options{0};
    if (tools_.Surface().GenISOModel(both, batterOnly, iso, options) < 0) {
        VN5::ShowMessage("Error Creating ISO");
        return false;
    }
    tools_.Surface().BatchTriangulate(iso, difference);
    volume = tools_.Surface().doCalcVolToDatum2(iso, 0);
    VN5::ShowMessage(
        "Quick Volume = " + WholeMetres(volume) + "m\xB3\n" +
        (volume < 0 ? "(-ve Volume indicates that the Batter String is, on average, BELOW the reference "
                      "surface)"
                    : "(+ve Volume indicates that the Batter String is, on average, ABOVE the reference "
                      "surface)"));
    tools_.ShowReport(WithExtension(iso, "RPT"),
                      Qivutils::GetFileTitle(App().strProjectFile) + " - Volume Between Design & Batter",
                      "Volume");
    return true;
}

std::string frmBatters::AcceptQuestion() const {
    const std::string feature =
        cboBatterFeats >= 0 && cboBatterFeats < static_cast<int>(batterFeatures.size())
            ? batterFeatures[static_cast<size_t>(cboBatterFeats)]
            : std::string();
    return "Convert Batter Intercept(s) To '" + feature + "' Survey Feature(s)?";
}

bool frmBatters::Accept(int answer) {
    if (answer == vb::Cancel) return false;
    if (answer == vb::Yes) {
        const double adjusted = (kLevelMiddle - levelPosition) * 0.1;
        if (adjusted != 0 && adjustSurveyLevels) adjustSurveyLevels(txtStr, vb::RoundSignificant(adjusted));
        const std::string feature = cboBatterFeats < static_cast<int>(batterFeatures.size())
                                        ? batterFeatures[static_cast<size_t>(cboBatterFeats)]
                                        : "";
        for (const std::string& line : {previewRight, previewLeft})
            if (!line.empty() && convertPolyToSurvey) convertPolyToSurvey(line, feature);
    }
    tag = "OK";
    return true;
}

void frmBatters::Unload() {
    if (tag.empty()) {
        DeletePreviews();
        tools_.Redraw();
    }
}

} // namespace vn::surface
