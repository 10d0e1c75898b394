#pragma once
// The one record of application state that every module of the main program
// reads: where the program, the data root, the work folder and the settings
// files are, what project is open, the user's and the project's settings, and
// the shared references to the controls. Created zeroed (every field zero, empty
// or false); filled at start-up, by the loading of the settings, which gives
// the settings fields their defaults, and by the project commands.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "CompSettings.h"
#include "VnError.h"

class CADctrl;
class CadEntitiesPort;
class CadInputPort;
class CadSelectionPort;
class Computations;
class frmGrids;
class TesselHost;
class ShellServices;

namespace vn {

// A grid drawn over the drawing. For the plot grid, which has no on/off setting,
// the grid style (settings key iGridFlag; 1 means crosses) is kept in iGridFlag
// and bDoGrid is not used.
struct GridSettings {
    bool bDoGrid{};
    std::int16_t iGridFlag{}; // 0 full grid lines, 1 crosses at the intersections
    float sTickSizeE{};
    float sTickSizeN{};
    float sTextSize{};
    bool bDoText{};
    float sGridSizeE{}; // 0 lets the drawing code choose
    float sGridSizeN{};
    std::int16_t iColour{};
    bool operator==(const GridSettings&) const = default;
};

struct UserSettings {
    std::string strSymbolsFolder;     // <data root>/Symbols
    std::string strLStylesFolder;     // <data root>/LStyles
    std::string strTitleBlocksFolder; // <data root>/TitleBlocks
    GridSettings ScreenGrid;
    std::int16_t iSurveyPointStyle{};
    double dSurveyPointSize{};
    std::int16_t iCursorCrossSize{};
    std::int16_t iCursorPickBoxSize{};
    std::array<std::string, 11> strMRU;     // recent projects, entries 1 to 10
    std::array<std::string, 11> strDataMRU; // recent data files, entries 1 to 10
    std::int16_t iConstructionTextSize{};
    std::int16_t iConstructionColour{};
    std::int16_t iShowScale{}; // 0 off; positive values show the drawing scale
    bool operator==(const UserSettings&) const = default;
};

// The raster backdrop; the backdrop drawing works on a copy and copies it back.
struct EcwSettings {
    std::int16_t iShow{}; // 0 no backdrop
    bool bFileOpen{};     // the renderer has sURL open
    std::string sURL;     // a single blank when there is none
    double dViewLeft{}, dViewTop{}, dViewRight{}, dViewBottom{};
    std::vector<std::int32_t> lBandList;
    bool operator==(const EcwSettings&) const = default;
};

// The surface display settings.
struct ModelSettings {
    std::string strModelFile;
    bool bTRI{};
    bool bTRIhidden{};
    bool bCont{};
    bool bContAnno{};
    bool bBanding{};
    bool bSingleDatum{};
    bool bMaterialView{};
    bool iFlow{};
    std::int16_t iSurface{}; // 0 current model, 2 second surface, 3 difference, -1 all
    std::int16_t lTriColor{};
    std::int16_t lTriHiddenColor{};
    bool iIsoEdges{};
    std::int16_t iModelMethod{}; // 0 all of the model, 1 the part on screen
    std::int16_t iContMethod{};  // 1 major and minor contours, 2 colour ranges
    double dMajContour{};
    double dMinContour{};
    double dSingleDatum{};
    std::int16_t lMajColor{};
    std::int16_t lMinColor{};
    std::int16_t iNumContourBands{};
    std::string strRanges; // one range a line, lines separated by CR
    double dSmooth{};
    double dBulk{};
    double dMargin{};
    std::string strBoundary; // "Boundary" or "Polygon(<n>)"
    bool operator==(const ModelSettings&) const = default;
};

struct ProjectSettings {
    std::string strRawFile;
    std::string strMasterLib;
    std::string strMasterTol;
    GridSettings PlotGrid;
    float dPrismOffset{};
    float dPrismHt{};
    float dCantWidth{};
    vn::EcwSettings EcwSettings;
    vn::ModelSettings ModelSettings;
    bool operator==(const ProjectSettings&) const = default;
};

struct AppGlobals {
    // Errors pass untrapped (the debug flag of the error convention).
    static bool bInIDE() { return DebugFlag(); }

    std::int32_t hTraceWnd{};  // trace window; 0 when there is none
    std::string strMyData;     // the data root
    std::string strWorkFolder; // <data root>/TEMP/<tick count at start>
    std::string strProjectFile;
    std::string strLocalLib;
    std::string strLocalTol;
    std::string strSurfaceFile;   // <work folder>/SURFACE1.TRI
    std::string strElevationFile; // <work folder>/Elvation.ELD
    std::string strAppPath;       // the program folder
    std::string strSystemIni;
    std::string strUserIni;
    std::string strProjectIni; // empty until a project exists
    vn::UserSettings UserSettings;
    vn::ProjectSettings ProjectSettings;
    vn::CompSettings CompSettings;
    bool bTestSuite{};
    std::int32_t iVersion{}; // major x 10 + minor
    // The command-line box has the keyboard focus; the CAD control ignores keys meanwhile.
    bool bCommandLineFocus{};

    // The shared controls, set by the program's composition root
    // (shell/CompositionRoot.h) and by tests; null until then.
    CADctrl* pCAD = nullptr;
    frmGrids* pGrids = nullptr;      // the project's survey grids
    TesselHost* Tessel = nullptr;    // the surface model control
    Computations* pComps = nullptr;  // the survey computations
    ShellServices* pShell = nullptr; // the main window's services (core/hosts/ShellServices.h)

    // The CAD control's entities and input roles, for callers that need one of
    // them (core/hosts/CadEntitiesPort.h, CadInputPort.h); null while pCAD is.
    CadEntitiesPort* CadEntities() const;
    CadInputPort* CadInput() const;
    CadSelectionPort* CadSelection() const; // what the user picked in the drawing

    bool operator==(const AppGlobals&) const = default;
};

// Values the core services keep beside AppGlobals.
struct CoreValues {
    std::string strDefaultIni;         // <program folder>/varnel.ini once the settings are loaded
    std::string strDefaultPrintScales; // offered print scales, comma list
    std::string strGeneralReply;       // answer of the general prompt dialog
    bool bLibraryChanged{};            // the library holds edits not saved to a master library
    std::string strRegistryApp;        // the program's registry key path
};

AppGlobals& App();
CoreValues& Core();
// Back to the zeroed state of process start (tests).
void ResetAppState();

} // namespace vn
