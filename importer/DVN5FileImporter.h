#pragma once
// The dispatch interface of the survey file importer control, as the host
// program calls it after loading the prjVN5FileImporter library by name. The
// host creates the control through the exported factory and destroys it through
// the library too. Nothing is thrown across this interface: failures are logged
// to the importer's own log, shown in its error box and answered with the
// member's result.
//
// The library carries its own copy of the core services, so its message boxes go
// through the routine the host hands in (SetMessageRoutine); until then they go
// to standard error with the default answer.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vn {
class MessageRoutine;
namespace grid {
class Grid;
}
} // namespace vn

// Dispatch ids of the members; the host's calls fix those it uses.
namespace VN5FileImporterDispId {
inline constexpr std::int32_t Warnings = 0x68030000;
inline constexpr std::int32_t Max = 0x68030001;
inline constexpr std::int32_t min = 0x68030002;
inline constexpr std::int32_t GridOutFile = 0x68030003;
inline constexpr std::int32_t Value = 0x68030004;
inline constexpr std::int32_t ImportTypes = 0x68030007;
inline constexpr std::int32_t ExportTypes = 0x68030008;
inline constexpr std::int32_t LoadFile = 0x60030006;
inline constexpr std::int32_t ConvertFile = 0x60030009;
inline constexpr std::int32_t vn4AddSTNentry = 0x60030010;
inline constexpr std::int32_t ReadGIOfile = 0x60030014;
inline constexpr std::int32_t Read700file = 0x60030039;
} // namespace VN5FileImporterDispId

inline constexpr const char* kVN5FileImporterProgId = "prjVN5FileImporter.VN5FileImporter";
inline constexpr const char* kVN5FileImporterClassId = "09a050ab-3ace-4f2d-9c3b-30573aad33bb";

// The Leica 1200 folder import's survey form: the surveys (name, date, surveyor,
// note) in; the tick of each out when the user pressed OK, nothing when the form
// was closed with its close box.
using LeicaSurveyFields = std::array<std::string, 4>;
using LeicaSurveyForm =
    std::function<std::optional<std::vector<bool>>(const std::vector<LeicaSurveyFields>& surveys)>;

// How an angle text is written (dConvertToRads, sDisplayAngle).
enum AngleTypes : std::int32_t { Rads = 0, DegMinSec = 1, DecDeg = 2, grad = 3 };

class DVN5FileImporter {
public:
    virtual ~DVN5FileImporter() = default;

    // Duplicate values and bad input lines ("<file> line <n>: <reason>") met since
    // the last GridOutFile, one line each, each line preceded by CR LF.
    virtual std::string Warnings() const = 0;

    // The progress bar: its range and value. A minimum not below the maximum, or a
    // maximum not above the minimum, is ignored; a value is held inside the range.
    virtual float Max() const = 0;
    virtual void SetMax(float value) = 0;
    virtual float min() const = 0;
    virtual void Setmin(float value) = 0;
    virtual float Value() const = 0;
    virtual void SetValue(float value) = 0;
    // Called with the bar's value each time it changes (the bar is drawn by the host).
    virtual void SetProgressCallback(std::function<void(float)> callback) = 0;

    // Loads a grid file as the output raw grid that LoadFile appends to and saves
    // back to. A file that cannot be loaded is reported and leaves no output set.
    virtual void SetGridOutFile(const std::string& path) = 0;

    // Lists for the options window: "#<mode>;<name>|" per mode.
    virtual std::string ImportTypes() const = 0;
    virtual std::string ExportTypes() const = 0;

    // Reads a survey file by importer mode into the output raw grid and saves it;
    // true when the file was read and the grid saved.
    virtual bool LoadFile(std::string strSource, std::int32_t& iMode) = 0;
    // Why the last LoadFile read nothing when the file itself was refused (the
    // message shown, naming the file and the line); empty otherwise.
    virtual std::string Refusal() const { return {}; }
    // Moves the output raw grid, as the last LoadFile saved it, into grid: the
    // contents a load of the saved file would give, without reading it back (the
    // grid's own settings stay). The output is then unset until the next
    // SetGridOutFile. False, with grid untouched, when no output is set.
    virtual bool TakeOutputGrid(vn::grid::Grid& grid) = 0;
    // Writes an export or upload file from a grid file by export mode (a positive
    // mode is negated in the caller's variable first); true when the target was
    // written. A failure is reported and leaves any old target file as it was.
    virtual bool ConvertFile(std::string strSource, std::string& strNewFile, std::int32_t& iMode) = 0;

    // A set-up row with coordinates; 0, or the member's error number when it failed.
    virtual std::int32_t vn4AddSTNentry(std::string& StnType, std::string& StnID, double& e, double& n,
                                        double& z, std::string Desc) = 0;
    virtual void ReadGIOfile(std::int16_t& h, std::int16_t& iFunc) = 0;
    virtual void Read700file() = 0;

    // The host's message routine, for the library's message and error boxes.
    virtual void SetMessageRoutine(vn::MessageRoutine* routine) = 0;

    // Today's date for the export files that carry one; the local date until set
    // (tests and the driver fix it). An empty function restores the local date.
    virtual void SetClock(std::function<std::chrono::year_month_day()> today) = 0;

    // Shows the Leica 1200 folder import's survey form; without it the form counts
    // as closed and no survey is converted.
    virtual void SetLeicaSurveyForm(LeicaSurveyForm form) { (void)form; }
};

// The library's exports, looked up by these names.
#define VN5FILEIMPORTER_CREATE_NAME "VN5FileImporterCreateControl"
#define VN5FILEIMPORTER_DESTROY_NAME "VN5FileImporterDestroyControl"
#define VN5FILEIMPORTER_FILEKINDS_NAME "VN5FileImporterFileKinds"
#define VN5FILEIMPORTER_LOOKSLIKE_NAME "VN5FileImporterLooksLike"
extern "C" {
using VN5FileImporterCreateFn = DVN5FileImporter* (*)();
using VN5FileImporterDestroyFn = void (*)(DVN5FileImporter*);
// The files each read mode declares, in the text of rawwords/ReaderFileKinds.h; the
// text stays valid while the library is loaded.
using VN5FileImporterFileKindsFn = const char* (*)();
// Whether a file's first bytes are in a read mode's format: 1 yes, 0 no, -1 when
// the mode has no first-bytes rule.
using VN5FileImporterLooksLikeFn = std::int32_t (*)(std::int32_t mode, const char* head, std::int32_t length);
// For a host that links the library rather than loading it by name.
DVN5FileImporter* VN5FileImporterCreateControl();
void VN5FileImporterDestroyControl(DVN5FileImporter* control);
const char* VN5FileImporterFileKinds();
std::int32_t VN5FileImporterLooksLike(std::int32_t mode, const char* head, std::int32_t length);
}
