#pragma once
// The station file (".stn"): export of the feature tree's "STATION" string and
// import of stations into the raw grid and the feature tree. frmGrids' Stations()
// gives one over the project's grids.
//
// Reads and writes: the raw grid (station shots, their id, code and coordinate
// columns) and the feature grid's "STATION Features" group. The shell (may be
// null, then no file is chosen) gives the file dialogs; the viewer shows an
// exported file.
#include "OrlithGrid.h"

#include <string>
#include <vector>

class DocumentViewer;
class ShellServices;

// A station of a station file as read: its line (from 1), id, coordinates (an
// empty height: the station has no level) and code ("" when the line has none).
struct StationLine {
    int lineNumber;
    std::string id, x, y, z, code;
};
// The stations of a station file's text, checked whole before anything changes:
// a short line or a coordinate that is not a number throws std::runtime_error
// naming the path and line, as does a line of more than five fields with a
// number where the code stands (decimal commas); fields after the code (a
// description) are read past; a line without a point id is skipped (and logged). A last value that
// may have been cut (the file ends without a line end, the value has fewer
// decimals than the line before's) is noted in notes.
std::vector<StationLine> ReadStationLines(const std::string& path, const std::string& bytes,
                                          std::vector<std::string>* notes = nullptr);

// What a station file command did: the file, its stations (lines written or
// read) and, on import, how many of them were new to the raw grid and their rows. With no
// file read or written, path is empty and why says what stopped it.
struct StationFileRun {
    std::string path;
    int stations = 0;
    int added = 0;
    std::string why;
    std::vector<int> rawRows; // on import, the raw row of each station read
};

class StationFiles {
public:
    StationFiles(OrlithGrid& raw, OrlithGrid& feat, ShellServices* shell, DocumentViewer& viewer)
        : raw_(raw), feat_(feat), shell_(shell), viewer_(viewer) {}

    StationFileRun ExportStns();
    // The file named, or the one the user chooses when none is. A file that
    // cannot be read or holds no station is refused (vn::CommandRefused).
    StationFileRun ImportStns(const std::string& named = {});

private:
    // The raw grid's easting, northing and height columns.
    struct CoordinateColumns {
        int x, y, z;
    };
    bool holdsCoordinates(int row, CoordinateColumns c) const {
        return !rawText(row, c.x).empty() || !rawText(row, c.y).empty() || !rawText(row, c.z).empty();
    }
    // A raw row held at a station's coordinates, noting the file they came from.
    void holdAt(int row, const StationLine& station, CoordinateColumns c, const std::string& source);
    std::string rawText(int row, int col) const {
        return col > 0 ? raw_.TextMatrix(row, col) : std::string();
    }

    OrlithGrid& raw_;
    OrlithGrid& feat_;
    ShellServices* shell_;
    DocumentViewer& viewer_;
};
