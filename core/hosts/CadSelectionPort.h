#pragma once
// The CAD control's selection (the set "Click") and what is done to it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The keywords doSelect takes.
inline constexpr std::string_view kSelectKeywords[] = {
    "CLR", "WINDOW", "JUSTWINDOW", "XWINDOW", "INVERSE", "ALL", "ALLBARTEXT", "LAYER", "ENTTYPES"};

// What doSelectionFunction reads from its argument, by function: how many
// leading comma fields are numbers (-1: the whole argument is one number). A
// function not listed is not known.
struct SelectionFunctionNumbers {
    std::int32_t function;
    int numbers;
};
inline constexpr SelectionFunctionNumbers kSelectionFunctions[] = {
    {1, 0}, {2, 0},  {3, 0},  {4, -1}, {5, 4},  {6, 4},   {7, 3},  {8, 6},
    {9, 3}, {10, 0}, {11, 0}, {12, 0}, {13, 4}, {15, -1}, {16, 0}, {17, 0}};

class CadSelectionPort {
public:
    virtual ~CadSelectionPort() = default;
    // ---- selection (the current selection is the set "Click") ----
    // Keyword "CLR", "WINDOW", "JUSTWINDOW", "XWINDOW" (window "x1,y1,z1,x2,y2,z2"),
    // "INVERSE", "ALL", "ALLBARTEXT", "LAYER" (",A,B,"), "ENTTYPES" (",INSERT,");
    // the number selected.
    virtual std::int32_t doSelect(const std::string& keyword, const std::string& param) = 0;
    // Adds what lies within 5 pixels of the point; filter: type names or "".
    virtual std::int32_t cadSelect(const std::vector<double>& p, const std::string& filter) = 0;
    // Triangles: -1 clears, 1 adds the faces tagged with the number, 2 inverts.
    virtual void AddToSelection(std::int16_t what, const std::string& id) = 0;
    virtual void AcadSelect() = 0;
    virtual bool SelectTwoStrings(const std::string& handle1, const std::string& handle2) = 0;
    // The survey grids select exactly the survey points of "Click" (none when
    // it holds none).
    virtual void MatchVDGridSelection() = 0;
    // Shows "Click" highlighted with its grips, as a selection made in the drawing is.
    virtual void ShowSelection() {}
    virtual std::string GetSelectionInfo(const std::string& keyword) = 0;
    // The handles of the entities of "Click" that the drawing holds, in the
    // order they were selected: what the user picked.
    virtual std::vector<std::string> SelectedHandles() = 0;
    // "Click" made of the entities of the handles that the drawing holds, shown
    // selected (an empty list clears it).
    virtual void SelectHandles(const std::vector<std::string>& handles) = 0;
    virtual bool GetSelectionInsertionPoint(std::vector<double>& point) = 0;

    // ---- selection functions ----
    // A numbered operation on every entity of "Click" (argument: comma list,
    // base point in fields 0 to 2): 1/2 triangle off/on, 3 explode, 4 material,
    // 5 scale, 6 rotate clockwise by DDD.MMSS, 7 move, 8 mirror, 9 copy,
    // 10 invisible, 11 empty the selection, 12 delete, 13 scale x, 15 colour,
    // 16 layer, 17 line style.
    virtual void doSelectionFunction(std::int32_t function, const std::string& arg) = 0;
    virtual void MoveSelection(double dx, double dy) = 0;
    virtual void Copy(bool cut) = 0;
    virtual void Paste(const std::string& layer, bool explode) = 0;
    virtual void ToBack(bool back) = 0;
};
