#pragma once
// The road alignment control. ReadFRG turns an FRG file into element files in the
// temporary folder; every query reads them again through caches that check each
// file's identity on every call, so the control holds no geometry of its own and
// answers for the files as they are on disk.
#include <string>
#include <unordered_map>
#include <vector>

#include "Alignment.h"
#include "CodeTable.h"
#include "ElementCache.h"
#include "ElementRecords.h"
#include "Roads.h"
#include "Templates.h"
#include "Vertical.h"

namespace ROADSLib {

class CRoadsCtrl final : public _DRoads {
public:
    static constexpr char kTitle[] = "Corvane Info";

    // Makes the folder "cv" under the system's temporary folder, with its marker
    // file "cv.mrk", and takes it as the temporary folder.
    CRoadsCtrl();

    void ReadFRG(const std::string& vFRGfile, const std::string& vFuture) override;
    void convertToChOff(const std::string& vFRG, double& vX, double& vY, double& vCh, double& vOff) override;
    void GenerateXsec(const std::string& vFRG, double& vCh) override;
    void convertToXY(const std::string& vFRG, double& vCh, double& vOff, double& vX, double& vY) override;
    void GetCodesOffdz(const std::string& vFRG, const std::string& vCode, double& vCh, double& vOff,
                       double& vDZ) override;
    void convertToBrg(const std::string& vFRG, double& vCh, double& vBrg) override;
    void convertToLEV(const std::string& vFRG, double& vCh, double& vLEV) override;
    void convertToGrad(const std::string& vFRG, double& vCh, double& vGrad) override;
    void GeometryDetails(const std::string& vFRG, double& vSchn, double& vEchn) override;
    void convertChOffToZ(const std::string& vFRG, double& vCh, double& vOff, double& vLEV,
                         std::string& vDesc) override;
    void SetTempFolder(const std::string& vSFolder) override;
    void SetInfoBox(InfoBoxCallback callback) override { infoBox_ = std::move(callback); }

    const std::string& TempFolder() const { return tempFolder_; }
    // Shows a message under the control's title.
    void InfoBox(const std::string& text) const;

private:
    // The element file of an FRG path; empty after "FileName Err" when the path names no folder.
    const std::string& ElementFile(const std::string& frg, const std::string& ext) const;
    std::vector<std::string> AllElementFiles(const std::string& frg) const;
    void RemoveElementFiles(const std::vector<std::string>& paths);
    bool WriteDesign(const std::string& frg, const struct FrgDesign& design);

    const Alignment* HorizontalOf(const std::string& frg);
    const std::vector<VrtRecord>* VerticalOf(const std::string& frg);
    TemplateFiles TemplatesOf(const std::string& frg);
    // The centre-line level for a template question: 0 without a design level.
    double CentreLevel(const std::string& frg, double chainage);
    // The level answer with its message shown where it is an error.
    LevelAnswer LevelWithMessages(const std::string& frg, double chainage, const char* unknownTypeMessage);

    // The last element file name made for each extension, and what it was made of.
    struct ElementName {
        std::string frg, folder, path;
    };

    std::string tempFolder_;
    InfoBoxCallback infoBox_;
    mutable std::unordered_map<std::string, ElementName> names_;
    ElementCache<Alignment> horizontal_;
    ElementCache<std::vector<VrtRecord>> vertical_;
    ElementCache<std::vector<TemplateRecord>> templates_;
    ElementCache<CodeTable> codes_;
};

} // namespace ROADSLib
