#pragma once
// The surface model control: its dispatch interface _DTessel (methods in dispatch-id
// order), its event interface _DTesselEvents, and the exported factory by which the
// program creates an instance after loading the library by name.
//
// Strings are 8-bit text; VARIANT-by-reference arguments are TESSELLib::Variant.
// Methods never throw: they return the failure values of their interface.
#include <cstdint>
#include <functional>
#include <string>

#include "TesselVariant.h"
#include "core/hosts/TesselHost.h"

#define TESSEL_API __attribute__((visibility("default")))

namespace TESSELLib {

// Events the control raises. The host derives from this class and overrides the
// events it handles. NewTri, SelectTri, DrawTri, DrawContourLine, DrawTri3 and
// IncomingSmooth are part of the interface but never fired.
class TESSEL_API _DTesselEvents {
public:
    virtual ~_DTesselEvents() = default;
    virtual void NewTri(double /*x1*/, double /*y1*/, double /*z1*/, double /*x2*/, double /*y2*/,
                        double /*z2*/, double /*x3*/, double /*y3*/, double /*z3*/, int32_t /*lTriNum*/,
                        const std::string& /*vMsg*/) {}    // 1
    virtual void Progress(const std::string& /*szMsg*/) {} // 2
    virtual void SelectTri(int32_t /*lTriNum*/) {}         // 3
    virtual void DrawTri(double /*x1*/, double /*y1*/, double /*x2*/, double /*y2*/, double /*x3*/,
                         double /*y3*/, int16_t /*iStatus*/) {} // 4
    virtual void DrawContourLine(double /*x1*/, double /*y1*/, double /*x2*/, double /*y2*/, double /*z*/) {
    } // 5
    virtual void DrawLine(double /*x1*/, double /*y1*/, double /*x2*/, double /*y2*/, int16_t /*iFlag*/) {
    } // 6
    virtual void DrawTri3(double /*x1*/, double /*y1*/, double /*z1*/, double /*x2*/, double /*y2*/,
                          double /*z2*/, double /*x3*/, double /*y3*/, double /*z3*/, int16_t /*iStatus*/) {
    } // 7
    virtual void DrawPoly(int16_t /*iNodes*/, double /*x1*/, double /*y1*/, double /*x2*/, double /*y2*/,
                          double /*x3*/, double /*y3*/, double /*x4*/, double /*y4*/, double /*z*/) {} // 8
    virtual void DrawFlowArrow(double /*x*/, double /*y*/, double /*z*/, double /*brg*/, double /*grad*/) {
    }                                                                                        // 9
    virtual void DrawContourText(double /*x*/, double /*y*/, double /*z*/, double /*b*/) {}  // 10
    virtual void IncomingSmooth(int16_t /*iNodes*/) {}                                       // 11
    virtual void addContourNode(double /*x*/, double /*y*/, double /*z*/, bool /*bLast*/) {} // 12
    virtual void DrawTri4(double /*x1*/, double /*y1*/, double /*z1*/, double /*x2*/, double /*y2*/,
                          double /*z2*/, double /*x3*/, double /*y3*/, double /*z3*/, int16_t /*iStatus*/,
                          int16_t /*iMaterial*/) {} // 13
};

// Shows a Yes/No message box with the text and returns true when the user answered
// Yes. With none registered (headless) every message is answered Yes.
using MessageBoxCallback = std::function<bool(const std::string& text)>;

// The dispatch interface, methods in dispatch-id order.
class TESSEL_API _DTessel {
public:
    virtual ~_DTessel() = default;
    virtual int32_t GetXsect(const std::string& strModel, const std::string& strXYXY) = 0; // 1
    virtual int32_t SelectTriangle(const std::string& strModel, int32_t iFunc,
                                   const std::string& strArg) = 0; // 2
    virtual int32_t SetTriangleProperty(const std::string& strModel, int32_t iFunc, int32_t lTriNum,
                                        const std::string& strSet) = 0; // 3
    // A string of n characters in vInfo takes the answer in place, ended by a NUL
    // (room for n - 1); an empty one becomes the answer (room for 63). An answer
    // that does not fit fails and leaves the string alone. strXY "x,y" asks for
    // the triangle there, "ZEXTENTS" for the model's lowest and highest level,
    // "EXTENTS" for its points' "xmin,ymin,zmin,xmax,ymax,zmax", "PICKED" for
    // how many triangles are picked.
    virtual int32_t GetTriangleInfo(const std::string& strDTM, const std::string& strXY,
                                    Variant& vInfo) = 0;             // 4
    virtual int32_t SetSetting(int32_t lSet, Variant& vSetting) = 0; // 5
    virtual int32_t doCalcBatterIntercept(const std::string& strDTM, const std::string& strBatterFile,
                                          double dCut, double dFill, int32_t iMode) = 0; // 6
    virtual int32_t ExportTriangles(const std::string& szXYZ, int16_t iMode,
                                    const std::string& szLimits) = 0;  // 7
    virtual void DisplaySettings(int16_t iParam, Variant& vValue) = 0; // 8
    virtual int32_t SetPointSetting2(const std::string& szModel, int32_t lPtID, int16_t iSet,
                                     Variant& vValue) = 0;                            // 9
    virtual int32_t BatchTriangulate(const std::string& szXYZ, Variant& vParams) = 0; // 10
    virtual void ExtractBoundary(const std::string& szDTM, const std::string& szNewDTM,
                                 int16_t iMode) = 0; // 11
    virtual int32_t GenISOModel(const std::string& szSurface1, const std::string& szSurface2,
                                const std::string& szISO, Variant& vOpts) = 0;                         // 12
    virtual int32_t CleanISOModel(const std::string& szModel) = 0;                                     // 13
    virtual double doCalcVolToDatum2(const std::string& strDTM, double dDatum) = 0;                    // 14
    virtual int32_t FlipTriangle(const std::string& szSurface, double x, double y, Variant vOpts) = 0; // 15
    virtual double doCalcVolToDatum3(const std::string& strDTM, double dDatum,
                                     const std::string& strTitle) = 0;       // 16
    virtual void ReplayScript3(const std::string& szDTM, int16_t iMode) = 0; // 17

    // Connection of the host: the event sink (nullptr: events go nowhere) and the
    // message box.
    virtual void Advise(_DTesselEvents* sink) = 0;
    virtual void SetMessageBox(MessageBoxCallback callback) = 0;
    // The same instance as the main program's interface to it.
    virtual TesselHost& Host() = 0;
};

} // namespace TESSELLib

// Factory exported by name: the program loads the library and calls these.
extern "C" {
TESSEL_API TESSELLib::_DTessel* CreateTesselCtrl();
TESSEL_API void DestroyTesselCtrl(TESSELLib::_DTessel* control);
}
