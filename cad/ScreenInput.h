#pragma once
// The input of a person at the screen, as the CAD control hands it on: point
// picks and the interactive drawing commands (core/hosts/CadInputPort.h says
// what each does). The widget implements it (cad/ui/CADctrlWidget.h); a
// control without one picks nothing and draws nothing interactively. The
// events the control raises (selection change, right click, double click)
// stay on the control.
#include <cstdint>
#include <string>
#include <vector>

namespace cad {

class ScreenInput {
public:
    virtual ~ScreenInput() = default;

    // ---- point picking ----
    virtual bool getLine(std::vector<double>& first, std::vector<double>& second, const std::string& prompt,
                         long rubberMode, bool only2D) = 0;
    virtual bool getPoint(std::vector<double>& point, const std::string& prompt) = 0;
    virtual bool get3rdPt(const std::vector<double>& p1, const std::vector<double>& p2,
                          std::vector<double>& p3, const std::string& prompt, std::int16_t trail) = 0;
    virtual std::string gethandleFromPick(const std::string& prompt, std::vector<double>& point) = 0;
    virtual bool getBearing(double& bearing, const std::string& prompt, bool justify) = 0;
    virtual void commandline(const std::string& text) = 0;
    virtual void InteruptGetPoint(const std::string& message) = 0;
    virtual std::int16_t getLastExitReason() = 0;
    virtual bool OKtoQuit() = 0;
    virtual void SetInitialReferencePoint(const std::string& xyz) = 0;
    virtual std::string SetActiveZ(const std::string& z) = 0;
    virtual void ShowActiveZDialog() = 0;
    virtual std::string setSwallowMethod(std::int16_t method) = 0;
    virtual void SetTrailMode(std::int16_t mode, const std::string& point) = 0;
    virtual void snap(std::int32_t mode) = 0;
    virtual void ResetAllGrips() = 0;

    // ---- the interactive drawing commands ----
    virtual std::string USERpolyline(const std::string& layer, std::int16_t colour, const std::string& style,
                                     bool closed, bool only2D) = 0;
    virtual void USERpolylineForce(std::int16_t value) = 0;
    virtual std::int16_t USERarc(std::int16_t mode, const std::string& layer, std::int16_t colour,
                                 const std::string& style) = 0;
    virtual void USERdimension(std::int16_t type, const std::string& layer, std::int16_t colour,
                               const std::string& style) = 0;
    virtual std::string USERviewport() = 0;
    virtual std::int16_t USERtext(const std::string& text, std::int16_t colour, const std::string& layer,
                                  const std::string& style) = 0;
    virtual bool EditText(bool fullEdit) = 0;
    virtual std::int16_t USERtextblock(const std::string& text, std::string& old,
                                       const std::string& layer) = 0;
    virtual bool USERSymbol(std::string& name, const std::string& layer, std::int16_t colour, bool explode,
                            bool reCentre) = 0;
    virtual std::string USERImage(const std::string& file, std::int32_t w, std::int32_t h) = 0;
    virtual std::string USERResizeImage() = 0;
    virtual void USERxref(const std::string& file) = 0;
    virtual void USERerase(bool cadMode) = 0;
    virtual void USERunerase() = 0;
    virtual void DrawCadCircle(std::int16_t mode, const std::string& layer, std::int16_t colour) = 0;
};

} // namespace cad
