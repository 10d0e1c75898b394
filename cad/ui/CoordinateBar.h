#pragma once
// The foot of the drawing view: the cursor's coordinate read-out and its two
// buttons, "Z" (the active Z level that picked points and the read-out take)
// and the "EN" / "ChOff" switch (CoordinateDisplay.h). The buttons are
// children of the widget that holds the bar, which places them.
#include "cad/CoordinateDisplay.h"
#include "platform/cadengine/Geometry.h"

#include <QObject>

#include <functional>
#include <string>

class QPushButton;
class QWidget;

namespace cad {

class CoordinateBar final : public QObject {
public:
    // modelUsable: whether the project's surface model file can be read (a
    // "DTM" level needs it).
    CoordinateBar(QWidget& parent, bool (*modelUsable)());

    // Puts the buttons side by side with their bottom edge at bottom.
    void Place(int left, int bottom);

    // ---- the read-out ----
    // The cursor moved: the read-out is remembered for the switch and shown
    // through coordinatesShown; returns it.
    std::string CursorMoved(cadengine::Point3 p);
    // "x,y" (or "chainage,offset" while the switch shows "ChOff") with three
    // decimals, then the level part; the very first answer is 65 blanks,
    // which sizes the status field.
    std::string CoordinateReadOut(cadengine::Point3 p);
    // The same without the sizing answer (the "coorddisplay" keyword's).
    std::string ReadOutAt(cadengine::Point3 p) const;
    // The switch and its alignment ports.
    CoordinateDisplay& CoordDisplay() { return coordDisplay_; }
    const CoordinateDisplay& CoordDisplay() const { return coordDisplay_; }
    // btnCoordDisplay's click: the new caption; the read-out of the last
    // cursor position is shown again.
    std::string btnCoordDisplay_Click();

    // ---- the active Z ----
    // Sets the active Z text (a level, "DTM", "PROMPT" or "" for none); returns the previous one.
    std::string SetActiveZ(const std::string& z);
    bool HasActiveZ() const { return !activeZ_.empty(); }
    void ShowActiveZDialog(); // "Z": asks for a new active Z
    // The level a Z text gives at a plan position: a number, "PROMPT" asks,
    // "DTM" the model's level (the text is emptied when there is no model).
    // An "Enter Level" answer that is not wholly a number gives NaN, told
    // through levelRefused: the pick must not be taken.
    double getActiveZ(double x, double y, std::string& zText);
    // The active Z's level at a plan position (a picked point's height).
    double ActiveLevelAt(double x, double y) { return getActiveZ(x, y, activeZ_); }

    // The host's status line: the read-out at each mouse move.
    std::function<void(const std::string& text)> coordinatesShown;
    // Says why an "Enter Level" answer was refused (optional: unset, nothing is said).
    std::function<void(const std::string& text)> levelRefused;
    // The level of the surface model at a plan position (-9999.9 for none).
    std::function<double(double x, double y)> modelLevel;

private:
    QWidget& parent_;
    bool (*modelUsable_)();
    QPushButton* btnNewZ_ = nullptr;
    QPushButton* btnCoordDisplay_ = nullptr;
    CoordinateDisplay coordDisplay_;
    bool coordFieldSized_ = false;
    cadengine::Point3 lastCursor_;
    std::string activeZ_, lastLevelText_;
};

} // namespace cad
