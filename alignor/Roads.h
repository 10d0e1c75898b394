#pragma once
// The road alignment control: its dispatch interface _DRoads (methods in
// dispatch-id order) and the exported factory by which the program creates an
// instance after loading the library by name.
//
// Every argument is passed by reference as the interface always did; outputs are
// written into the caller's doubles and strings and are left as the caller preset
// them wherever the control has no answer. Paths and texts are 8-bit. Methods never
// throw; the few errors the control detects appear in its message box, "Corvane Info".
#include <functional>
#include <string>

#define ALIGNOR_API __attribute__((visibility("default")))

namespace ROADSLib {

// Shows a message with an OK button under the title. With none registered the
// control writes its messages to standard error.
using InfoBoxCallback = std::function<void(const std::string& title, const std::string& text)>;

class ALIGNOR_API _DRoads {
public:
    virtual ~_DRoads() = default;
    // Rebuilds the element files of an FRG file in the temporary folder; vFuture is not used.
    virtual void ReadFRG(const std::string& vFRGfile, const std::string& vFuture) = 0; // 1
    // Chainage and offset of the point (vX, vY); -1, -1 when it lies on no element,
    // unless vCh is preset strictly between 998 and 999.9 (then its projection on
    // the last element).
    virtual void convertToChOff(const std::string& vFRG, double& vX, double& vY, double& vCh,
                                double& vOff) = 0; // 2
    // Writes the template cross section at vCh to the "XXX" element file.
    virtual void GenerateXsec(const std::string& vFRG, double& vCh) = 0; // 3
    // The point at chainage vCh and offset vOff; -1, -1 off the alignment.
    virtual void convertToXY(const std::string& vFRG, double& vCh, double& vOff, double& vX,
                             double& vY) = 0; // 4
    // Offset and level of the template point with code vCode at vCh; 999.999 when none.
    virtual void GetCodesOffdz(const std::string& vFRG, const std::string& vCode, double& vCh, double& vOff,
                               double& vDZ) = 0; // 5
    // The bearing (radians, whole circle) at vCh; -1 off the alignment.
    virtual void convertToBrg(const std::string& vFRG, double& vCh, double& vBrg) = 0; // 6
    // The design centre-line level at vCh.
    virtual void convertToLEV(const std::string& vFRG, double& vCh, double& vLEV) = 0; // 7
    // The design gradient (fraction) at vCh.
    virtual void convertToGrad(const std::string& vFRG, double& vCh, double& vGrad) = 0; // 8
    // Start and end chainage of the horizontal alignment.
    virtual void GeometryDetails(const std::string& vFRG, double& vSchn, double& vEchn) = 0; // 9
    // Design level across the template at (vCh, vOff), vLEV coming in as the ground
    // level there; vDesc the codes of the points either side, "<left>-<right>".
    virtual void convertChOffToZ(const std::string& vFRG, double& vCh, double& vOff, double& vLEV,
                                 std::string& vDesc) = 0; // 10
    // The folder of the element files.
    virtual void SetTempFolder(const std::string& vSFolder) = 0; // 11

    // Connection of the host: its message box.
    virtual void SetInfoBox(InfoBoxCallback callback) = 0;
};

} // namespace ROADSLib

// Factory exported by name: the program loads the library and calls these.
#define ALIGNOR_CREATE_NAME "CreateRoadsCtrl"
#define ALIGNOR_DESTROY_NAME "DestroyRoadsCtrl"
extern "C" {
ALIGNOR_API ROADSLib::_DRoads* CreateRoadsCtrl();
ALIGNOR_API void DestroyRoadsCtrl(ROADSLib::_DRoads* control);
using RoadsCreateFn = ROADSLib::_DRoads* (*)();
using RoadsDestroyFn = void (*)(ROADSLib::_DRoads*);
}
