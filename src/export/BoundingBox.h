#pragma once

// The bounding-box file beside a picture ("bitmaps/7bild1.bb" for
// "bitmaps/7bild1.png"), as EPS tools write it for LaTeX's DVI drivers: the
// picture's pixel size as its size in points.

#include <optional>
#include <string>
#include <string_view>

namespace vokabrix {

struct PixelSize {
    unsigned width = 0;
    unsigned height = 0;
};

// The size from a picture's header (common/PictureHeader.h); nothing for
// other or broken files.
std::optional<PixelSize> pictureSize(std::string_view bytes);

// The text of a bounding-box file for a picture of that size.
std::string boundingBoxText(PixelSize size);

// Writes the ".bb" file for the picture at the stored path P (relative to the
// card file folder) to folder D of P + "/" + base name + ".bb". Does nothing
// and returns false when the path leaves the folder or the picture cannot be read.
bool writeBoundingBox(const std::string& cardFolder, std::string_view storedPicturePath);

} // namespace vokabrix
