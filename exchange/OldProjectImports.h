#pragma once
// The imports of projects and libraries made by other programs and by the
// previous version: ImportVN4Stuff for the survey data model and the shell.
//
// A previous version's project (".GEO") holds its raw observation grid
// "temprac.grd", its library set "style.*" and its field codes "tempraw.fbs".
// What this version reads of it:
// - the archive when its members come as a zip archive (as a project unpacked
//   and packed again holds them); the previous version's own archive format,
//   written by its grid control, is not published, and such a file is refused
//   naming the file and why;
// - "temprac.grd" in this version's grid file format or as tab-separated text
//   (a header row, then one row a line); the grid control's own binary grid
//   file is refused the same way;
// - every library member (read by OldLibraryImport).
// The import then reads the raw grid through the importer control (mode 107),
// offers the unknown field codes, builds the features and the drawing, and
// puts each string's points back in the previous version's order.
#include <memory>
#include <string>

#include "OldLibraryImport.h"
#include "survey/hosts/ImportVN4Stuff.h"

class frmGrids;

namespace vn::exchange {

class ImportSequence;

class OldProjectImports final : public ImportVN4Stuff {
public:
    OldProjectImports(ImportSequence& import, OldLibrarySettings librarySettings);

    void ImportOldLibrary(const std::string& file, bool isNew) override;
    // Error 1705 (the archive or its raw grid cannot be read; nothing of the open
    // project is lost then).
    void ImportVN4Project(const std::string& file) override;

    // A file opened as a project: ".GEO" the previous version's project, ".ASC",
    // ".MAS" and ".JBA" a LandScape project, any other a raw file through the
    // import command into a new project (asNewProject) or, from the recent data
    // files, as the import command asks.
    void OpenProject(const std::string& path, bool asNewProject = false);

private:
    void importLibrary(const std::string& folder);
    void importRawGrid(const std::string& rawGrid);
    void buildProject();

    ImportSequence& import_;
    OldLibraryImport library_;
};

// The program's imports with its own settings; the feature library's Load
// button reaches the old-library import through them.
std::shared_ptr<OldProjectImports> MakeOldProjectImports(ImportSequence& import);

// Each string's points sorted by the previous version's point order (the raw
// grid's "PtOrder" column, removed afterwards). Nothing without that column.
// Error 1707.
void vn4ResetPointOrder(frmGrids& grids);

// The folder's files are replaced by the archive's members. Error 1705 when the
// archive is not one this version reads.
void UnpackVN4Archive(const std::string& archive, const std::string& folder);

// The raw grid member as a file of this version's grid format: the member
// itself, or a converted copy in the folder of a tab-separated one. Error 1706.
std::string ReadableRawGrid(const std::string& member, const std::string& archive);

} // namespace vn::exchange
