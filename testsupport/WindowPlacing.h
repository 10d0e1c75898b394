#pragma once
// Where a window owned by the main window lies once shown
// (platform/ui/OwnedWindowPlacing.h), axis by axis: centred on the main window,
// pushed back onto the screen's room where it would stand out of it, and from
// the room's left or top edge on when it is larger than the room.
#include <QRect>

#include <cstdlib>
#include <string>

namespace vn::test {

// "" when the window's frame lies so over the owner's; otherwise where it lies
// and where it should.
inline std::string WrongPlacement(const QRect& frame, const QRect& owner, const QRect& room) {
    const auto axis = [](const char* edge, int from, int size, int roomFrom, int roomSize,
                         int ownerCentre) -> std::string {
        int expected = ownerCentre - size / 2;
        if (expected + size > roomFrom + roomSize) expected = roomFrom + roomSize - size;
        if (expected < roomFrom) expected = roomFrom;
        if (std::abs(from - expected) <= 2) return {};
        return std::string(edge) + " " + std::to_string(from) + " where " + std::to_string(expected) +
               " was due; ";
    };
    return axis("left", frame.left(), frame.width(), room.left(), room.width(), owner.center().x()) +
           axis("top", frame.top(), frame.height(), room.top(), room.height(), owner.center().y());
}

} // namespace vn::test
