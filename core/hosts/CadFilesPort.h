#pragma once
// The CAD control's drawing files.
#include <string>

class CadFilesPort {
public:
    virtual ~CadFilesPort() = default;
    // ---- drawing files ----
    virtual void newDWG() {}
    // Opens a drawing of any supported format; the drawing stays when it cannot be read.
    virtual void openDWG(const std::string& file) { (void)file; }
    // Saves by the extension: ".VDF" anywhere in the path native, ".JPG" a
    // picture with its world file, ".DXF" prepared for export, ".DGN" a
    // version 7 DGN; DWG is refused with a message naming the format; any
    // other extension saves nothing.
    virtual void SaveDWG(const std::string& file) { (void)file; }
    // Writes the named block (the file title of blockName) as the drawing file
    // with the base point; a missing or empty block or a failed write refuses
    // the command (vn::CommandRefused), saying why.
    virtual void WritePart(const std::string& blockName, double originX, double originY,
                           const std::string& file) {
        (void)blockName, (void)originX, (void)originY, (void)file;
    }
};
