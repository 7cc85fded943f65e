#include "editing/metafile/SvgMetafileRenderer.h"

#include "common/AtomicFile.h"
#include "editing/metafile/EmfHeader.h"
#include "editing/metafile/SvgSanitize.h"

#include <cairo.h>
#include <emf2svg.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VOKABRIX_ASAN 1 // its shadow memory does not fit under an address-space limit
#endif
#endif

namespace vokabrix::metafile {
namespace {

MetafileRenderer* g_renderer = nullptr;
std::atomic<int> g_rasterisesStarted{0};
std::atomic<int> g_rasterisesGivenUp{0};

// Largest raster one call may produce (about 160 MB of RGBA).
constexpr std::int64_t kMaxRegionPixels = 40'000'000;

// Both libraries have failed on damaged files. The converter parses outside
// bytes in C and has crashed; on some text records it even shuts fontconfig
// down under the feet of the toolkit. The rasteriser has spent minutes on one
// converted drawing. Each therefore runs in a child process of its own with a
// time limit, and the program only reads what the child writes.
constexpr int kConvertSeconds = 20;
constexpr int kRasteriseSeconds = 5;
constexpr std::size_t kMaxSvgBytes = 256u << 20;
constexpr rlim_t kConverterMemory = rlim_t(2) << 30;

enum class ChildEnd { Finished, Failed, TooSlow };

// Runs work(writeEnd) in a child process and appends what it writes to out,
// at most maxBytes. Finished when the child wrote and exited with success
// within the time; a slower child is killed.
template <class Bytes, class Work>
ChildEnd runInChild(int seconds, std::optional<rlim_t> memory, std::size_t maxBytes, Bytes& out,
                    Work&& work) {
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return ChildEnd::Failed;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        return ChildEnd::Failed;
    }
    if (child == 0) {
        ::close(pipeEnds[0]);
        // A crash here ends the child and nothing else: handlers the program
        // installed for its own crashes must not run in this copy of it.
        for (const int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGILL, SIGFPE})
            ::signal(signal, SIG_DFL);
        ::alarm(unsigned(seconds));
#if !defined(__SANITIZE_ADDRESS__) && !defined(VOKABRIX_ASAN)
        if (memory) {
            const struct rlimit limit { *memory, *memory };
            ::setrlimit(RLIMIT_AS, &limit);
        }
#else
        (void)memory;
#endif
        ::_exit(work(pipeEnds[1]) ? 0 : 1);
    }
    ::close(pipeEnds[1]);

    ChildEnd end = ChildEnd::Finished;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    char buffer[65536];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{pipeEnds[0], POLLIN, 0};
        const int polled = left.count() > 0 ? ::poll(&ready, 1, int(left.count())) : 0;
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0) {
            end = ChildEnd::TooSlow;
            break;
        }
        const ssize_t n = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        if (out.size() + std::size_t(n) > maxBytes) {
            end = ChildEnd::Failed;
            break;
        }
        out.insert(out.end(), buffer, buffer + n);
    }
    ::close(pipeEnds[0]);
    if (end != ChildEnd::Finished)
        ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (end == ChildEnd::Finished && WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
        return ChildEnd::TooSlow; // its own alarm ended it before the deadline here
    if (end == ChildEnd::Finished && (!WIFEXITED(status) || WEXITSTATUS(status) != 0))
        return ChildEnd::Failed;
    return end;
}

class SvgDrawing : public PreparedDrawing {
public:
    SvgDrawing(RsvgHandle* handle, int width, int height, SvgMetafileRenderer::Isolation isolation)
        : handle_(handle), width_(width), height_(height), isolation_(isolation) {}
    ~SvgDrawing() override { g_object_unref(handle_); }

    std::optional<RgbaImage> render(double zoom, const Region& region) const override {
        if (!std::isfinite(zoom) || zoom <= 0 || region.width <= 0 || region.height <= 0 ||
            std::int64_t(region.width) * region.height > kMaxRegionPixels || tooSlow_)
            return std::nullopt;
        ++g_rasterisesStarted;
        if (isolation_ == SvgMetafileRenderer::Isolation::InProcess)
            return rasterise(zoom, region);

        RgbaImage image;
        image.width = region.width;
        image.height = region.height;
        const std::size_t expected = std::size_t(region.width) * std::size_t(region.height) * 4;
        image.rgba.reserve(expected);
        const ChildEnd end =
            runInChild(kRasteriseSeconds, std::nullopt, expected, image.rgba, [&](int out) {
                const std::optional<RgbaImage> drawn = rasterise(zoom, region);
                return drawn && writeAll(out, {reinterpret_cast<const char*>(drawn->rgba.data()),
                                               drawn->rgba.size()});
            });
        // A drawing this slow once is as slow at the next zoom: it is not
        // tried again, so that each repaint does not wait once more.
        if (end == ChildEnd::TooSlow) {
            tooSlow_ = true;
            ++g_rasterisesGivenUp;
        }
        if (end != ChildEnd::Finished || image.rgba.size() != expected)
            return std::nullopt;
        return image;
    }

private:
    std::optional<RgbaImage> rasterise(double zoom, const Region& region) const {
        cairo_surface_t* surface =
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, region.width, region.height);
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            return std::nullopt;
        }
        cairo_t* cr = cairo_create(surface);
        cairo_translate(cr, -region.x, -region.y);
        RsvgRectangle viewport{0, 0, width_ * zoom, height_ * zoom};
        GError* error = nullptr;
        const bool ok = rsvg_handle_render_document(handle_, cr, &viewport, &error);
        if (error)
            g_error_free(error);
        cairo_destroy(cr);
        std::optional<RgbaImage> image;
        if (ok)
            image = unpremultiply(surface);
        cairo_surface_destroy(surface);
        return image;
    }

    static RgbaImage unpremultiply(cairo_surface_t* surface) {
        cairo_surface_flush(surface);
        RgbaImage image;
        image.width = cairo_image_surface_get_width(surface);
        image.height = cairo_image_surface_get_height(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        image.rgba.resize(std::size_t(image.width) * image.height * 4);
        std::uint8_t* out = image.rgba.data();
        for (int y = 0; y < image.height; ++y) {
            const auto* row =
                reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
            for (int x = 0; x < image.width; ++x, out += 4) {
                const std::uint32_t p = row[x]; // premultiplied ARGB in native order
                const unsigned a = p >> 24;
                unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                if (a != 0 && a != 255) {
                    r = (r * 255 + a / 2) / a;
                    g = (g * 255 + a / 2) / a;
                    b = (b * 255 + a / 2) / a;
                }
                out[0] = std::uint8_t(r);
                out[1] = std::uint8_t(g);
                out[2] = std::uint8_t(b);
                out[3] = std::uint8_t(a);
            }
        }
        return image;
    }

    RsvgHandle* handle_;
    int width_;
    int height_;
    SvgMetafileRenderer::Isolation isolation_;
    mutable bool tooSlow_ = false; // the metafile's lock guards render calls
};

// The SVG text the converter wrote, freed with it.
struct ConvertedSvg {
    ConvertedSvg() = default;
    ConvertedSvg(const ConvertedSvg&) = delete;
    ConvertedSvg& operator=(const ConvertedSvg&) = delete;
    ~ConvertedSvg() { std::free(text); }

    char* text = nullptr;
    std::size_t length = 0;
};

// False when the converter refuses the bytes.
bool convert(std::string& contents, int width, int height, ConvertedSvg& svg) {
    char emptyNamespace[] = "";
    generatorOptions options{};
    options.nameSpace = emptyNamespace;
    options.verbose = false;
    options.emfplus = false; // dual files carry plain records too; those are drawn
    options.svgDelimiter = true;
    options.imgWidth = width;
    options.imgHeight = height;
    const int converted =
        emf2svg(contents.data(), contents.size(), &svg.text, &svg.length, &options);
    return converted && svg.text;
}

std::optional<std::string> convertSvg(std::string_view emf, int width, int height,
                                      SvgMetafileRenderer::Isolation isolation) {
    std::string contents(emf); // the converter wants a mutable buffer
    std::string svg;
    if (isolation == SvgMetafileRenderer::Isolation::InProcess) {
        ConvertedSvg converted;
        if (!convert(contents, width, height, converted) || converted.length > kMaxSvgBytes)
            return std::nullopt;
        svg.assign(converted.text, converted.length);
    } else if (runInChild(kConvertSeconds, kConverterMemory, kMaxSvgBytes, svg, [&](int out) {
                   ConvertedSvg converted;
                   return convert(contents, width, height, converted) &&
                          writeAll(out, {converted.text, converted.length});
               }) != ChildEnd::Finished) {
        return std::nullopt;
    }
    if (svg.empty())
        return std::nullopt;
    return svg;
}

} // namespace

std::unique_ptr<PreparedDrawing> SvgMetafileRenderer::prepare(std::string_view emf, int width,
                                                              int height) {
    if (width <= 0 || height <= 0)
        return nullptr;
    std::optional<std::string> svg = convertSvg(emf, width, height, isolation_);
    if (!svg)
        return nullptr;
    // No text larger than the drawing makes sense; larger sizes only overflow.
    const std::string checked = clampFontSizes(std::move(*svg), 2.0 * std::max(width, height));
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(checked.data()),
                                                   checked.size(), &error);
    if (error)
        g_error_free(error);
    if (!handle)
        return nullptr;
    return std::make_unique<SvgDrawing>(handle, width, height, isolation_);
}

RasteriserRuns rasteriserRuns() {
    return {g_rasterisesStarted.load(), g_rasterisesGivenUp.load()};
}

MetafileRenderer& metafileRenderer() {
    static SvgMetafileRenderer real;
    return g_renderer ? *g_renderer : real;
}

void setMetafileRenderer(MetafileRenderer* renderer) {
    g_renderer = renderer;
}

} // namespace vokabrix::metafile
