#pragma once
// The station file (".stn"): export of the feature tree's "STATION" string and
// import of stations into the raw grid and the feature tree. frmGrids forwards
// ExportStns and ImportStns here.
//
// Reads and writes: the raw grid (station shots, their id, code and coordinate
// columns) and the feature grid's "STATION Features" group. The shell (may be
// null, then no file is chosen) gives the file dialogs; the viewer shows an
// exported file.
#include "OrlithGrid.h"

class DocumentViewer;
class ShellServices;

class StationFiles {
public:
    StationFiles(OrlithGrid& raw, OrlithGrid& feat, ShellServices* shell, DocumentViewer& viewer)
        : raw_(raw), feat_(feat), shell_(shell), viewer_(viewer) {}

    void ExportStns();
    // The file named, or the one the user chooses when none is.
    void ImportStns(const std::string& named = {});

private:
    std::string rawText(int row, int col) const {
        return col > 0 ? raw_.TextMatrix(row, col) : std::string();
    }

    OrlithGrid& raw_;
    OrlithGrid& feat_;
    ShellServices* shell_;
    DocumentViewer& viewer_;
};
