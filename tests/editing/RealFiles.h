#pragma once

// Files written by real programs when the tests start: gnuplot writes the
// enhanced metafiles, ImageMagick the PNG, JPEG and GIF pictures. They are
// made once per test process in a temporary folder.

#include <string>

namespace vokabrix::test {

struct RealFiles {
    std::string folder;
    std::string emfPlot;   // a plot with a title and axis labels (text records), 400 x 300
    std::string emfHalves; // left half red, right half blue, 400 x 300
    std::string png;       // 200 x 100: left half red, right half blue
    std::string jpeg;      // the same as JPEG
    std::string gif;       // the same as GIF
    std::string bmp;       // the same as BMP, as older card files hold pictures

    // Made on first use; a program that fails ends the test process with its output.
    static const RealFiles& get();
};

std::string readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::string& bytes);

} // namespace vokabrix::test
