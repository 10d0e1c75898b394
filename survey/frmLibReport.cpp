// The feature library's HTML report and its export to a field controller. Both
// walk the library in table order, making each row current so that the panes
// hold that row's settings, and describe the row from the panes.
#include <algorithm>
#include <set>
#include <stdexcept>

#include "DocumentViewer.h"
#include "LibraryChoices.h"
#include "LibraryStyles.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/ProgramLog.h"
#include "core/QivFiles.h"
#include "core/QivText.h"
#include "core/SharedUtils.h"
#include "core/VbNumber.h"
#include "frmLib.h"

namespace choices = LibraryChoices;
namespace styles = LibraryStyles;

namespace {

// Engines newer than these versions take attributes, then descriptions.
constexpr std::int64_t kAttributesAfter = 2000016999;
constexpr std::int64_t kDescriptionsAfter = 2000018999;

std::int64_t EngineVersion(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
    return std::int64_t{a} * 1000000000 + std::int64_t{b} * 1000000 + std::int64_t{c} * 1000 + d;
}

// Attributes that the generation methods ask for.
std::string MethodAttributes(int method) {
    // Each list starts with a comma so that more entries can be appended directly; sendLibrary
    // skips the empty pieces this leaves. A method without attributes, or no choice (-1), gives an
    // empty string.
    switch (method) {
    case choices::MethodParallel:
        return ",Numeric:Hor,Numeric:Ver,String:PCode";
    case choices::MethodGirthSpread:
        return ",Numeric:Gir,Numeric:Spr";
    case choices::MethodCircleRadius:
        return ",Numeric:CirRad";
    case choices::MethodRect2ptDim:
        return ",Numeric:Wid";
    case choices::MethodSymbol1ptDim:
        return ",Numeric:Size";
    case choices::MethodSymbol2ptDim:
        return ",Numeric:Wid";
    case choices::MethodSteps:
        return ",Numeric:Steps";
    case choices::MethodWidths:
        return ",Numeric:WidL,Numeric:WidR";
    default:
        return {};
    }
}

// The caller must pass the name in lower case. The set holds the numeric names that
// MethodAttributes hands out, so a "$" word with the same name gets the same type.
bool IsNumericAttribute(const std::string& lowerName) {
    static const std::set<std::string> numeric = {"hor", "ver",  "gir",   "spr",  "cirrad",
                                                  "wid", "size", "steps", "widl", "widr"};
    return numeric.count(lowerName) > 0;
}

void Progress(const std::string& text) {
    INIutils::WriteLog(std::string_view(text));
}

const char* const kReportHead[] = {
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">",
    "<html>",
    "<head>",
    "<meta http-equiv=\"content-type\"",
    "content=\"text/html; charset=ISO-8859-1\">",
    "<title>Varnel Field Code Report</title>",
    "</head>",
    "<body>",
    "<table style=\"text-align: left;  font-family: Arial;\"",
    "border=\"0\" cellpadding=\"2\" cellspacing=\"2\">",
    "  <tr><th>Code</th><th>Attributes</th></tr>",
    "  <tbody>",
    "<tr>",
};
const char* const kReportTail[] = {"</tr>", "</tbody>", "</table>", "</body>", "</html>"};

} // namespace

namespace {

void AppendDesc(const std::string& label, const std::string& value, std::string& description) {
    vn::Guarded("AppendDesc", 686, [&] {
        // An empty value leaves out its label too, so a description shows only what is set. The
        // text is not escaped here; the report does that for the whole description.
        if (!value.empty()) description += label + ":'" + value + "'  ";
    });
}

} // namespace

// Describes whatever the field-code pane holds, so the code's row must have been made current
// first. Choices are turned from list indexes into their texts.
std::string frmLib::FieldCodeDesc() const {
    return vn::Guarded("FieldCodeDesc", 687, [&] {
        const LibFieldCodePane& p = fieldCode;
        std::string d;
        AppendDesc("Description", p.txtFieldDesc, d);
        AppendDesc("Curveing", choices::ChoiceText(choices::kCurving, p.cboFieldCurve), d);
        AppendDesc("Stringing", choices::ChoiceText(choices::kStartEnd, p.cboFieldStart), d);
        AppendDesc("Modelling", choices::ChoiceText(choices::kModelling, p.cboFieldDTM), d);
        AppendDesc("Method", choices::ChoiceText(choices::kMethods, p.cboFieldFeatGen), d);
        AppendDesc("Default1", p.txtD1, d);
        AppendDesc("Default2", p.txtD2, d);
        AppendDesc("Default3", p.txtD3, d);
        AppendDesc("Annotation", choices::ChoiceText(choices::kAnnotation, p.cboFieldAnno), d);
        AppendDesc("Calc Level", choices::ChoiceText(choices::kCalcLevels, p.cboCalcLevels), d);
        return d;
    });
}

std::string frmLib::FeatureDesc() const {
    std::string d;
    AppendDesc("Description", feature.txtFeatDesc, d);
    AppendDesc("Type", choices::ChoiceText(choices::kFeatureTypes, feature.cboFeatType), d);
    // The DTM part is added even when the rest is empty. BRK wins when both boxes are set, INC
    // needs chkDTM alone, and EXC stands for neither.
    return d + " DTM:'" + (feature.chkBRK ? "BRK' " : feature.chkDTM ? "INC' " : "EXC' ");
}

// Collects the words between pairs of "$" as type:name entries, each with a comma on both sides.
// With default type Text, "$Hor$ x $Dia,2$" gives ",Numeric:Hor,,Numeric:Dia,". The doubled comma
// is harmless because sendLibrary drops empty entries.
std::string MakeAttributeList(const std::string& text, const std::string& defaultType) {
    return vn::Guarded("MakeAttributeList", 685, [&] {
        std::string list;
        std::size_t open = text.find('$');
        while (open != std::string::npos) {
            std::size_t close = text.find('$', open + 1);
            // A "$" without a partner ends the scan, and the text after it is ignored.
            if (close == std::string::npos) break;
            std::string word = text.substr(open + 1, close - open - 1);
            std::string type = defaultType;
            // A comma inside the word makes it numeric whatever its name, and the part from the
            // comma on is dropped.
            if (std::size_t comma = word.find(','); comma != std::string::npos) {
                word.resize(comma);
                type = "Numeric";
            } else if (IsNumericAttribute(vb::LCase(word))) {
                type = "Numeric";
            } else if (vb::LCase(word) == "pcode") {
                // PCode stays text even where the caller's default is Numeric.
                type = "Text";
            }
            list += "," + type + ":" + word + ",";
            // The search resumes behind the closing mark, so that mark cannot open the next word.
            open = text.find('$', close + 1);
        }
        return list;
    });
}

// ---- Report -------------------------------------------------------------------

std::string frmLib::exportReportText() {
    std::string page;
    auto line = [&](const std::string& text) { page += text + "\r\n"; };
    for (const char* text : kReportHead) line(text);
    for (int section = 0; section < gridLib.Rows(); ++section) {
        // Row 0 is a section as well, so "Global Settings" and any codes below it are part of the
        // report.
        if (gridLib.Outline().Level(section) != 1) continue;
        // This must come before FeatureDesc, which reads the feature pane and not the table.
        MakeCurrent(section);
        line("<tr></tr><tr style=\"background-color: LightGrey;\"><td style=\"font-weight: bold; text-align: "
             "left;\" font-weight=\"\" bold=\"\" ><big>" +
             Qivutils::HtmlEscape(gridLib.TextView(section, LibName)) + "</big></td>");
        // Row 0 loads the globals pane, so the feature pane does not describe it and its
        // description is left empty.
        line("<td style=\"\">" + Qivutils::HtmlEscape(section == 0 ? std::string() : FeatureDesc()) +
             "</td></tr>");
        for (int code = section + 1; code < gridLib.Rows() && gridLib.Outline().Level(code) >= 2; ++code) {
            // Loads the field-code pane for this row; without it FieldCodeDesc would repeat the
            // settings of an earlier row.
            MakeCurrent(code);
            line("<tr><td style=\"font-weight: bold; text-align: left;\">" +
                 Qivutils::HtmlEscape(gridLib.TextView(code, LibName)) + "</td>");
            line("<td style=\"\">" + Qivutils::HtmlEscape(FieldCodeDesc()) + "</td></tr>");
        }
    }
    for (const char* text : kReportTail) line(text);
    return page;
}

void frmLib::btnExportReport_Click() {
    vn::GuardedEvent("btnExportReport_Click", [&] {
        std::string path = INIutils::ChangeExtension(vn::App().ProjectSettings.strMasterLib, "htm");
        std::string page = exportReportText();
        std::string fault;
        // The empty name is tested first, so nothing is written when no library is set. In that
        // case the fault text stays empty and the message ends after the path.
        if (vn::App().ProjectSettings.strMasterLib.empty() ||
            !Qivutils::ReplaceFileContents(Qivutils::NativePath(path), page, &fault)) {
            VN5::ShowMessage("The library report could not be written to " + path +
                                 (fault.empty() ? std::string() : ":\n" + fault),
                             vb::OKOnly, vn::kProgramTitle);
            return;
        }
        viewer_->OpenDocument(Qivutils::NativePath(path));
    });
}

// ---- Field-controller export ------------------------------------------------------

void frmLib::btnExportACU_Click() {
    vn::GuardedEvent("btnExportACU_Click", [&] {
        Progress("ACU Lib Send - Start");
        // An unset factory and a factory that returns null end in the same error. It is thrown
        // outside the inner try, so the event guard reports it and not the "Error Sending" box.
        std::unique_ptr<FieldControllerLibrary> engine = engineFactory_ ? engineFactory_() : nullptr;
        if (!engine) throw std::runtime_error("no field-controller transfer engine is installed");
        Progress("ACU Lib Send - ctl created");
        try {
            // When Open returns false the export ends here without a message. Exceptions from Open
            // or from sending are caught below and shown.
            if (!engine->Open(0, vn::App().strMyData)) return;
            sendLibrary(*engine);
        } catch (const std::exception& fault) {
            VN5::ShowMessage(std::string("Error Sending:") + fault.what(), vb::OKOnly, vn::kProgramTitle);
        }
    });
}

void frmLib::sendLibrary(FieldControllerLibrary& engine) {
    std::int32_t a = 0, b = 0, c = 0, d = 0;
    // If the engine cannot tell its version, 0 is used. It then counts as older than both limits
    // and receives the codes alone, without attributes or descriptions.
    std::int64_t version = engine.Version(a, b, c, d) ? EngineVersion(a, b, c, d) : 0;
    bool sendAttributes = version > kAttributesAfter;
    bool sendDescriptions = version > kDescriptionsAfter;
    Progress("ACU Lib Send - Zone Set");
    engine.SetLibraryName(Qivutils::GetFileTitle(vn::App().ProjectSettings.strMasterLib));
    Progress("ACU Lib Send - Started");
    for (int section = 0; section < gridLib.Rows(); ++section) {
        if (gridLib.Outline().Level(section) != 1) continue;
        MakeCurrent(section);
        Progress("ACU Lib Send - Nodes Set");
        std::string sectionName = gridLib.TextMatrix(section, LibName);
        std::string featureDescription = gridLib.TextMatrix(section, LibDescription);
        // Column 5 holds the visualisation table only for features; in row 0 the same column is
        // the unmatched-line setting, so an empty table is used there. The split copy serves all
        // codes of the section.
        styles::Table vis = styles::SplitTable(section == 0 ? std::string() : gridLib.TextMatrix(section, 5));
        for (int code = section + 1; code < gridLib.Rows() && gridLib.Outline().Level(code) >= 2; ++code) {
            // Fills the fieldCode pane, from which the description and the generation method are
            // read below.
            MakeCurrent(code);
            std::string codeText = gridLib.TextMatrix(code, LibName);
            Progress("ACU Lib Send - Sending" + codeText);
            // The code must be added before its description and attributes, because those calls do
            // not name the code they belong to.
            engine.AddFieldCode(codeText);
            if (sendDescriptions) {
                // The code's own description comes first, then the feature's, then the section
                // name.
                std::string description = !fieldCode.txtFieldDesc.empty() ? fieldCode.txtFieldDesc
                                          : !featureDescription.empty()   ? featureDescription
                                                                          : sectionName;
                if (!description.empty()) engine.SetFieldCodeDescription(description);
            }
            if (!sendAttributes) continue;
            // The method's attributes go in ahead of those from the items. When a name occurs
            // twice the first entry is kept, so the method's type wins.
            std::string entries = MethodAttributes(fieldCode.cboFieldFeatGen);
            for (const auto& item : vis) {
                const std::string& kind = styles::CellOf(item, 0);
                if (kind == styles::kSymbolItem || kind == styles::kLineItem) {
                    // Symbol and line items carry their "$" words in column 3 and default to
                    // Numeric. Text items carry them in column 5 and default to Text.
                    if (styles::CellOf(item, 3).find('$') != std::string::npos)
                        entries += MakeAttributeList(styles::CellOf(item, 3), "Numeric");
                } else if (kind == styles::kTextItem &&
                           styles::CellOf(item, 5).find('$') != std::string::npos) {
                    entries += MakeAttributeList(styles::CellOf(item, 5), "Text");
                }
            }
            // These five names count as already added, so they are never sent as attributes. The
            // set is new for each code, because duplicates matter only within one code.
            std::set<std::string> added = {"E", "N", "Z", "P", "C"};
            for (std::size_t start = 0; start <= entries.size();) {
                // Without a further comma, find returns npos and min turns it into the length. The
                // next start is then length plus 1, which ends the loop, also for an empty list.
                std::size_t end = std::min(entries.find(',', start), entries.size());
                std::string entry = entries.substr(start, end - start);
                start = end + 1;
                if (entry.empty()) continue;
                std::size_t colon = entry.find(':');
                std::string type = colon == std::string::npos ? std::string() : entry.substr(0, colon);
                std::string name = colon == std::string::npos ? entry : entry.substr(colon + 1);
                // Names are compared in upper case, so "Wid" and "WID" count as one attribute, but
                // the name is sent as first written.
                if (!added.insert(vb::UCase(name)).second) continue;
                // Any type other than Numeric is sent as text, which covers both the "String" of
                // MethodAttributes and the "Text" of MakeAttributeList.
                if (type == "Numeric")
                    engine.AddNumericAttribute(name, "", -1000.0, 1000.0, 1.0, 3, 0);
                else
                    engine.AddTextAttribute(name, "", 16, 0);
            }
        }
        Progress("ACU Lib Send - Sent!");
    }
    Progress("ACU Lib Send - structur built");
    // The structure is built once, after the codes of every section have been added, and only then
    // uploaded.
    engine.BuildStructure();
    Progress("ACU Lib Send - Uploading");
    engine.Upload();
    Progress("ACU Lib Send - End OK");
}
