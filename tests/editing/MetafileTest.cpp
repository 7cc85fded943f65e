#include "RealFiles.h"

#include "editing/metafile/Metafile.h"
#include "editing/metafile/MetafileRenderer.h"
#include "editing/metafile/SvgMetafileRenderer.h"
#include "editing/metafile/SvgSanitize.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace vokabrix::metafile {
namespace {

using test::readBytes;
using test::RealFiles;

struct Rgb {
    int r, g, b;
};
Rgb pixel(const RgbaImage& image, int x, int y) {
    const std::uint8_t* p = &image.rgba[(std::size_t(y) * image.width + x) * 4];
    // Compose over white as the program shows it.
    auto on = [&](int c) { return (c * p[3] + 255 * (255 - p[3])) / 255; };
    return {on(p[0]), on(p[1]), on(p[2])};
}
bool isRed(Rgb c) {
    return c.r > 200 && c.g < 60 && c.b < 60;
}
bool isBlue(Rgb c) {
    return c.r < 60 && c.g < 60 && c.b > 200;
}

TEST(Metafile, RendersARealPlotWithItsTitleText) {
    const Metafile m = Metafile::fromFile(RealFiles::get().emfPlot);
    ASSERT_TRUE(m.isValid()) << describe(m.error());
    auto image = m.render();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, m.width());
    EXPECT_EQ(image->height, m.height());
    // The title "Hallo Welt" is the only thing drawn in the top band, centred.
    int dark = 0;
    for (int y = 5; y < 45; ++y)
        for (int x = m.width() / 4; x < m.width() * 3 / 4; ++x) {
            const Rgb c = pixel(*image, x, y);
            dark += c.r + c.g + c.b < 200;
        }
    EXPECT_GT(dark, 50);
}

TEST(Metafile, RendersAtAZoomAndByRegion) {
    const Metafile m = Metafile::fromFile(RealFiles::get().emfHalves);
    ASSERT_TRUE(m.isValid());
    auto half = m.render(0.5);
    ASSERT_TRUE(half);
    EXPECT_EQ(half->width, int(m.width() * 0.5));
    EXPECT_EQ(half->height, int(m.height() * 0.5));
    EXPECT_TRUE(isRed(pixel(*half, half->width / 4, half->height / 2)));
    EXPECT_TRUE(isBlue(pixel(*half, half->width * 3 / 4, half->height / 2)));

    // At zoom 2 the drawing is about 800 wide; x 500..599 lies in the blue half.
    auto right = m.render(2.0, Region{500, 100, 100, 50});
    ASSERT_TRUE(right);
    EXPECT_EQ(right->width, 100);
    EXPECT_EQ(right->height, 50);
    EXPECT_TRUE(isBlue(pixel(*right, 0, 0)));
    EXPECT_TRUE(isBlue(pixel(*right, 99, 49)));
    auto left = m.render(2.0, Region{100, 100, 100, 50});
    ASSERT_TRUE(left);
    EXPECT_TRUE(isRed(pixel(*left, 50, 25)));
}

class CountingRenderer : public MetafileRenderer {
public:
    CountingRenderer() { setMetafileRenderer(this); }
    ~CountingRenderer() override { setMetafileRenderer(nullptr); }
    std::unique_ptr<PreparedDrawing> prepare(std::string_view emf, int w, int h) override {
        ++prepared;
        return real.prepare(emf, w, h);
    }
    int prepared = 0;
    SvgMetafileRenderer real;
};

TEST(Metafile, ConvertsOnceForAllCopiesAndZooms) {
    CountingRenderer counting;
    const Metafile m = Metafile::fromFile(RealFiles::get().emfPlot);
    const Metafile copy = m;
    EXPECT_TRUE(m.render(1.0));
    EXPECT_TRUE(copy.render(0.5));
    EXPECT_TRUE(m.render(2.0, Region{0, 0, 10, 10}));
    EXPECT_EQ(counting.prepared, 1);
    EXPECT_TRUE(copy.sameAs(m));
}

TEST(Metafile, ConvertingInProcessDrawsWhatTheChildProcessDraws) {
    const Metafile m = Metafile::fromFile(RealFiles::get().emfHalves);
    ASSERT_TRUE(m.isValid());
    SvgMetafileRenderer child;
    SvgMetafileRenderer inProcess(SvgMetafileRenderer::Isolation::InProcess);
    const Region whole{0, 0, m.width() / 2, m.height() / 2};
    const auto viaChild = child.prepare(m.bytes(), m.width(), m.height());
    const auto here = inProcess.prepare(m.bytes(), m.width(), m.height());
    ASSERT_TRUE(viaChild && here);
    const auto expected = viaChild->render(0.5, whole);
    const auto drawn = here->render(0.5, whole);
    ASSERT_TRUE(expected && drawn);
    EXPECT_EQ(drawn->rgba, expected->rgba);
    EXPECT_TRUE(isBlue(pixel(*drawn, drawn->width * 3 / 4, drawn->height / 2)));
    EXPECT_FALSE(inProcess.prepare("not a metafile", 10, 10));
}

TEST(Metafile, RefusesWhatWouldNeedGigabytes) {
    const Metafile m = Metafile::fromFile(RealFiles::get().emfHalves);
    ASSERT_TRUE(m.isValid());
    for (double zoom : {40.0, 0.0, -1.0, std::nan(""), HUGE_VAL})
        EXPECT_FALSE(m.render(zoom)) << zoom;
    // A small part of a huge zoom is fine: about 16000 x 12000, right half blue.
    auto part = m.render(40.0, Region{12000, 6000, 64, 64});
    ASSERT_TRUE(part);
    EXPECT_TRUE(isBlue(pixel(*part, 32, 32)));
}

TEST(Metafile, WritesItsBytesBackUnchanged) {
    const std::string original = readBytes(RealFiles::get().emfPlot);
    const Metafile m = Metafile::fromBytes(original + "trailing bytes");
    const std::string path = RealFiles::get().folder + "/written.emf";
    ASSERT_TRUE(m.writeFile(path));
    EXPECT_EQ(readBytes(path), original);
}

TEST(Metafile, InvalidMetafilesDrawAndWriteNothing) {
    const std::string folder = RealFiles::get().folder;
    std::string bad = readBytes(RealFiles::get().emfPlot);
    bad[40] = 'X';
    const std::string huge = folder + "/huge.emf";
    test::writeBytes(huge, "");
    std::filesystem::resize_file(huge, kMaxFileBytes + 1);

    struct Case {
        const char* name;
        Metafile metafile;
        EmfError error;
    };
    const Case cases[] = {
        {"none", Metafile(), EmfError::TooShort},
        {"missing file", Metafile::fromFile(folder + "/missing.emf"), EmfError::TooShort},
        {"wrong signature", Metafile::fromBytes(bad), EmfError::NotEmf},
        {"file above the size limit", Metafile::fromFile(huge), EmfError::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.metafile.isValid());
        EXPECT_EQ(c.metafile.error(), c.error);
        EXPECT_EQ(c.metafile.width(), 0);
        EXPECT_FALSE(c.metafile.render());
        EXPECT_FALSE(c.metafile.writeFile(folder + "/out.emf"));
    }
    EXPECT_FALSE(std::filesystem::exists(folder + "/out.emf"));
}

TEST(Metafile, SurvivesInputsThatOnceCrashedTheProgram) {
    // A font size of millions of pixels made librsvg abort; a text record made
    // the converter shut fontconfig down, which aborted in its cache clean-up.
    // The first still draws (its text clamped), the second at least does not crash.
    struct Case {
        const char* file;
        bool draws;
    };
    for (const Case& c :
         {Case{"emf-font-size-overflow.emf", true}, Case{"emf-fontconfig-shutdown.emf", false}}) {
        SCOPED_TRACE(c.file);
        const Metafile m =
            Metafile::fromFile(std::string(VOKABRIX_EDITING_TEST_DATA) + "/" + c.file);
        ASSERT_TRUE(m.isValid());
        const bool drawn = m.render(64.0 / std::max(m.width(), m.height())).has_value();
        if (c.draws) {
            EXPECT_TRUE(drawn);
        }
    }
}

TEST(Metafile, ADrawingThatRasterisesForMinutesIsGivenUpWithinSeconds) {
    // The converter's drawing of this damaged file keeps the rasteriser busy
    // for minutes at most zooms (at some it finishes at once: which, varies
    // from run to run). The window that paints it must not wait that long, and
    // not wait again at the next zoom: once given up at its time limit, the
    // drawing is not rasterised again at any zoom. Counted, not timed, so that
    // a busy machine cannot change the outcome.
    const Metafile m =
        Metafile::fromFile(std::string(VOKABRIX_EDITING_TEST_DATA) + "/emf-slow-raster.emf");
    ASSERT_TRUE(m.isValid());
    const RasteriserRuns before = rasteriserRuns();
    for (double zoom : {0.5, 0.75, 0.3, 1.5}) {
        if (rasteriserRuns().givenUp > before.givenUp)
            break;
        (void)m.render(zoom);
    }
    const RasteriserRuns givenUp = rasteriserRuns();
    ASSERT_EQ(givenUp.givenUp, before.givenUp + 1) << "the time limit ended a rasterisation";
    for (double zoom : {1.0, 0.5, 0.25, 2.0})
        EXPECT_FALSE(m.render(zoom)) << zoom;
    EXPECT_EQ(rasteriserRuns().started, givenUp.started) << "no rasterisation was started again";
}

namespace {
int g_crashMarker = -1;
void markCrash(int) {
    const char mark = 'x';
    (void)!::write(g_crashMarker, &mark, 1);
}
} // namespace

TEST(Metafile, AConverterCrashRunsNoneOfTheProgramsCrashHandlers) {
    // The converter aborts on this file in its child process. A crash handler
    // of the program (a fuzzer's, a crash reporter's) must not run there.
    const std::string marker = std::filesystem::temp_directory_path() /
                               ("vokabrix-crash-marker-" + std::to_string(::getpid()));
    g_crashMarker = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(g_crashMarker, 0);
    struct sigaction mine {
    }, before{};
    mine.sa_handler = markCrash;
    ::sigaction(SIGABRT, &mine, &before);
    // Text drawn here first sets up the font caches that the converter's
    // shutdown then trips over in the child.
    for (const char* file : {"emf-font-size-overflow.emf", "emf-fontconfig-shutdown.emf"}) {
        const Metafile m = Metafile::fromFile(std::string(VOKABRIX_EDITING_TEST_DATA) + "/" + file);
        ASSERT_TRUE(m.isValid());
        (void)m.render(64.0 / std::max(m.width(), m.height()));
    }
    ::sigaction(SIGABRT, &before, nullptr);
    ::close(g_crashMarker);
    EXPECT_EQ(std::filesystem::file_size(marker), 0u);
    std::filesystem::remove(marker);
}

TEST(SvgSanitize, ClampsFontSizes) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {R"(<text font-size="12.5000" >)", R"(<text font-size="12.5000" >)"},
        {R"(<text font-size="56626374.7819" >)", R"(<text font-size="800.0000" >)"},
        {R"(<text font-size="-3.0000" >)", R"(<text font-size="0.0000" >)"},
        {R"(<text font-size="nan" >)", R"(<text font-size="0.0000" >)"},
        {R"(<text font-size="inf" >)", R"(<text font-size="0.0000" >)"},
        {R"(<a font-size="1e9"/><b font-size="7"/>)",
         R"(<a font-size="800.0000"/><b font-size="7"/>)"},
        {R"(<text font-size="5)", R"(<text font-size="5)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clampFontSizes(c.in, 800), c.out) << c.in;
}

} // namespace
} // namespace vokabrix::metafile
