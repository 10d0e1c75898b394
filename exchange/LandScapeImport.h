#pragma once
// A LandScape project opened as a project: a packed job (".JBA" with its
// ".JB*" companions) or a master file (".MAS") is first turned into the ASCII
// listing (".ASC") by the package's own converters, when the settings name
// them; the listing's code list becomes the new project's feature library, and
// the listing is then imported through the import command (importer mode 110
// reads its stations, set-ups, observations and strings).
//
// The converters are outside programs: [LANDSCAPE] JBACONVERTER is run with
// the job copied into the scratch folder and that folder ("<job> <folder>/"),
// and must leave "<job title>.MAS" there; [LANDSCAPE] MASCONVERTER is run with
// the master file and "-A" and must leave the ".ASC" beside it. Each is run from
// an argument list, never through a shell. Without them a ".JBA" or ".MAS" is
// refused with "Could not import this file." and the reason.
//
// The listing's record section lies between the first two "==========" lines;
// each record line begins with a 7-character record number, and a line holding
// "..." continues the record above it.
#include <string>
#include <vector>

class frmLib;

namespace vn::exchange {

class ImportSequence;

// The listing as loaded: one line a row, and each row's record number (0 when
// it has none).
struct AscListing {
    std::string file;
    std::vector<std::string> rows;
    std::vector<long> data;
};
AscListing LoadAscListing(const std::string& path);

namespace ImportLandScape {

// Joins continuation lines into their records and takes each record's number
// off its line. Error 1711 (a listing without its record section).
void ExtractNumbers(AscListing& listing);
// Walks the code list from "FIRSTCODELIST @n": each "CODE DESCR" record adds a
// feature (a string or a point) with a symbol row for each of its symbols.
// Returns the number of features added. Error 1712.
int ExtractLibrary(const AscListing& listing, frmLib& lib);

// Opens the project. Error 1710.
void ImportLandScapeProject(const std::string& path, ImportSequence& import);

} // namespace ImportLandScape

} // namespace vn::exchange
