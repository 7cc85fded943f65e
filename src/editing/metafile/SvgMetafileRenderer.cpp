#include "editing/metafile/SvgMetafileRenderer.h"

#include "editing/metafile/EmfHeader.h"
#include "editing/metafile/SvgSanitize.h"

#include <cairo.h>
#include <emf2svg.h>
#include <librsvg/rsvg.h>

#include <algorithm>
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

// Largest raster one call may produce (about 160 MB of RGBA).
constexpr std::int64_t kMaxRegionPixels = 40'000'000;

class SvgDrawing : public PreparedDrawing {
public:
    SvgDrawing(RsvgHandle* handle, int width, int height)
        : handle_(handle), width_(width), height_(height) {}
    ~SvgDrawing() override { g_object_unref(handle_); }

    std::optional<RgbaImage> render(double zoom, const Region& region) const override {
        if (!std::isfinite(zoom) || zoom <= 0 || region.width <= 0 || region.height <= 0 ||
            std::int64_t(region.width) * region.height > kMaxRegionPixels)
            return std::nullopt;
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

private:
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
};

// The converter parses outside bytes in C and has crashed on damaged files;
// on some text records it even shuts fontconfig down under the feet of the
// toolkit. It therefore runs in a child process of its own, with limits on
// time and memory; the program only reads the SVG text it writes.
constexpr int kConvertSeconds = 20;
constexpr std::size_t kMaxSvgBytes = 256u << 20;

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

[[noreturn]] void convertAndExit(std::string contents, int writeEnd, int width, int height) {
    // A crash of the converter ends the child and nothing else: handlers the
    // program installed for its own crashes must not run in this copy of it.
    for (const int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGILL, SIGFPE})
        ::signal(signal, SIG_DFL);
    ::alarm(kConvertSeconds);
#if !defined(__SANITIZE_ADDRESS__) && !defined(VOKABRIX_ASAN)
    const rlim_t memory = rlim_t(2) << 30;
    const struct rlimit limit { memory, memory };
    ::setrlimit(RLIMIT_AS, &limit);
#endif
    ConvertedSvg svg;
    if (!convert(contents, width, height, svg))
        ::_exit(1);
    for (std::size_t done = 0; done < svg.length;) {
        const ssize_t n = ::write(writeEnd, svg.text + done, svg.length - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ::_exit(1);
        done += std::size_t(n);
    }
    ::_exit(0);
}

std::optional<std::string> convertInChild(std::string_view emf, int width, int height) {
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return std::nullopt;
    std::string contents(emf); // the converter wants a mutable buffer
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        return std::nullopt;
    }
    if (child == 0) {
        ::close(pipeEnds[0]);
        convertAndExit(std::move(contents), pipeEnds[1], width, height);
    }
    ::close(pipeEnds[1]);

    std::string svg;
    bool ok = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kConvertSeconds);
    char buffer[65536];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{pipeEnds[0], POLLIN, 0};
        const int polled = left.count() > 0 ? ::poll(&ready, 1, int(left.count())) : 0;
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0) {
            ok = false; // too slow
            break;
        }
        const ssize_t n = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        if (svg.size() + std::size_t(n) > kMaxSvgBytes) {
            ok = false;
            break;
        }
        svg.append(buffer, std::size_t(n));
    }
    ::close(pipeEnds[0]);
    if (!ok)
        ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!ok || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || svg.empty())
        return std::nullopt;
    return svg;
}

} // namespace

std::unique_ptr<PreparedDrawing> SvgMetafileRenderer::prepare(std::string_view emf, int width,
                                                              int height) {
    if (width <= 0 || height <= 0)
        return nullptr;
    std::optional<std::string> svg;
    if (isolation_ == Isolation::ChildProcess) {
        svg = convertInChild(emf, width, height);
    } else {
        std::string contents(emf); // the converter wants a mutable buffer
        ConvertedSvg converted;
        if (convert(contents, width, height, converted) && converted.length <= kMaxSvgBytes)
            svg.emplace(converted.text, converted.length);
    }
    if (!svg || svg->empty())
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
    return std::make_unique<SvgDrawing>(handle, width, height);
}

MetafileRenderer& metafileRenderer() {
    static SvgMetafileRenderer real;
    return g_renderer ? *g_renderer : real;
}

void setMetafileRenderer(MetafileRenderer* renderer) {
    g_renderer = renderer;
}

} // namespace vokabrix::metafile
