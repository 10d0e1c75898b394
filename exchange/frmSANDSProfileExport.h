#pragma once
// The profile text export: a survey of profile lines shot from known stations
// (beach-profile monitoring) as the text the SANDS system imports. Per station:
// its id, survey date, coordinate system, datum, the profile's bearing, and each
// ticked point with its chainage along the profile, the station itself first at
// chainage 0.
//
// The window's table is kept here as stations with their point rows; the window
// (ui/frmSANDSProfileExportView) shows it and passes ticks and typed bearings
// back. Bearings are radians clockwise from grid north; chainages are metres
// along the profile's bearing from the station (negative behind it).
#include <string>
#include <vector>

class frmGrids;

namespace vn::exchange {

// One row of the table: a station (outline level 1) or one of its points (level 2).
struct ProfileRow {
    std::string id;             // column 0
    bool selected = true;       // column 1, "Selected"
    std::string xyz;            // column 2, "Coordinates"
    double bearing = 0.0;       // column 3's data, radians
    std::string bearingText;    // column 3's text
    std::string chainageOrDate; // column 4: the station's date, a point's chainage
    std::string code;           // column 5
};

struct ProfileStation : ProfileRow {
    std::vector<ProfileRow> points;
};

class frmSANDSProfileExport {
public:
    explicit frmSANDSProfileExport(frmGrids& grids);

    std::vector<ProfileStation> grd;
    std::string txtOutput;
    std::string txtCoordSystem = "National Grid";
    std::string txtDatum = "Newlyn";
    bool loaded = false;

    // Loads the table and creates the text; cell changes are handled from then on.
    void Form_Load();
    void btnReLoad_Click() { LoadProfiles(); }
    void btnCreate_Click() { CreateProfileText(); }
    // Writes the text to a file (an empty name asks for one); false when nothing was written.
    bool btnSave_Click(std::string file);

    void LoadProfiles();
    void CreateProfileText();
    double GetProfileBearing(ProfileStation& station);
    void SetPointChainages(ProfileStation& station);
    void AddStationAsFirstPoint(ProfileStation& station);
    void SortPointsByChainage(ProfileStation& station);
    static std::string FormatProfileDate(std::string text);
    static std::string GetLeadingDigits(const std::string& text);
    void AddOutputLine(const std::string& text);

    // Cell changes: a tick of a station (point -1) or of one of its points; a
    // bearing typed on a station row (decimal degrees, or DMS text with a '"').
    void SetSelected(int station, int point, bool selected);
    void SetStationBearing(int station, const std::string& text);
    // Italics: a row not ticked, or a point of a station not ticked.
    bool IsItalic(int station, int point) const;

private:
    void loadStations();
    void loadPoints();
    ProfileStation* findStation(const std::string& id);

    frmGrids& grids_;
};

} // namespace vn::exchange
