// The visualisation table editor: item changes applied to the drawing through
// the library updates, and the preview on temporary shots.
#include "VisualisationEditor.h"

#include "LibraryEditor.h"
#include "LibraryStyles.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/QivText.h"
#include "core/SharedUtils.h"
#include "core/VbNumber.h"
#include "core/VnError.h"
#include "core/hosts/CadEntitiesPort.h"
#include "frmGrids.h"
#include "frmLib.h"
#include "platform/cadengine/Colours.h"
#include "platform/cadengine/Document.h"
#include "platform/cadengine/DocumentCopy.h"
#include "survey/hosts/DrawingGeneration.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace styles = LibraryStyles;

namespace {

constexpr const char* kSpecify = "Specify";
constexpr const char* kNinePositions = "#A;Top Left|#B;Top Centre|#C;Top Right|"
                                       "#D;Mid Left|#E;Mid Centre|#F;Mid Right|"
                                       "#G;Bottom Left|#H;Bottom Centre|#I;Bottom Right";

void LibraryChanged() {
    vn::Core().bLibraryChanged = true;
}

// The code of a list's chosen text; the text itself when no entry shows it.
std::string CodeOf(const std::string& list, const std::string& chosen) {
    std::string code = VN5::GetGridComboValue(list, chosen);
    return code.empty() ? chosen : code;
}

bool IsNumber(std::string_view text) {
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace

// ---- columns and lists ----

VisColumns VisualisationEditor::ColumnsFor(const std::string& kind, const std::vector<std::string>& hatches) {
    if (kind == styles::kSymbolItem) return {"Size mm", "Orien", "", kSymbolOrientations, kTypeCheckBox};
    if (kind == styles::kLineItem) {
        std::string list;
        for (const std::string& hatch : hatches) list += (list.empty() ? "" : "|") + hatch;
        return {"Offset m", "Hatch", "Simple Width (mm)", list, kTypePlain};
    }
    if (kind == styles::kTextItem) return {"Position", "Orien", "Text", kTextOrientations, kTypeWholeNumber};
    return {"", "", "", "", -1};
}

const std::vector<VisualisationEditor::Token>& VisualisationEditor::TokenList(int list) {
    static const std::vector<Token> size = {
        {"Girth", "$Gir$"}, {"Spread", "$Spr$"}, {"Size", "$Size$"}, {"Width", "$Wid$"}};
    static const std::vector<Token> width = {
        {"Thick", "$Thick$"}, {"Left Width", "$Widl$"}, {"Right Width", "$Widr$"}};
    static const std::vector<Token> text = {{"PtId", "$P$"},         {"Level", "$Z,3$"},
                                            {"Feature", "$C$"},      {"Girth", "Gir:$Gir$"},
                                            {"Spread", "Spr:$Spr$"}, {"User", "$User$"}};
    static const std::vector<Token> none;
    return list == 1 ? size : list == 2 ? width : list == 3 ? text : none;
}

bool VisualisationEditor::IsSizeFormula(const std::string& text) {
    if (text.empty()) return true;
    if (text.size() >= 3 && text.front() == '$' && text.back() == '$') {
        const std::string name = text.substr(1, text.size() - 2);
        for (unsigned char c : name)
            if (!std::isalpha(c)) return false;
        return true;
    }
    if (text.back() == ':') {
        for (std::size_t i = 0; i + 1 < text.size(); ++i)
            if (!std::isalpha(static_cast<unsigned char>(text[i]))) return false;
        return text.size() > 1;
    }
    std::string_view number = text;
    if (number.back() == 'm') number.remove_suffix(1);
    return IsNumber(number);
}

std::string VisualisationEditor::featureName() const {
    return editor_.Library().feature.txtFeatName;
}

std::string VisualisationEditor::Kind(int row) const {
    const vn::grid::Grid& vis = editor_.Library().gridVis;
    return row >= 1 && row < vis.Rows() ? vis.TextMatrix(row, 0) : std::string();
}

std::string VisualisationEditor::LineReference(int row) const {
    return featureName() + ",LINE" + std::to_string(row);
}

std::string VisualisationEditor::PositionList() const {
    std::string list = kNinePositions;
    for (const std::string& offset : editor_.Library().textOffsets) list += "|" + offset;
    return list + "|" + kSpecify;
}

void VisualisationEditor::gridVis_SelChange() {
    vn::GuardedEvent("gridVis_SelChange", [&] {
        vn::grid::Grid& vis = editor_.Library().gridVis;
        const std::string kind = Kind(vis.Selection().Row());
        if (kind != styles::kSymbolItem && kind != styles::kLineItem && kind != styles::kTextItem) {
            vis.Columns().SetComboList(4, "");
            return;
        }
        const VisColumns c = ColumnsFor(kind, hatchNames ? hatchNames() : std::vector<std::string>{});
        vis.SetTextMatrix(0, 3, c.col3);
        vis.SetTextMatrix(0, 4, c.col4);
        vis.SetTextMatrix(0, 5, c.col5);
        vis.Columns().SetComboList(4, c.list4);
        if (c.dataType7 >= 0) vis.Columns().SetDataType(7, c.dataType7);
    });
}

// ---- mouse ----

VisualisationEditor::RightClick VisualisationEditor::gridVis_RightClick(int row, int col, int& list) {
    const std::string kind = Kind(row);
    list = 0;
    if (row >= 1 && kind == styles::kSymbolItem && col == 3) list = 1;
    if (row >= 1 && kind == styles::kLineItem && (col == 3 || col == 5)) list = 2;
    if (row >= 1 && kind == styles::kTextItem && col == 5) list = 3;
    if (list == 0) return RightClick::Menu;
    if (kind == styles::kLineItem && col == 3) {
        bool earlierLine = false;
        for (int r = 1; r < row; ++r) earlierLine = earlierLine || Kind(r) == styles::kLineItem;
        if (!earlierLine) {
            VN5::ShowMessage("Cannot Apply Offset to First Line Element");
            return RightClick::Refused;
        }
    }
    return RightClick::TokenList;
}

void VisualisationEditor::gridVis_LeftClick(int row, int col) {
    vn::GuardedEvent("gridVis_MouseDown", [&] {
        vn::grid::Grid& vis = editor_.Library().gridVis;
        const std::string kind = Kind(row);
        if (row < 1 || kind.empty()) return;
        if (col == 1) return SelectNewColor(row);
        if (col == 2 && (kind == styles::kSymbolItem || kind == styles::kLineItem))
            return SelectNewStyle(row);
        if (col == 2 && kind == styles::kTextItem) {
            const vn::grid::Grid& styles = editor_.Library().grdTextStyles;
            std::string list;
            for (int r = 1; r < styles.Rows(); ++r)
                if (!styles.TextView(r, 0).empty())
                    list += (list.empty() ? "" : "|") + styles.TextMatrix(r, 0);
            vis.Columns().SetComboList(2, list);
            return;
        }
        if (col == 3 && kind == styles::kTextItem) return vis.Columns().SetComboList(3, PositionList());
        if (col == 2 || col == 3) vis.Columns().SetComboList(col, "");
    });
}

bool VisualisationEditor::ShowList(int list, int row, int col, int choice) {
    return vn::Guarded("ShowList", 737, [&] {
        const auto& tokens = TokenList(list);
        if (choice < 0 || choice >= static_cast<int>(tokens.size())) return false;
        editor_.Library().gridVis.SetTextMatrix(row, col, tokens[choice].token);
        ProcessEdit(row, col, tokens[choice].token);
        return true;
    });
}

// ---- typed and chosen changes ----

void VisualisationEditor::gridVis_ValidateEdit(int row, int col, const std::string& text, bool& cancel) {
    vn::GuardedEvent("gridVis_ValidateEdit", [&] {
        vn::grid::Grid& vis = editor_.Library().gridVis;
        if (row < 1 || row >= vis.Rows()) return;
        const std::string kind = Kind(row);
        if (row == 1 && col == 3 && kind == styles::kLineItem && !text.empty()) {
            VN5::ShowMessage("Cannot Apply Offset to First Element");
            vis.SetTextMatrix(row, col, "");
            cancel = true;
            return;
        }
        const bool sized = (kind == styles::kSymbolItem && col == 3) ||
                           (kind == styles::kLineItem && (col == 3 || col == 5));
        if (sized && !IsSizeFormula(text)) {
            VN5::ShowMessage(
                "The size " + text +
                " is not a number, a number with m, or one token such as $Gir$; the item keeps " +
                (vis.TextView(row, col).empty() ? "no size" : vis.TextMatrix(row, col)));
            cancel = true;
            return;
        }
        if (text == vis.TextView(row, col)) return;
        vis.SetTextMatrix(row, col, text);
        ProcessEdit(row, col, text);
    });
}

void VisualisationEditor::ProcessEdit(int row, int col, const std::string& value) {
    vn::Guarded("ProcessEdit", 740, [&] {
        const std::string kind = Kind(row);
        if (kind == styles::kTextItem && col == 5) return updateItem(row, "TXT", value, false);
        if (kind == styles::kSymbolItem && col == 3) return updateItem(row, "SIZE", value, false);
        if (kind == styles::kLineItem && (col == 3 || col == 5)) {
            editor_.Library().gridVis.SetTextMatrix(row, col, value);
            regenerate(row, kind);
        }
    });
}

void VisualisationEditor::updateItem(int row, const std::string& change, const std::string& value,
                                     bool stringLevel) {
    DrawingGeneration* drawing = editor_.Grids().Drawing();
    if (!drawing) return;
    if (stringLevel)
        drawing->LIBUPDATEFEAT(LineReference(row), change, value);
    else
        drawing->LIBUPDATE(LineReference(row), change, value);
}

// The item's entities are deleted and generated again from the table.
void VisualisationEditor::regenerate(int row, const std::string& kind) {
    updateItem(row, "DEL", "", false);
    if (DrawingGeneration* drawing = editor_.Grids().Drawing())
        drawing->AddNewLayerOfDependants(kind, featureName(), row);
}

void VisualisationEditor::gridVis_ChangeEdit(int row, int col, const std::string& chosen) {
    vn::GuardedEvent("gridVis_ChangeEdit", [&] {
        frmLib& lib = editor_.Library();
        vn::grid::Grid& vis = lib.gridVis;
        if (row < 1 || row >= vis.Rows()) return;
        const std::string kind = Kind(row);
        const std::string value = chosen.empty() ? vis.TextMatrix(row, col) : chosen;
        const bool gridOriented = vis.TextView(row, 4) == "0";
        if (kind == styles::kTextItem && col == 2) {
            vis.SetTextMatrix(row, col, value);
            updateItem(row, "TSTYLE", value, false);
            updateItem(row, "COL", vis.TextMatrix(row, 1), false);
            if (gridOriented)
                updateItem(row, "POS", vis.TextMatrix(row, 3), false);
            else
                regenerate(row, kind);
        } else if (kind == styles::kTextItem && col == 3) {
            std::string position = value;
            if (position == kSpecify) {
                std::string suggested = "2,0";
                position = ask ? ask("Specify Text Offset in mm or m", suggested) : std::string();
                if (position.empty()) return;
                if (position[0] != '@') position = "@" + position;
                auto& offsets = lib.textOffsets;
                if (std::find(offsets.begin(), offsets.end(), position) == offsets.end())
                    offsets.push_back(position);
            } else if (position[0] != '@') {
                position = CodeOf(kNinePositions, position);
            }
            vis.SetTextMatrix(row, col, position);
            if (gridOriented)
                updateItem(row, "POS", position, false);
            else
                regenerate(row, kind);
        } else if ((kind == styles::kTextItem || kind == styles::kSymbolItem) && col == 4) {
            vis.SetTextMatrix(
                row, col, CodeOf(kind == styles::kTextItem ? kTextOrientations : kSymbolOrientations, value));
            regenerate(row, kind);
        } else if (kind == styles::kLineItem && col == 4) {
            vis.SetTextMatrix(row, col, value);
            updateItem(row, "HATCH", value, true);
        } else {
            return;
        }
        LibraryChanged();
    });
}

// ---- colour and style ----

void VisualisationEditor::SelectNewColor(int row) {
    vn::Guarded("SelectNewColor", 734, [&] {
        vn::grid::Grid& vis = editor_.Library().gridVis;
        if (row < 1 || row >= vis.Rows() || !chooseColour) return;
        const int chosen = chooseColour(vb::ClampedInt(vb::Val(vis.TextView(row, 1))));
        if (chosen < 0) return;
        vis.SetTextMatrix(row, 1, std::to_string(chosen));
        vis.SetCell(vn::grid::CellSetting::BackColor, row, 1, row, 1, styles::CellColourOf(chosen));
        updateItem(row, "COL", std::to_string(chosen), Kind(row) != styles::kSymbolItem);
        LibraryChanged();
    });
}

void VisualisationEditor::SelectNewStyle(int row) {
    vn::Guarded("SelectNewStyle", 735, [&] {
        vn::grid::Grid& vis = editor_.Library().gridVis;
        const std::string kind = Kind(row);
        if ((kind != styles::kSymbolItem && kind != styles::kLineItem) || !chooseStyle) return;
        const std::string name = chooseStyle(kind, vis.TextMatrix(row, 2));
        if (name.empty()) return;
        vis.SetTextMatrix(row, 2, name);
        const bool symbol = kind == styles::kSymbolItem;
        updateItem(row, symbol ? "SYM" : "LSTYLE", name, !symbol);
        LibraryChanged();
    });
}

void VisualisationEditor::SetDefaultColorUpdate() {
    vn::Guarded("SetDefaultColorUpdate", 746, [&] {
        vn::grid::Grid& vis = editor_.Library().gridVis;
        const int last = vis.Rows() - 1;
        if (last >= 2) vis.SetTextMatrix(last, 1, vis.TextMatrix(last - 1, 1));
    });
}

void VisualisationEditor::ColoriseGrid() {
    vn::Guarded("ColoriseGrid", 733, [&] {
        vn::grid::Grid& vis = editor_.Library().gridVis;
        for (int row = 1; row < vis.Rows(); ++row)
            vis.SetCell(vn::grid::CellSetting::BackColor, row, 1, row, 1,
                        styles::CellColourOf(vb::ClampedInt(vb::Val(vis.TextView(row, 1)))));
    });
}

// ---- adding and removing items ----

void VisualisationEditor::addItem(const char* handler, const std::vector<std::string>& cells,
                                  bool marksChange) {
    vn::GuardedEvent(handler, [&] {
        vn::grid::Grid& vis = editor_.Library().gridVis;
        if (editor_.Library().ShownPane() != LibPane::Feature) return;
        const int row = vis.Rows();
        vis.AddItem("");
        for (int c = 0; c < static_cast<int>(cells.size()) && c < vis.Cols(); ++c)
            vis.SetTextMatrix(row, c, cells[c]);
        SetDefaultColorUpdate();
        ColoriseGrid();
        if (DrawingGeneration* drawing = editor_.Grids().Drawing())
            drawing->AddNewLayerOfDependants(cells[0], featureName(), row);
        if (!marksChange) return;
        LibraryChanged();
        vis.Selection().SetRow(row);
        gridVis_SelChange();
    });
}

void VisualisationEditor::mnuAddSym_Click() {
    const std::string symbol = editor_.Library().GetLibGlobal(GlobalUnmatchedSymbol);
    addItem("mnuAddSym_Click", {std::string(styles::kSymbolItem), "0", symbol, "", "0", ""}, true);
}

void VisualisationEditor::mnuAddLine_Click() {
    const std::string line = editor_.Library().GetLibGlobal(GlobalUnmatchedLine);
    addItem("mnuAddLine_Click", {std::string(styles::kLineItem), "0", line, "0", "", ""}, true);
}

void VisualisationEditor::mnuAddText_Click() {
    const vn::grid::Grid& textStyles = editor_.Library().grdTextStyles;
    const std::string style = textStyles.Rows() > 1 ? textStyles.TextMatrix(1, 0) : std::string();
    addItem("mnuAddText_Click", {std::string(styles::kTextItem), "0", style, "F", "0", "text"}, true);
}

void VisualisationEditor::mnuAddFill_Click() {
    addItem("mnuAddFill_Click", {std::string(styles::kHatchItem), "0", "Hollow", "", "", ""}, false);
}

void VisualisationEditor::mnuVisDel_Click() {
    vn::GuardedEvent("mnuVisDel_Click", [&] {
        vn::grid::Grid& vis = editor_.Library().gridVis;
        const int row = vis.Selection().Row();
        if (row < 1 || row >= vis.Rows()) return;
        const std::string reference = LineReference(row);
        vis.RemoveItem(row);
        if (DrawingGeneration* drawing = editor_.Grids().Drawing()) {
            drawing->LIBUPDATE(reference, "DEL", "");
            drawing->DependancyLineShuffle(featureName(), row, -1);
        }
        LibraryChanged();
    });
}
