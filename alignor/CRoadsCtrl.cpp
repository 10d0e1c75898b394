#include "CRoadsCtrl.h"

#include <cstdio>
#include <filesystem>

#include "Constants.h"
#include "FrgReader.h"
#include "platform/profile/FileContents.h"

namespace ROADSLib {
namespace {

std::optional<Alignment> ParseHorizontal(std::string_view bytes) {
    auto records = RecordsFromBytes<HrzRecord>(bytes);
    if (!records || !ValidHorizontalRecords(*records)) return std::nullopt;
    return Alignment(std::move(*records));
}

std::optional<std::vector<VrtRecord>> ParseVertical(std::string_view bytes) {
    auto records = RecordsFromBytes<VrtRecord>(bytes);
    if (!records || !ValidVerticalRecords(*records)) return std::nullopt;
    return records;
}

std::optional<std::vector<TemplateRecord>> ParseTemplate(std::string_view bytes) {
    auto records = RecordsFromBytes<TemplateRecord>(bytes);
    if (!records || !ValidTemplateRecords(*records)) return std::nullopt;
    return records;
}

std::optional<CodeTable> ParseCodes(std::string_view bytes) {
    return CodeTable::FromBytes(bytes);
}

// "cv" in the system's temporary folder: $TMPDIR, or /tmp when it names no
// folder (never the working folder).
std::string DefaultTempFolder() {
    std::error_code ignored;
    std::filesystem::path system = std::filesystem::temp_directory_path(ignored);
    if (ignored || system.empty()) system = "/tmp";
    const std::filesystem::path folder = system / "cv";
    std::filesystem::create_directories(folder, ignored);
    if (std::FILE* marker = std::fopen((folder / "cv.mrk").c_str(), "ab")) std::fclose(marker);
    return folder.string();
}

std::string CrossSectionLine(double e, double n, double offset, double level, const std::string& code) {
    char line[256];
    std::snprintf(line, sizeof line, "%.3f,%.3f,%.3f,%.3f,", e, n, offset, level);
    return line + code + "\r\n";
}

} // namespace

CRoadsCtrl::CRoadsCtrl()
    : tempFolder_(DefaultTempFolder()), horizontal_(ParseHorizontal), vertical_(ParseVertical),
      templates_(ParseTemplate), codes_(ParseCodes) {}

void CRoadsCtrl::InfoBox(const std::string& text) const {
    if (infoBox_)
        infoBox_(kTitle, text);
    else
        std::fprintf(stderr, "%s: %s\n", kTitle, text.c_str());
}

void CRoadsCtrl::SetTempFolder(const std::string& vSFolder) {
    tempFolder_ = vSFolder;
}

const std::string& CRoadsCtrl::ElementFile(const std::string& frg, const std::string& ext) const {
    ElementName& name = names_[ext];
    if (name.frg != frg || name.folder != tempFolder_ || name.path.empty()) {
        name.frg = frg;
        name.folder = tempFolder_;
        name.path = ElementFileName(tempFolder_, frg, ext).value_or(std::string());
    }
    if (name.path.empty()) InfoBox("FileName Err");
    return name.path;
}

std::vector<std::string> CRoadsCtrl::AllElementFiles(const std::string& frg) const {
    std::vector<std::string> paths;
    for (const char* ext : {kHorizontalExt, kVerticalExt, kCodeTableExt})
        paths.push_back(*ElementFileName(tempFolder_, frg, ext));
    for (bool left : {true, false})
        for (int kind = 1; kind <= kTemplateKinds; ++kind)
            paths.push_back(*ElementFileName(tempFolder_, frg, TemplateExtension(kind, left)));
    return paths;
}

void CRoadsCtrl::RemoveElementFiles(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        std::remove(path.c_str());
        horizontal_.Forget(path);
        vertical_.Forget(path);
        templates_.Forget(path);
        codes_.Forget(path);
    }
}

void CRoadsCtrl::ReadFRG(const std::string& vFRGfile, const std::string& /*vFuture*/) {
    if (ElementFile(vFRGfile, kHorizontalExt).empty()) return;
    RemoveElementFiles(AllElementFiles(vFRGfile));
    const auto frg = vn::files::ReadWholeFile(vFRGfile);
    if (!frg) return;
    auto parsed = ParseFrg(*frg);
    if (const auto* error = std::get_if<FrgError>(&parsed)) {
        InfoBox("FRG Err: " + DescribeFrgError(vFRGfile, *error));
        return;
    }
    if (!WriteDesign(vFRGfile, std::get<FrgDesign>(parsed))) RemoveElementFiles(AllElementFiles(vFRGfile));
}

bool CRoadsCtrl::WriteDesign(const std::string& frg, const FrgDesign& design) {
    auto write = [&](const std::string& ext, std::string_view bytes) {
        const std::string path = *ElementFileName(tempFolder_, frg, ext);
        std::string reason;
        if (WriteWholeFile(path, bytes, &reason)) return true;
        InfoBox("Cannot write the element file " + path + ": " + reason);
        return false;
    };
    if (!write(kHorizontalExt, BytesFromRecords(design.horizontal))) return false;
    if (!design.vertical.empty() && !write(kVerticalExt, BytesFromRecords(design.vertical))) return false;
    for (int i = 0; i < 2 * kTemplateKinds; ++i) {
        const auto& records = design.templates[static_cast<size_t>(i)];
        const std::string ext = TemplateExtension(i % kTemplateKinds + 1, i < kTemplateKinds);
        if (!records.empty() && !write(ext, BytesFromRecords(records))) return false;
    }
    return write(kCodeTableExt, design.codes.Bytes());
}

const Alignment* CRoadsCtrl::HorizontalOf(const std::string& frg) {
    const std::string& path = ElementFile(frg, kHorizontalExt);
    return path.empty() ? nullptr : horizontal_.Get(path);
}

const std::vector<VrtRecord>* CRoadsCtrl::VerticalOf(const std::string& frg) {
    const std::string& path = ElementFile(frg, kVerticalExt);
    return path.empty() ? nullptr : vertical_.Get(path);
}

TemplateFiles CRoadsCtrl::TemplatesOf(const std::string& frg) {
    TemplateFiles files;
    for (int kind = 1; kind <= kTemplateKinds; ++kind) {
        for (bool left : {true, false}) {
            const auto* records =
                templates_.Get(*ElementFileName(tempFolder_, frg, TemplateExtension(kind, left)));
            if (records) (left ? files.left : files.right)[static_cast<size_t>(kind - 1)] = *records;
        }
    }
    return files;
}

LevelAnswer CRoadsCtrl::LevelWithMessages(const std::string& frg, double chainage,
                                          const char* unknownTypeMessage) {
    const auto* records = VerticalOf(frg);
    if (!records) return {LevelStatus::kNoDesign};
    LevelAnswer answer = LevelAt(*records, chainage);
    if (answer.status == LevelStatus::kCircleUnreachable) InfoBox("VertCir Err");
    if (answer.status == LevelStatus::kUnknownType) InfoBox(unknownTypeMessage);
    return answer;
}

double CRoadsCtrl::CentreLevel(const std::string& frg, double chainage) {
    const LevelAnswer answer = LevelWithMessages(frg, chainage, "VertLev Err");
    return answer.status == LevelStatus::kLevel ? answer.level : 0.0;
}

void CRoadsCtrl::convertToChOff(const std::string& vFRG, double& vX, double& vY, double& vCh, double& vOff) {
    const Alignment* alignment = HorizontalOf(vFRG);
    if (!alignment) return;
    const ChainageOffset answer = alignment->ConvertToChOff(vX, vY, vCh);
    vCh = answer.chainage;
    vOff = answer.offset;
}

void CRoadsCtrl::convertToXY(const std::string& vFRG, double& vCh, double& vOff, double& vX, double& vY) {
    if (const Alignment* alignment = HorizontalOf(vFRG)) alignment->ConvertToXY(vCh, vOff, vX, vY);
}

void CRoadsCtrl::convertToBrg(const std::string& vFRG, double& vCh, double& vBrg) {
    if (const Alignment* alignment = HorizontalOf(vFRG)) vBrg = alignment->ConvertToBrg(vCh);
}

void CRoadsCtrl::GeometryDetails(const std::string& vFRG, double& vSchn, double& vEchn) {
    const Alignment* alignment = HorizontalOf(vFRG);
    if (!alignment || alignment->Records().empty()) return;
    vSchn = alignment->Records().front().startChainage;
    vEchn = alignment->Records().back().startChainage;
}

void CRoadsCtrl::convertToLEV(const std::string& vFRG, double& vCh, double& vLEV) {
    const LevelAnswer answer = LevelWithMessages(vFRG, vCh, "VertLev Err");
    if (answer.status == LevelStatus::kLevel) vLEV = answer.level;
}

void CRoadsCtrl::convertToGrad(const std::string& vFRG, double& vCh, double& vGrad) {
    const LevelAnswer answer = LevelWithMessages(vFRG, vCh, "VertGrad Err");
    if (answer.status == LevelStatus::kLevel) vGrad = answer.gradient;
}

void CRoadsCtrl::GenerateXsec(const std::string& vFRG, double& vCh) {
    const std::string path = ElementFile(vFRG, kCrossSectionExt);
    if (path.empty()) return;
    const CrossSection section = TemplateAt(TemplatesOf(vFRG), vCh);
    std::string text;
    const Alignment* alignment = HorizontalOf(vFRG);
    if (alignment) {
        const double centre = CentreLevel(vFRG, vCh);
        const CodeTable* codes = codes_.Get(ElementFile(vFRG, kCodeTableExt));
        const int element = alignment->FindElementAt(vCh);
        for (const SectionPoint& p : section.points) {
            const auto state = element < 0 ? std::nullopt : alignment->PointOnElement(element, vCh, p.offset);
            text += CrossSectionLine(state ? state->easting : 0.0, state ? state->northing : 0.0, p.offset,
                                     centre + p.level, codes ? codes->CodeName(p.code) : kNoCodeName);
        }
    }
    std::string reason;
    if (!WriteWholeFile(path, text, &reason))
        InfoBox("Cannot write the element file " + path + ": " + reason);
}

void CRoadsCtrl::GetCodesOffdz(const std::string& vFRG, const std::string& vCode, double& vCh, double& vOff,
                               double& vDZ) {
    if (ElementFile(vFRG, kCodeTableExt).empty()) return;
    vOff = vDZ = kTemplateNotFound;
    const CrossSection section = TemplateAt(TemplatesOf(vFRG), vCh);
    const CodeTable* codes = codes_.Get(ElementFile(vFRG, kCodeTableExt));
    const int32_t code = codes ? codes->FindCode(vCode) : -1;
    const double centre = CentreLevel(vFRG, vCh);
    if (code == 0) {
        vOff = 0.0;
        vDZ = centre;
        return;
    }
    for (const SectionPoint& p : section.points) {
        if (p.code != code) continue;
        vOff = p.offset;
        vDZ = centre + p.level;
    }
}

void CRoadsCtrl::convertChOffToZ(const std::string& vFRG, double& vCh, double& vOff, double& vLEV,
                                 std::string& vDesc) {
    if (ElementFile(vFRG, kCodeTableExt).empty()) return;
    CrossSection section = TemplateAt(TemplatesOf(vFRG), vCh);
    const double centre = CentreLevel(vFRG, vCh);
    ChooseBatter(vLEV - centre, section);
    if (section.points.size() < 2) return;
    // The centre line is a point of the section too: a crowned road keeps its crown.
    auto& points = section.points;
    points.insert(points.begin() + static_cast<long>(section.leftCount), SectionPoint{false, 0, 0.0, 0.0});
    size_t i = 1;
    while (i < points.size() - 1 && points[i].offset <= vOff) ++i;
    const SectionPoint& a = points[i - 1];
    const SectionPoint& b = points[i];
    const double span = b.offset - a.offset;
    const double level = span == 0.0 ? b.level : a.level + (vOff - a.offset) / span * (b.level - a.level);
    const CodeTable* codes = codes_.Get(ElementFile(vFRG, kCodeTableExt));
    auto name = [&](int32_t code) { return codes ? codes->CodeName(code) : std::string(kNoCodeName); };
    vDesc = name(a.code) + "-" + name(b.code);
    vLEV = centre + level;
}

} // namespace ROADSLib

extern "C" {
ALIGNOR_API ROADSLib::_DRoads* CreateRoadsCtrl() {
    return new ROADSLib::CRoadsCtrl;
}
ALIGNOR_API void DestroyRoadsCtrl(ROADSLib::_DRoads* control) {
    delete control;
}
}
