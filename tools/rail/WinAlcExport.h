#pragma once
// The track-machine file "tmp.ver": for every 5 m station along the road
// alignment, the offset of the measured centre line from the alignment and
// the lift from the measured rail to the design level, in the fixed-width text
// the track machine's guidance system reads. Lines end in CR LF:
//   "VerschHoehen         1.1Vorw___ ====EndOfFileHeader==="
//   "========= BeginOfTab ========="
//   one record per station
//   "========== EndOfTab =========="
// A record is five right-aligned fields (widths 11, 13, 12, 12, 12: station
// "0.000", CL offset, lift, record number, each of the last three as
// "0.000e+000", and the constant "   0.000e+00"), stripped of outer blanks.
#include <string>

namespace vn::rail {

class frmDiamond;

inline constexpr const char* kWinAlcHeader = "VerschHoehen         1.1Vorw___ ====EndOfFileHeader===";
inline constexpr const char* kWinAlcBegin = "========= BeginOfTab =========";
inline constexpr const char* kWinAlcEnd = "========== EndOfTab ==========";
inline constexpr const char* kWinAlcFile = "tmp.ver";

// A number with one digit before the point, three after and a three-digit
// exponent: 0.004 gives "4.000e-003", 1 gives "1.000e+000".
std::string ExponentText(double value);

// One record line; an empty offset text gives a field of blanks.
std::string WinAlcRecord(double station, const std::string& offsetText, double lift, int record);

// Writes the records of the window's trolley grid into `path` through the
// window's status box (which ends holding the last part of the file). The
// design levels and radii come from the window's alignment when one is loaded;
// without one every lift is 0. Returns the number of records. The file is
// replaced whole (Qivutils::WriteUserFile): when it cannot be written the
// earlier file stays and the command is refused naming the file and the reason.
int WriteWinAlcFile(frmDiamond& window, const std::string& path);

} // namespace vn::rail
