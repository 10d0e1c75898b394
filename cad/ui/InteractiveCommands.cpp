#include "InteractiveCommands.h"

#include "cad/NothingDrawn.h"
#include "core/AppGlobals.h"
#include "core/Messages.h"
#include "core/QivFiles.h"
#include "core/QivGeometry.h"
#include "core/QivPoints.h"
#include "core/VbNumber.h"
#include "core/hosts/CADctrl.h"
#include "core/hosts/ShellServices.h"
#include "core/ui/InputBox.h"
#include "frmSymPageView.h"
#include "platform/cadengine/Document.h"
#include "platform/headless/AnswerQueue.h"

#include <QDir>
#include <QImageReader>
#include <QInputDialog>

#include <cmath>
#include <filesystem>
#include <optional>

namespace cad {

namespace {

using Vpt = std::vector<double>;

// The layer, colour, line style and text style the drawing commands draw with.
struct Current {
    std::string layer, textStyle;
    std::int16_t colour = 256;
    std::string lineStyle; // "": none (a plain line)
};

// The style boxes of the main window; none: the drawing's current style.
using Boxes = std::function<DrawingStyle()>;

// What is drawn takes the layer, colour, line style and text style the style
// boxes show (an opened drawing brings current settings of its own, which the
// window does not show); without boxes, or for a text style the drawing lacks,
// the drawing's own (and no line style).
Current CurrentOf(CADctrl& control, const Boxes& boxes) {
    cadengine::Document* doc = control.GetVD() ? control.GetVD()->Engine() : nullptr;
    if (!doc) return {};
    Current current{doc->settings.activeLayer, doc->settings.currentTextStyle,
                    std::int16_t(doc->settings.currentColour), std::string()};
    if (!boxes) return current;
    const DrawingStyle shown = boxes();
    if (!shown.layer.empty()) current.layer = shown.layer;
    current.colour = shown.colour;
    current.lineStyle = shown.lineStyle;
    if (!shown.textStyle.empty() && doc->Tables().TextStyles().Find(shown.textStyle))
        current.textStyle = shown.textStyle;
    return current;
}

void Feedback(const std::string& line) {
    if (vn::App().pShell) vn::App().pShell->AddFeedBack(line);
}

Qivutils::pt3d Pt(const Vpt& v) {
    return {v[0], v[1], v.size() > 2 ? v[2] : 0.0};
}

std::string SelectFile(const std::string& kind, const std::string& folderKey) {
    return vn::App().pShell ? vn::App().pShell->SelectFile(kind, true, folderKey) : "";
}

// A text of several lines: on screen a text box; headless the answers, one a
// line, up to an empty answer.
std::string AskLines(const std::string& title) {
    if (!vn::ui::IsHeadless()) {
        bool ok = false;
        const QString text =
            QInputDialog::getMultiLineText(nullptr, QString::fromStdString(title), "Text", "", &ok);
        return ok ? text.toStdString() : "";
    }
    std::string text;
    for (int i = 1;; ++i) {
        const std::string line = vn::ui::AnswerQueue::Instance().Take(title, "Line " + std::to_string(i), "");
        if (line.empty()) break;
        text += (text.empty() ? "" : "\r\n") + line;
    }
    return text;
}

// The symbol to place, chosen on the symbol page (headless: the answer queue).
// Steps take the user's "SQUARE" symbol without asking when there is one.
std::string ChooseSymbol(int kind) {
    if (kind == 4 && std::filesystem::exists(vn::App().UserSettings.strSymbolsFolder + "/SQUARE.VDF"))
        return "SQUARE";
    if (vn::ui::IsHeadless()) return vn::ui::AnswerQueue::Instance().Take("Symbols", "Symbol", "");
    return ChooseFromSymbolPage(nullptr, "+", "");
}

// Asks how many steps to draw across a placed flight: 0 for an empty reply,
// -1 for one that is not a whole number above 0 (told on the feedback line).
int AskSteps() {
    std::string reply;
    reply = VN5::myInputBox("Enter Number of Steps", reply, true);
    if (reply.empty()) return 0;
    const std::optional<double> steps = vb::ParseNumber(reply);
    if (!steps || *steps < 1 || *steps > 1000 || *steps != std::floor(*steps)) {
        Feedback("The number of steps is not a whole number from 1 to 1000: \"" + reply +
                 "\"; the flight is taken back");
        return -1;
    }
    return static_cast<int>(*steps);
}

// The step lines across a placed flight, on the current layer and colour; with
// steps -1 the number is asked. False when the reply was a slip.
bool AddStepLines(CADctrl& control, const Current& current, const Qivutils::pt3d& centre, double width,
                  double length, double bearing, int steps) {
    if (steps < 0) steps = AskSteps();
    if (steps < 0) return false;
    for (const auto& [from, to] : StepLines(centre, width, length, bearing, steps)) {
        bool closed = false;
        control.CREATEpoly({{from.x, from.y, from.z}, {to.x, to.y, to.z}}, current.layer, current.colour, "",
                           closed, "");
    }
    return true;
}

// ---- the symbol placements ----

void GetSymPoints(CADctrl& control, const Boxes& boxes, int kind) {
    std::string symbol = ChooseSymbol(kind);
    if (symbol.empty()) vn::RefuseNothingGiven("No symbol was chosen; nothing was drawn");
    const Current current = CurrentOf(control, boxes);
    for (;;) {
        if (kind == 1) {
            std::string name = symbol;
            if (!control.USERSymbol(name, current.layer, current.colour, false, false)) return;
            continue;
        }
        Vpt a{0, 0, 0}, b{0, 0, 0}, c{0, 0, 0};
        if (!control.getLine(a, b, kind == 2 ? "2Point Symbol" : "3Point Symbol", 1, false)) return;
        double distance = 0.0, bearing = 0.0, offset = 0.0;
        Qivutils::pt3d at;
        if (kind == 2) {
            at = VN5::ScaleBetween2Points(Pt(a), Pt(b), distance, bearing);
            offset = distance;
        } else {
            if (!control.get3rdPt(a, b, c, "Offset Point", 1)) return;
            at = VN5::ScaleBetween3Points(Pt(a), Pt(b), Pt(c), distance, offset, bearing);
        }
        const std::string placed = control.CREATEsymbol({at.x, at.y, at.z}, symbol, offset, bearing, distance,
                                                        current.layer, current.colour, false);
        if (kind == 4 && !placed.empty() &&
            !AddStepLines(control, current, at, offset, distance, bearing, -1)) {
            control.DeletebyHandle(placed);
            control.Redraw();
            return;
        }
        control.Redraw();
    }
}

// The picture goes into the project under its own name, or beside a picture
// of that name from elsewhere as "name (2).ext": an image placed earlier keeps
// its own file.
void GetImagePoints(CADctrl& control) {
    const std::string chosen = SelectFile("IMAGE", "IMAGES");
    if (chosen.empty()) vn::RefuseNothingGiven("No picture was chosen; nothing was drawn");
    int w = 0, h = 0;
    if (!GetImageSize(chosen, w, h)) vn::RefuseInput("Not a picture: " + chosen + "; nothing was drawn");
    std::string reason;
    const std::string copy = Qivutils::CopyIntoFolder(chosen, vn::App().strWorkFolder, &reason);
    if (copy.empty()) vn::RefuseInput("The picture was not copied into the project: " + reason);
    control.USERImage(copy, w, h);
}

// "textedit": the text picked is edited in full.
void TextEditMode(CADctrl& control) {
    Vpt p{0, 0, 0};
    if (!control.getPoint(p, "Select Text")) vn::RefuseNothingGiven("No text was picked; nothing changed");
    const bool onText = control.Selection().cadSelect(p, "VDTEXT") > 0 &&
                        control.Selection().GetSelectionInfo("TYPE") == "VDTEXT";
    const bool edited = onText && control.EditText(true);
    control.Selection().doSelect("CLR", "");
    if (!onText) vn::RefuseNothingGiven("There is no text where the pick was; nothing changed");
    if (!edited) vn::RefuseNothingGiven("The text was left as it was");
}

void RegisterShapes(vn::CommandKeywordTable& table, CADctrl& control, const Boxes& boxes) {
    table.Register({"poly", "polylinedraw"}, [&control, boxes](const std::string&) {
        const Current c = CurrentOf(control, boxes);
        control.PolylineInProgress = true;
        try {
            DrawsOrRefuses(control, "Fewer than two polyline points were picked",
                           [&] { control.USERpolyline(c.layer, c.colour, c.lineStyle, false, false); });
        } catch (...) {
            control.PolylineInProgress = false;
            throw;
        }
        control.PolylineInProgress = false;
    });
    table.Register("polygon", [&control, boxes](const std::string&) {
        const Current c = CurrentOf(control, boxes);
        DrawsOrRefuses(control, "The polygon's corners were not picked",
                       [&] { control.USERpolyline(c.layer, c.colour, c.lineStyle, true, false); });
    });
    const std::pair<const char*, std::int16_t> arcs[] = {{"arc", 1}, {"arcr", 2}};
    for (const auto& [keyword, mode] : arcs)
        table.Register(keyword, [&control, boxes, mode = mode](const std::string&) {
            const Current c = CurrentOf(control, boxes);
            DrawsOrRefuses(control, "The arc's points were not picked",
                           [&] { control.USERarc(mode, c.layer, c.colour, c.lineStyle); });
        });
    const std::pair<const char*, std::int16_t> circles[] = {
        {"cir", 1}, {"2cir", 1}, {"2cird", 2}, {"1cir", 0}, {"3cir", 3}};
    for (const auto& [keyword, mode] : circles)
        table.Register(keyword, [&control, boxes, mode = mode](const std::string&) {
            const Current c = CurrentOf(control, boxes);
            DrawsOrRefuses(control, "The circle's points were not picked",
                           [&] { control.DrawCadCircle(mode, c.layer, c.colour); });
        });
    table.Register("dim", [&control, boxes](const std::string& argument) {
        const Current c = CurrentOf(control, boxes);
        // No argument: the plain dimension (type 0); a typed type is read whole.
        const double type =
            vb::Trim(argument).empty() ? 0.0 : vn::TypedNumber("Dimension type", vb::Trim(argument));
        DrawsOrRefuses(control, "The dimension's points were not picked", [&] {
            control.USERdimension(std::int16_t(vb::ClampedInt(std::round(type))), c.layer, c.colour,
                                  c.lineStyle);
        });
    });
    table.Register("viewp", [&control](const std::string&) {
        DrawsOrRefuses(control, "The viewport's corners were not picked", [&] { control.USERviewport(); });
    });
}

void RegisterPlacements(vn::CommandKeywordTable& table, CADctrl& control, const Boxes& boxes) {
    table.Register("text", [&control, boxes](const std::string&) {
        const Current c = CurrentOf(control, boxes);
        DrawsOrRefuses(control, "No text was given or placed",
                       [&] { control.USERtext("", c.colour, c.layer, c.textStyle); });
    });
    table.Register("mtext", [&control, boxes](const std::string&) {
        const std::string text = AskLines("Text Block");
        if (text.empty()) vn::RefuseNothingGiven("No text was given; nothing was drawn");
        std::string old;
        DrawsOrRefuses(control, "The text block was not placed",
                       [&] { control.USERtextblock(text, old, CurrentOf(control, boxes).layer); });
    });
    table.Register("textedit", [&control](const std::string&) { TextEditMode(control); });
    const std::pair<const char*, int> symbols[] = {{"cadsym", 1}, {"cad2pt", 2}, {"cad3pt", 3}, {"steps", 4}};
    for (const auto& [keyword, kind] : symbols)
        table.Register(keyword, [&control, boxes, kind = kind](const std::string&) {
            DrawsOrRefuses(control, "No symbol was placed", [&] { GetSymPoints(control, boxes, kind); });
        });
    table.Register("pic", [&control](const std::string&) {
        DrawsOrRefuses(control, "The picture was not placed", [&] { GetImagePoints(control); });
    });
    table.Register("xref", [&control](const std::string&) {
        const std::string file = SelectFile("All Known Files |*.dwg;*.vdf", "");
        if (file.empty()) vn::RefuseNothingGiven("No drawing was chosen; nothing was drawn");
        DrawsOrRefuses(control, "The drawing was not placed", [&] { control.USERxref(file); });
    });
}

} // namespace

std::vector<std::pair<Qivutils::pt3d, Qivutils::pt3d>> StepLines(const Qivutils::pt3d& centre, double width,
                                                                 double length, double bearing, int steps) {
    // Along the bearing (clockwise from north) and across it to the right.
    const double alongX = std::sin(bearing), alongY = std::cos(bearing);
    const double acrossX = std::cos(bearing), acrossY = -std::sin(bearing);
    std::vector<std::pair<Qivutils::pt3d, Qivutils::pt3d>> lines;
    for (int k = 1; k < steps; ++k) {
        const double along = -length / 2 + k * length / steps;
        const double x = centre.x + along * alongX, y = centre.y + along * alongY;
        lines.push_back({{x - width / 2 * acrossX, y - width / 2 * acrossY, centre.z},
                         {x + width / 2 * acrossX, y + width / 2 * acrossY, centre.z}});
    }
    return lines;
}

bool GetImageSize(const std::string& path, int& width, int& height) {
    const QSize size = QImageReader(QString::fromStdString(path)).size();
    if (!size.isValid() || size.isEmpty()) return false;
    width = size.width(), height = size.height();
    return true;
}

void RegisterInteractiveCommands(vn::CommandKeywordTable& table, CADctrl& control,
                                 std::function<DrawingStyle()> boxes) {
    RegisterShapes(table, control, boxes);
    RegisterPlacements(table, control, boxes);
}

} // namespace cad
