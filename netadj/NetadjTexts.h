// The library's own progress and message texts (code page 1252 bytes).
#pragma once

namespace Netadj::Texts {

inline constexpr char kVersion[] = "3.22.1";
inline constexpr char kErrorTitle[] = "Kalder Least Squares Error";

// Messages.
inline constexpr char kFreeNetwork[] = "Desv\xe6rre er fritnet endnu ikke implementeret";
inline constexpr char kCannotOpen[] = "Kunne ikke \xe5"
                                      "bne ";
inline constexpr char kBadHeaders[] = "Der er fejl i en eller flere af datafilens overskrifter";
inline constexpr char kProvisional[] = "Fejl i forel\xf8"
                                       "bige koordinater";
inline constexpr char kNetBuilding[] = "Der er fejl i Netopbygningen";
inline constexpr char kBandFile[] = "Kunne ikke \xe5"
                                    "bne tempor\xe6r datafil";
inline constexpr char kPrintFile[] = "Kunne ikke \xe5"
                                     "bne tempor\xe6r printfil";
inline constexpr char kNormalEquations[] = "Der er opst\xe5"
                                           "et en fejl i SUM_BETLIGN!!";
inline constexpr char kNoMemory[] = "Ikke nok memory til udj\xe6vning";
inline constexpr char kCofactors[] = "Fejl under middelfejlsberegning";

// Progress.
inline constexpr char kScanning[] = "Scanner ";
inline constexpr char kScanningEnd[] = " .....";
inline constexpr char kOk[] = "OK\r\n";
inline constexpr char kLoadingPoints[] = "Indl\xe6ser punkter......";
inline constexpr char kConnecting[] = "Gennemg\xe5r ";
inline constexpr char kConnectingEnd[] = " for m\xe5linger....";
inline constexpr char kAdjustedPlan[] = " punkter udj\xe6ves i planen\r\n";
inline constexpr char kAdjustedLevels[] = " punkter udj\xe6ves i koten\r\n";
inline constexpr char kMemory[] = "Der skal anvendes ";
inline constexpr char kMemoryEnd[] = " Kbytes memory\r\n";
inline constexpr char kSorting[] = "Punkter sorteres.....";
inline constexpr char kReadingGroups[] = "M\xe5linger i ";
inline constexpr char kReadingGroupsEnd[] = " indl\xe6ses...";
inline constexpr char kRebuild[] = "Nyberegning af v\xe6gte og korrektioner...\r\n";
inline constexpr char kStandardErrors[] = "Middelfejl beregnes ";
inline constexpr char kInvertingFailed[] = "Error Inverting Matrix\r\nLeast Squares Failed";
inline constexpr char kCoordinatesTo[] = "Koordinater udl\xe6ses i ";
inline constexpr char kListingTo[] = "Danner udskriftsfil: ";
inline constexpr char kPolarShots[] = "Pol\xe6re skud beregnes....";
inline constexpr char kDone[] = "F\xe6rdig!\r\n";
inline constexpr char kPointsTotal[] = "Ialt ";
inline constexpr char kPointsTotalEnd[] = " punkter.\r\n";
inline constexpr char kIteration[] = "Iteration ";
inline constexpr char kIterationEnd[] = "...";
inline constexpr char kIterationSolving[] = "..";
inline constexpr char kLargestCorrection[] = "Max ret: ";
inline constexpr char kSigmaZero[] = " Mpv=";
inline constexpr char kOrderSearch[] = "Punktr\xe6kkef\xf8lgen optimeres:\r\n";
inline constexpr char kOrderTried[] = ".";
inline constexpr char kOrderMemory[] = "\r\nMemoryforbrug: ";
inline constexpr char kOrderMemoryEnd[] = " Kbytes";
inline constexpr char kOrderStart[] = "\r\nNettet oprulles fra pkt: ";
inline constexpr char kPolarShotsEnd[] = " punkter\r\n";
inline constexpr char kStandardErrorsDot[] = ".";

// Warnings of an observation pass (a line of the data file follows).
inline constexpr char kUnknownSetting[] = "\r\nAdvarsel: Ukendt info:\r\n&_";
inline constexpr char kBadPointError[] = "\r\nAdvarsel: Fejl i punktmiddelfejl i ";
inline constexpr char kBadLevelError[] = "\r\nAdvarsel: Fejl i kotemiddelfejl i ";

// A setting that makes the geometry impossible (the setting line follows).
inline constexpr char kBadSetting[] = "Indstillingen g\xf8r geometrien umulig: &_";
// A run stopped without convergence (progress lines).
inline constexpr char kNotFinite[] = "\r\nUdj\xe6vningen er stoppet: ";
inline constexpr char kNotFiniteEnd[] = " er ikke et endeligt tal. Ingen koordinater udl\xe6ses.\r\n";
inline constexpr char kSigmaZeroName[] = "Sigma Zero";
inline constexpr char kCorrectionOf[] = "korrektionen til punkt ";
inline constexpr char kIterationLimit[] =
    "\r\nUdj\xe6vningen konvergerede ikke efter 100 iterationer. Ingen koordinater udl\xe6ses.\r\n";

// Observation lines and set-ups skipped because they name a point missing from the
// provisional list (listing and progress; line number and name follow).
inline constexpr char kSkippedLine[] = "Skipped: data file line ";
inline constexpr char kSkippedSetUp[] = "Skipped set-up: data file line ";
inline constexpr char kSkippedName[] = ", point not in the provisional list: ";

// Listing lines about the coordinate file.
inline constexpr char kPolarShotsAdded[] = "Ialt ";
inline constexpr char kPolarShotsAddedEnd[] = " pol\xe6reskud er tilf\xf8jet koordinatfilen\n";
inline constexpr char kKnownCoordinatesWritten[] =
    "Oprindelige koordinater til kendte punkter er udl\xe6st!\n";

} // namespace Netadj::Texts
