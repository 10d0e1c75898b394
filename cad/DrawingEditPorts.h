#pragma once
// What the main window's edits of the drawing (SelectionEdits.h,
// LayerStyleEdits.h, DrawingPictures.h) are given: the control's role ports,
// the questions they put to the person at the screen, and the few steps that
// belong to the survey data or to the main window. Every step is optional: an
// unset question is a cancelled one, an unset step does nothing.
#include "core/CommandTable.h"

#include <functional>
#include <string>

class CadEntitiesPort;
class CadInputPort;
class CadSelectionPort;
class CadViewsPort;

namespace cadengine {
class Document;
}

namespace cad {

// The questions and the feedback line.
struct DrawingEditPrompts {
    // The command line's question; false when unanswered.
    std::function<bool(const std::string& prompt, std::string& value)> askLine;
    // The input box with its proposed text; "" when cancelled.
    std::function<std::string(const std::string& prompt, const std::string& proposed)> inputBox;
    std::function<void(const std::string& line)> feedback;

    bool Ask(const std::string& prompt, std::string& value) const {
        return askLine && askLine(prompt, value);
    }
    void Tell(const std::string& line) const {
        if (feedback) feedback(line);
    }
};

// The steps that belong to the survey data (the grids) and to the main window.
struct DrawingEditHost {
    // The click mode selects drawing entities (not survey points).
    std::function<bool()> cadMode;
    // The click mode set to select drawing entities.
    std::function<void()> enterCadMode;
    // Survey mode: the survey points outside the corners "llx,lly,0,urx,ury,0"
    // selected; how many.
    std::function<int(const std::string& corners)> selectSurveyOutside;
    // The right-click "Erase" of the selection (drawing or survey, by the click mode).
    std::function<void()> eraseSelection;
    // "qkeep": the shots not selected removed and the project rebuilt.
    std::function<void()> keepSelectedShots;
    // "ptalign": the selected points turned to the strings the picked string names.
    std::function<void(const std::string& handle)> alignPointsToString;
    // "cadvn5": a project archive chosen to open; "" when none.
    std::function<std::string()> chooseProject;
    // The clipboard's text, and a text put on it.
    std::function<std::string()> clipboardText;
    std::function<void(const std::string& text)> setClipboardText;
    // The drawing written as a picture; false with the reason when not written.
    std::function<bool(const std::string& path, std::string& error)> savePicture;
    // A picture's size in pixels; false when it cannot be read.
    std::function<bool(const std::string& path, int& width, int& height)> imageSize;
    // The drawing's window made square.
    std::function<void()> squareScreen;
};

// The current drawing style the toolbar boxes show. Each box takes "" (or
// "-1") for its current value; any other value becomes current.
struct CurrentStyleBoxes {
    std::function<std::string(const std::string& name)> layer;
    std::function<std::string(const std::string& name)> lineStyle;
    std::function<int(int index)> colour; // -1: the current colour
};

// The control's role ports the edits use, with the drawing itself.
struct DrawingEditPorts {
    cadengine::Document& drawing;
    CadEntitiesPort& entities;
    CadSelectionPort& selection;
    CadViewsPort& views;
    CadInputPort& input;
    // The control's block of the selection "Click" (CADcontrol::CREATEsymboldef).
    std::function<bool(const std::string& name, bool deleteOriginals, bool withOrigin)> makeBlock;
    DrawingEditPrompts prompts;
    DrawingEditHost host;
    CurrentStyleBoxes boxes;
};

// Registers a keyword (with the undo class of its row in the command table).
inline void RegisterEdit(vn::CommandKeywordTable& table, std::string_view keyword, vn::CommandHandler run) {
    table.Register(keyword, std::move(run));
}

} // namespace cad
