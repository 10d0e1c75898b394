#pragma once
// The CAD control's input from a person at the screen: point picks, the
// interactive drawing commands and the events the control raises.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The engine's utility object: the interactive inputs. Each returns True when
// a point was picked (easting, northing, height in point); headless, the picks
// come from the pick queue and an empty queue gives False at once.
class CADUtility {
public:
    virtual ~CADUtility() = default;
    virtual bool GetPoint(const std::string& prompt, std::vector<double>& point) = 0;
    // With a rubber line from the base point.
    virtual bool GetPointFrom(const std::vector<double>& base, const std::string& prompt,
                              std::vector<double>& point) = 0;
    // With a rubber rectangle from the base corner.
    virtual bool GetCorner(const std::vector<double>& base, const std::string& prompt,
                           std::vector<double>& point) = 0;
    virtual bool GetDistance(const std::vector<double>& base, const std::string& prompt,
                             double& distance) = 0;
};

class CadInputPort {
public:
    virtual ~CadInputPort() = default;
    // Lets the user pick two points in the drawing, the prompt written to the
    // command feedback first; rubber mode 1 draws a line from the first point
    // while the second is picked. Each point comes back as easting, northing,
    // height. True only when both points were picked.
    virtual bool getLine(std::vector<double>& first, std::vector<double>& second, const std::string& prompt,
                         long rubberMode, bool only2D) = 0;
    virtual CADUtility* GetVDUtility() = 0;

    // Events, registered by the host (names as the control raises them).
    std::function<void(std::string& firstHandle)> selectionChnage;
    std::function<void()> Rclick;
    std::function<void()> DblClick;
    // Optional: raised when a triangle leaves or rejoins the surface model; the
    // main window has no handler (the control erases the contours itself).
    std::function<void(std::int16_t& function, std::int32_t& triangle)> TriangleChange;

    // ---- point picking: one pick waits at a time ----
    // Each returns False when the pick was refused (another waits), cancelled
    // or ended by a key; getLastExitReason tells why (0 taken or cancelled, 32
    // space, 8 backspace, 97 the letter a, 1001 title-block settings changed).
    // The defaults pick nothing, for a control that has no view.
    virtual bool getPoint(std::vector<double>&, const std::string&) { return false; }
    // Trail kind 1 shows the line p1-p2, 2 the arc through p1, p2 and the cursor.
    virtual bool get3rdPt(const std::vector<double>&, const std::vector<double>&, std::vector<double>&,
                          const std::string&, std::int16_t) {
        return false;
    }
    // The handle of the entity at the picked point ("" for none).
    virtual std::string gethandleFromPick(const std::string&, std::vector<double>&) { return ""; }
    // The plan bearing of a picked polyline segment or of two picked points.
    virtual bool getBearing(double&, const std::string&, bool) { return false; }
    // Typed coordinates ("x,y[,z]", "R10", "d2.5") for the waiting pick.
    virtual void commandline(const std::string&) {}
    // "CANCEL", "SCALE,<n>" or "RELOADTB" from outside the waiting pick.
    virtual void InteruptGetPoint(const std::string&) {}
    virtual std::int16_t getLastExitReason() { return 0; }
    // False while a pick waits (the shell asks before it shuts down).
    virtual bool OKtoQuit() { return true; }
    virtual void SetInitialReferencePoint(const std::string&) {}
    // Empty, a level, "DTM" or "PROMPT"; returns the previous active Z.
    virtual std::string SetActiveZ(const std::string&) { return ""; }
    virtual void ShowActiveZDialog() {}
    // Where picked points go: 0 nobody, 1 COGO, 2 transformation, 3 room
    // setting-out, 4 elevation; for 1 and 2 the last two picks as six numbers.
    virtual std::string setSwallowMethod(std::int16_t) { return ""; }
    // 0 off, 1 a trail line from the point "x,y".
    virtual void SetTrailMode(std::int16_t, const std::string&) {}
    virtual void snap(std::int32_t) {}
    virtual void ResetAllGrips() {}

    // ---- interactive drawing (each returns at the end of its dialogue) ----
    // The new polyline's handle, "" when fewer than two points were picked.
    virtual std::string USERpolyline(const std::string&, std::int16_t, const std::string&, bool, bool) {
        return "";
    }
    // 1 while a polyline is drawn: it is closed when it ends.
    virtual void USERpolylineForce(std::int16_t) {}
    // Set while the drawing commands "poly" and "polylinedraw" draw a polyline:
    // the right-click menu then offers to close it.
    bool PolylineInProgress = false;
    // Mode 1 three points, 2 two points and a radius.
    virtual std::int16_t USERarc(std::int16_t, const std::string&, std::int16_t, const std::string&) {
        return 0;
    }
    virtual void USERdimension(std::int16_t, const std::string&, std::int16_t, const std::string&) {}
    virtual std::string USERviewport() { return ""; }
    // Text, colour, layer, text style; an empty text is asked for.
    virtual std::int16_t USERtext(const std::string&, std::int16_t, const std::string&, const std::string&) {
        return 0;
    }
    virtual bool EditText(bool) { return false; }
    // Text with CR LF breaks; old: a handle to replace or "x,y,z" for a leader.
    virtual std::int16_t USERtextblock(const std::string&, std::string&, const std::string&) { return 0; }
    // Name or path ("$$DUPLICATE$$" modifies the selected insert), layer,
    // colour, explode, re-centre.
    virtual bool USERSymbol(std::string&, const std::string&, std::int16_t, bool, bool) { return false; }
    virtual std::string USERImage(const std::string&, std::int32_t, std::int32_t) { return ""; }
    virtual std::string USERResizeImage() { return ""; }
    virtual void USERxref(const std::string&) {}
    virtual void USERerase(bool) {}
    virtual void USERunerase() {}
    // 0 centre and typed radius, 1 centre and rim, 2 diameter, 3 three points;
    // on the layer and in the colour given ("" and -1: the drawing's current ones).
    virtual void DrawCadCircle(std::int16_t, const std::string&, std::int16_t) {}
};
