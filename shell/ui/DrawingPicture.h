#pragma once
// The drawing as a picture: the whole drawing (its extents with a small
// margin) rendered 3200 pixels across on white and saved as JPEG with its
// world file, for the "exportjpg" command and "saveas" to a ".JPG" path.
#include <string>

namespace cadengine {
class Document;
}

namespace vn::shell {

inline constexpr int kPictureWidth = 3200;

// False with the reason when the picture cannot be made or written.
bool SaveDrawingPicture(const cadengine::Document& drawing, const std::string& path, std::string& error);

} // namespace vn::shell
