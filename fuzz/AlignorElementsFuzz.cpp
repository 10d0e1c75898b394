// The road alignment control's element files (horizontal, vertical, code table
// and the eight template sides, fixed-size records): a sound design's files with
// one of them replaced by the input (its first byte picks which), then every
// query of the control. Answers or "no answer", never a crash or a hang.
// With VN_FUZZ_SEED_OUT set, the sound design's files are written there as seeds.
#include "FuzzSupport.h"
#include "alignor/CRoadsCtrl.h"
#include "alignor/ElementFiles.h"
#include "platform/profile/FileContents.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr const char* kDesign =
    "[Horizontal]\r\n1,STR,0,1000,2000,090.0000,100,,\r\n2,ARC,100,1100,2000,090.0000,50,-200,\r\n"
    "3,TRA,150,1149.3,2006.2,075.4127,40,-8000,190\r\n4,END,190,1187,2016,070.0000,,,\r\n"
    "[Vertical Alignment]\r\n1,STR,0,100,0.02,99999,99,\r\n2,ARC,50,101,0.02,99999,99,-1000\r\n"
    "3,PAR,80,101.2,-0.01,99999,99,0.0001\r\n4,END,190,-1,-1,0\r\n"
    "[BTEMPL ROAD RHS]\r\n0,x,EP,3.5,-0.07\r\n10,x,EP,3.5,-0.07\r\n10,x,FILL,2,-1\r\n"
    "[BTEMPL ROAD LHS]\r\n0,x,EP,-3.5,-0.07\r\n";

std::vector<std::string> Extensions() {
    std::vector<std::string> ext{ROADSLib::kHorizontalExt, ROADSLib::kVerticalExt, ROADSLib::kCodeTableExt};
    for (int kind = 1; kind <= 4; ++kind)
        for (bool left : {true, false}) ext.push_back(ROADSLib::TemplateExtension(kind, left));
    return ext;
}

struct Setup {
    ROADSLib::CRoadsCtrl control;
    std::string frg, folder;
    std::vector<std::string> extensions = Extensions();
    std::vector<std::optional<std::string>> sound; // each file of the sound design, when it has one

    Setup() {
        control.SetInfoBox([](const std::string&, const std::string&) {});
        folder = (fuzz::Scratch() / "elements").string();
        std::filesystem::create_directories(folder);
        control.SetTempFolder(folder);
        frg = fuzz::WriteScratch("road.frg", kDesign);
        control.ReadFRG(frg, "");
        for (const std::string& ext : extensions)
            sound.push_back(vn::files::ReadWholeFile(*ROADSLib::ElementFileName(folder, frg, ext)));
        if (const char* out = std::getenv("VN_FUZZ_SEED_OUT"))
            for (size_t i = 0; i < extensions.size(); ++i)
                if (sound[i])
                    std::ofstream(std::filesystem::path(out) / ("road." + extensions[i]), std::ios::binary)
                        << static_cast<char>(i) << *sound[i];
    }
    void Restore() {
        for (size_t i = 0; i < extensions.size(); ++i) {
            const std::string path = *ROADSLib::ElementFileName(folder, frg, extensions[i]);
            if (sound[i])
                ROADSLib::WriteWholeFile(path, *sound[i]);
            else
                std::filesystem::remove(path);
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Setup s;
    if (size == 0) return 0;
    s.Restore();
    const std::string& ext = s.extensions[data[0] % s.extensions.size()];
    ROADSLib::WriteWholeFile(*ROADSLib::ElementFileName(s.folder, s.frg, ext),
                             std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    for (double chainage : {-5.0, 0.0, 75.0, 120.0, 175.0, 190.0}) {
        double ch = chainage, off = 2.5, x = -1, y = -1, brg = -1, lev = -1, grad = -1, dz = -1;
        s.control.convertToXY(s.frg, ch, off, x, y);
        s.control.convertToBrg(s.frg, ch, brg);
        s.control.convertToLEV(s.frg, ch, lev);
        s.control.convertToGrad(s.frg, ch, grad);
        s.control.GetCodesOffdz(s.frg, "EP", ch, off, dz);
        s.control.GenerateXsec(s.frg, ch);
        std::string desc;
        double ground = 100;
        s.control.convertChOffToZ(s.frg, ch, off, ground, desc);
        double e = 1120, n = 2003, back = -1, across = -1;
        s.control.convertToChOff(s.frg, e, n, back, across);
    }
    double first = 0, last = 0;
    s.control.GeometryDetails(s.frg, first, last);
    return 0;
}
