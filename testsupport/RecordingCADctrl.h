#pragma once
// Recording fake of the CAD drawing control (cad/CADctrl.h) and its drawing
// document. Install it with vn::App().pCAD = &fake.
#include <string>
#include <vector>

#include "cad/CADctrl.h"

namespace vn::test {

class RecordingCADDocument final : public CADDocument {
public:
    void SetSupportPath(const std::string& folders) override { supportPaths.push_back(folders); }
    std::vector<std::string> supportPaths;
};

class RecordingCADctrl final : public CADctrl {
public:
    CADDocument* GetVD() override { return &document; }
    double SetPrintingScale(double scale) override {
        printScaleCalls.push_back(scale);
        if (scale != -1) printScale = scale;
        return printScale;
    }

    RecordingCADDocument document;
    double printScale = 500;
    std::vector<double> printScaleCalls;
};

} // namespace vn::test
