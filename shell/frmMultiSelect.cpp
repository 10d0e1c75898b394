/*
 * Turns a keyword or comma list into a list of unticked items, and the ticked ones back into a
 * comma list; CheckNamed must come after LoadList, which drops earlier ticks.
 */
#include "frmMultiSelect.h"
#include "core/QivText.h"

#include "core/VnError.h"

#include <sstream>

namespace {} // namespace

void frmMultiSelect::LoadList(const std::string& listNameOrCommaList) {
    vn::Guarded("frmMultiSelect.LoadList", 234, [&] {
        lst.clear();
        strListResults.clear();
        std::vector<std::string> names;
        if (listNameOrCommaList == "LAYERS")
            names = layerNames ? layerNames() : std::vector<std::string>{};
        else if (listNameOrCommaList == "ENTTYPES")
            names = Qivutils::NonEmptyFields(kEntityTypes);
        else
            names = Qivutils::NonEmptyFields(listNameOrCommaList);
        for (const std::string& name : names) lst.push_back({name, false});
    });
}

void frmMultiSelect::btnOK_Click() {
    strListResults.clear();
    for (const Item& item : lst) {
        if (!item.checked) continue;
        if (!strListResults.empty()) strListResults += ",";
        strListResults += item.text;
    }
}

void frmMultiSelect::CheckNamed(const std::string& commaList) {
    // The added commas let only whole names match: "LINE" is not found in ",POLYLINE,TEXT,". Case
    // and spaces count.
    const std::string padded = "," + commaList + ",";
    for (Item& item : lst) item.checked = padded.find("," + item.text + ",") != std::string::npos;
}
