#pragma once
// The check-box list "Select" from which a caller gets a comma list of the
// checked items: the drawing's layers ("LAYERS"), the entity types
// ("ENTTYPES"), or the non-empty fields of any comma list. "OK" joins the
// checked items in list order, "&Cancel" gives "", "&Add" gives "+".
// frmMultiSelectView (ui/) shows it modally; headless the answer queue answers.
#include <functional>
#include <string>
#include <vector>

class frmMultiSelect {
public:
    static constexpr const char* kCaption = "Select";
    static constexpr const char* kEntityTypes = "POLYLINE,LINE,TEXT,INSERT,POINT,ARC,DIMENSION";

    struct Item {
        std::string text;
        bool checked = false;
    };

    // The drawing's layer names, for "LAYERS".
    std::function<std::vector<std::string>()> layerNames;

    std::vector<Item> lst;
    std::string strListResults;
    bool addShown = false; // "&Add" shows only when the caller asks

    void LoadList(const std::string& listNameOrCommaList);
    void btnOK_Click();
    void btnCancel_Click() { strListResults.clear(); }
    void btnAdd_Click() { strListResults = "+"; }
    // Ticks the items named in a comma list (the headless answer).
    void CheckNamed(const std::string& commaList);
};
