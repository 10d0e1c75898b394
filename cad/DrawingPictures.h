#pragma once
// Pictures and drawings placed in the drawing, and the drawing's window:
// "copysp" writes the drawing as the picture CLIP.JPG in the work folder and
// puts its path on the clipboard; "pastesp" places a copy of the clipboard's
// CLIP.JPG as an image of its pixel size; "cadvn5" places another project's
// drawing as a block; "squarescreen" makes the drawing's window square.
#include "DrawingEditPorts.h"

#include "core/CommandKeywordTable.h"

#include <memory>
#include <string>

namespace cad {

class DrawingPictures {
public:
    explicit DrawingPictures(DrawingEditPorts ports) : ports_(std::move(ports)) {}

    void CopyCADToClip();
    void PasteCliptoCAD();
    void InsertProjectDrawing();
    void SquareScreen();

private:
    DrawingEditPorts ports_;
};

// Registers "copysp", "pastesp", "cadvn5" and "squarescreen".
void RegisterDrawingPictureCommands(vn::CommandKeywordTable& table,
                                    std::shared_ptr<DrawingPictures> pictures);

} // namespace cad
