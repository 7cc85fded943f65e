/*
 * Holds metafile bytes behind a shared pointer, checks them on creation, and converts them to a
 * drawing only when first rendered. fromFile leads into fromBytes, which records either a header
 * or an error; writeFile and render refuse to work without a header. Copies share one Data, so its
 * mutex serialises conversion and rasterising across them.
 */
#include "editing/metafile/Metafile.h"

#include "common/AtomicFile.h"
#include "common/MediaFile.h"
#include "editing/metafile/MetafileRenderer.h"

#include <cmath>
#include <cstdint>
#include <mutex>
#include <sys/stat.h>

namespace vokabrix::metafile {

struct Metafile::Data {
    std::string bytes;
    std::optional<EmfHeader> header;
    EmfError error = EmfError::TooShort;

    std::mutex mutex; // guards the conversion below
    bool prepared = false;
    std::unique_ptr<PreparedDrawing> drawing;

    // Needs the mutex held and a header present. prepared is set before the attempt, so a failed
    // conversion is remembered as a null drawing and not tried again.
    const PreparedDrawing* drawingOnce() {
        if (!prepared) {
            prepared = true;
            drawing = metafileRenderer().prepare(std::string_view(bytes).substr(0, header->bytes),
                                                 header->width, header->height);
        }
        return drawing.get();
    }
};

namespace {
const std::string kNoBytes;
}

Metafile Metafile::fromBytes(std::string bytes) {
    Metafile m;
    m.data_ = std::make_shared<Data>();
    m.data_->bytes = std::move(bytes);
    // Oversized bytes are kept but not parsed, so header stays empty.
    if (m.data_->bytes.size() > kMaxFileBytes)
        m.data_->error = EmfError::TooLarge;
    else
        m.data_->header = readEmfHeader(m.data_->bytes, &m.data_->error);
    return m;
}

Metafile Metafile::fromFile(const std::string& path, std::string* readError) {
    // The size is looked at before reading, so a regular file found too large is not loaded; the
    // TooShort that empty bytes produce is replaced by TooLarge.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        std::uint64_t(st.st_size) > kMaxFileBytes) {
        Metafile m = fromBytes({});
        m.data_->error = EmfError::TooLarge;
        return m;
    }
    std::string bytes;
    if (!readMediaFile(path, FileKind::Metafile, bytes, readError))
        return fromBytes({});
    return fromBytes(std::move(bytes));
}

bool Metafile::isValid() const {
    return data_ && data_->header.has_value();
}

EmfError Metafile::error() const {
    return data_ ? data_->error : EmfError::TooShort;
}

const std::string& Metafile::bytes() const {
    return data_ ? data_->bytes : kNoBytes;
}

int Metafile::width() const {
    return isValid() ? data_->header->width : 0;
}

int Metafile::height() const {
    return isValid() ? data_->header->height : 0;
}

bool Metafile::writeFile(const std::string& path) const {
    if (!isValid())
        return false;
    return writeFileAtomically(path,
                               std::string_view(data_->bytes).substr(0, data_->header->bytes));
}

std::optional<RgbaImage> Metafile::render(double zoom, const Region& region) const {
    if (!isValid() || !std::isfinite(zoom) || zoom <= 0)
        return std::nullopt;
    std::lock_guard lock(data_->mutex);
    const PreparedDrawing* drawing = data_->drawingOnce();
    if (!drawing)
        return std::nullopt;
    return drawing->render(zoom, region);
}

std::optional<RgbaImage> Metafile::render(double zoom) const {
    if (!isValid() || !std::isfinite(zoom) || zoom <= 0)
        return std::nullopt;
    // Rounded down: a width of 101 at zoom 0.5 gives 50 pixels. A side under one pixel draws
    // nothing, and the INT32_MAX test keeps the casts to int defined.
    const double w = std::floor(width() * zoom), h = std::floor(height() * zoom);
    if (w < 1 || h < 1 || w > double(INT32_MAX) || h > double(INT32_MAX))
        return std::nullopt;
    return render(zoom, Region{0, 0, int(w), int(h)});
}

} // namespace vokabrix::metafile
