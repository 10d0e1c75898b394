#pragma once
// The property pane's logic (frmProp): the properties of the selected
// entities as rows of name, display text and type, with the engine properties
// the pane never lists filtered out; the common properties of several
// entities; the document's own properties when nothing is selected; edits of
// a property on every selected entity; the insertion-point edit through a
// prompt; and the small frame of a shown paper-space viewport (scale 1:n,
// centre, activation). The scale n is view height / (paper height / 1000):
// the viewport's height on paper is in millimetres, its view in metres.
#include "platform/cadengine/Document.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace cad {

struct PropertyRow {
    std::string name;     // "Layer", "InsertionPoint", ...
    std::string value;    // display text; points as "(x,y,z)"; empty where several entities differ
    std::string typeName; // "vdPoint", "String", "Double", "Integer", "Boolean"
    bool readOnly = false;
};

// The engine properties the pane never lists (compared in lower case).
bool IsFilteredProperty(std::string_view name);

// Every property of an entity, the filtered ones included, in listing order.
std::vector<PropertyRow> EntityProperties(const cadengine::Entity& e);
// The properties of several entities: those all of them have, the value kept
// where they agree.
std::vector<PropertyRow> CommonProperties(const std::vector<const cadengine::Entity*>& entities);
std::vector<PropertyRow> DocumentProperties(const cadengine::Document& doc);

// Sets a property of an entity from its display text (points without the
// brackets). False for a read-only or unknown property or unreadable text.
bool SetEntityProperty(cadengine::Entity& e, std::string_view name, std::string_view text);
// Why a typed point ("x,y[,z]", brackets allowed) is no point: two or three
// fields, each wholly a number within the coordinates' reach; "" when it is.
std::string PointTextFault(std::string_view text);

class frmProp {
public:
    // Shows a selection (null: nothing more than hiding the viewport frame).
    // One entity becomes the shown entity; an empty set shows the document.
    void RefreshNewSelection(cadengine::Document* doc, const cadengine::SelectionSet* set);
    // Fills the viewport frame when the shown entity is a viewport.
    void ShowSimpleStuff();

    const std::vector<PropertyRow>& Rows() const { return rows_; } // filtered
    bool ShowingDocument() const { return showingDocument_; }
    cadengine::Entity* ShownEntity() const;

    // Edits a property on every shown entity, journalled; false when refused.
    bool EditProperty(const std::string& name, const std::string& text);
    // Why the last edit was refused ("" when it was taken or nothing was shown).
    const std::string& Refusal() const { return refusal_; }
    // The grid's edit request: an insertion point is asked for with the
    // prompt "New Insertion Point" (the current value without brackets as
    // the default); true when handled. Other properties are not handled.
    using AskPoint = std::function<std::string(const std::string& prompt, const std::string& title,
                                               const std::string& defaultText)>;
    bool EditRequest(const std::string& name, const AskPoint& ask);

    // The viewport frame.
    bool fraViewPortVisible = false;
    std::string txtViewScale, txtViewScaleTag, txtViewCentre;
    bool chkActivate = false;
    void txtViewScale_Change(const std::string& text);
    // Applies a changed scale; true when the view height changed (redraw).
    bool txtViewScale_LostFocus();
    // Pressed: the viewport becomes its layout's active one; released: the
    // layout's user variables are updated and it has no active viewport.
    void chkActivate_Click(bool pressed);
    std::function<void(const std::string& layout)> updateUserVars;

private:
    cadengine::Layout* LayoutOfShown() const;
    void RefreshRows(); // the listed properties of the shown entities (or the document)
    std::string RefusalOf(const std::string& name, const std::string& text) const;
    std::string refusal_;
    cadengine::Document* doc_ = nullptr;
    std::vector<cadengine::Handle> shown_;
    cadengine::Handle single_ = 0;
    bool showingDocument_ = false;
    std::vector<PropertyRow> rows_;
};

} // namespace cad
