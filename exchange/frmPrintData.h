#pragma once
// The printed data report's model: the survey data as a table ready to print,
// the feature points' coordinates (LoadXYZ) or the raw observations (LoadRAW),
// and the table sent to a tab-separated file, a comma-separated file, an HTML
// page or the clipboard. The window (ui/frmPrintDataView) shows and prints it.
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/grid/Grid.h"

class frmGrids;

namespace vn::exchange {

struct PrintDataServices {
    // Opens a written file with the desktop's program for it.
    std::function<void(const std::string& path)> openFile;
    // Puts a text on the clipboard.
    std::function<void(const std::string& text)> setClipboard;
};

// The send-to menu's entries.
enum SendTo : int { SendToExcel = 2, SendToCSV = 4, SendToHTML = 5, SendToClipboard = 7 };

class frmPrintData {
public:
    explicit frmPrintData(frmGrids& grids, PrintDataServices services = {});

    vn::grid::Grid gridPrint;

    // Orientation: portrait (false) or landscape (true); widths in twips.
    bool Landscape() const { return landscape_; }
    void SetLandscape(bool on) { landscape_ = on; }
    int GridWidth() const { return landscape_ ? 14000 : 9000; }
    int WindowWidth() const { return GridWidth() + 300; }
    std::string OrientationCaption() const { return landscape_ ? "Portrait" : "Landscape"; }

    void LoadXYZ();
    void LoadRAW();
    // "Title:'value' " for each raw column that is not one of the standard ones.
    std::string GetOtherColumns(int rawRow) const;
    // Acts as the send-to menu's entry of that number; false for any other.
    bool GenericGridSendTo(int option);
    // The visible columns as an HTML table between the report's header and footer.
    bool SaveGridAsHTML(const std::string& path) const;
    // The report's document name: "<project title> Data Report".
    std::string DocumentName() const;
    // The work folder's "gridPrint" file with an extension (".TAB", ".CSV", ".HTM").
    static std::string ExportPath(const std::string& extension);

private:
    void startTable(std::initializer_list<const char*> headers);
    void addRow(const std::vector<std::string>& cells);
    bool saveText(const std::string& path, int format) const;

    frmGrids& grids_;
    PrintDataServices services_;
    bool landscape_ = false;
};

} // namespace vn::exchange
