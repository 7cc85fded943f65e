#include "export/ZipArchive.h"

#include "common/AtomicFile.h"
#include "common/Cp1252.h"
#include "export/DosCodePage.h"

#include <zip.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <new>
#include <set>

namespace vokabrix {
namespace fs = std::filesystem;

namespace {

zip_t* handle(void* archive) {
    return static_cast<zip_t*>(archive);
}

std::string gibibytes(std::uint64_t bytes) {
    return std::to_string((bytes + (std::uint64_t{1} << 30) - 1) >> 30);
}

// --- packing

struct PackEntry {
    fs::path path;
    std::string name;
    bool directory;
};

bool samePath(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    if (fs::equivalent(a, b, ec))
        return true;
    return fs::weakly_canonical(a, ec) == fs::weakly_canonical(b, ec);
}

// Every folder and file below folder, by name, without symbolic links and
// without the archive being written.
bool collect(const fs::path& folder, const fs::path& archive, std::vector<PackEntry>& out) {
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, fs::directory_options::none, ec), end;
    if (ec)
        return false;
    for (; it != end; it.increment(ec)) {
        if (ec)
            return false;
        const fs::file_status status = it->symlink_status(ec);
        if (ec)
            return false;
        if (fs::is_symlink(status))
            continue;
        const bool directory = fs::is_directory(status);
        if (!directory && !fs::is_regular_file(status))
            continue; // FIFOs, sockets, devices
        if (!directory && samePath(it->path(), archive))
            continue;
        std::string name = it->path().lexically_relative(folder).generic_string();
        if (directory)
            name += '/';
        out.push_back({it->path(), std::move(name), directory});
    }
    std::sort(out.begin(), out.end(),
              [](const PackEntry& a, const PackEntry& b) { return a.name < b.name; });
    return true;
}

struct ProgressState {
    const ZipProgress* progress;
    bool stopped = false;
};

void onPackProgress(zip_t*, double done, void* state) {
    auto* s = static_cast<ProgressState*>(state);
    if (*s->progress && !(*s->progress)(done))
        s->stopped = true;
}

int onPackCancel(zip_t*, void* state) {
    return static_cast<ProgressState*>(state)->stopped ? 1 : 0;
}

// --- unpacking

bool isSymlinkEntry(zip_t* za, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(za, index, 0, &system, &attributes) != 0)
        return false;
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// Makes the folders of relative below target one by one; refuses to go
// through anything that is not a real folder (a link could lead outside).
bool makeFolders(const fs::path& target, const std::string& relative, std::set<std::string>& made) {
    fs::path current = target;
    std::string sofar;
    std::size_t start = 0;
    while (start < relative.size()) {
        std::size_t slash = relative.find('/', start);
        if (slash == std::string::npos)
            slash = relative.size();
        const std::string part = relative.substr(start, slash - start);
        start = slash + 1;
        sofar += part + '/';
        current /= part;
        if (made.count(sofar))
            continue;
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(current, ec);
        if (status.type() == fs::file_type::not_found) {
            if (!fs::create_directory(current, ec))
                return false;
        } else if (ec || !fs::is_directory(status)) {
            return false;
        }
        made.insert(sofar);
    }
    return true;
}

ZipResult failure(std::string message) {
    ZipResult result;
    result.error = std::move(message);
    return result;
}

} // namespace

// ---------------------------------------------------------------- ZipReader

ZipReader::ZipReader(void* archive) : archive_(archive) {}

ZipReader::~ZipReader() {
    if (archive_)
        zip_discard(handle(archive_));
}

namespace {

std::vector<ZipEntry> listEntries(zip_t* za) {
    std::vector<ZipEntry> entries;
    const zip_int64_t count = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        ZipEntry entry;
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, index, ZIP_FL_ENC_RAW, &st) == 0 && (st.valid & ZIP_STAT_NAME) &&
            st.name)
            entry.rawName = st.name;
        entry.sizeKnown = (st.valid & ZIP_STAT_SIZE) != 0;
        entry.size = entry.sizeKnown ? st.size : 0;
        // Names without the UTF-8 mark that are not UTF-8 come from the old
        // platform's DOS code page.
        entry.name = isValidUtf8(entry.rawName) ? entry.rawName : dosToUtf8(entry.rawName);
        std::replace(entry.name.begin(), entry.name.end(), '\\', '/');
        entry.directory = !entry.name.empty() && entry.name.back() == '/';
        entry.symlink = isSymlinkEntry(za, index);
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace

std::unique_ptr<ZipReader> ZipReader::open(const std::string& path, std::string& error) {
    std::error_code ec;
    // FIFOs and devices are no archives; opening them could block or never end.
    if (!fs::is_regular_file(path, ec)) {
        error = "Die Zipdatei existiert nicht oder ist keine Datei.";
        return nullptr;
    }
    int code = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!za) {
        error = "Die Datei ist keine lesbare Zipdatei.";
        return nullptr;
    }
    std::unique_ptr<ZipReader> reader(new ZipReader(za));
    reader->entries_ = listEntries(za);
    return reader;
}

std::unique_ptr<ZipReader> ZipReader::fromBytes(std::string_view bytes, std::string& error) {
    std::unique_ptr<ZipReader> reader(new ZipReader(nullptr));
    reader->bytes_.assign(bytes);
    zip_error_t zipError;
    zip_error_init(&zipError);
    zip_source_t* source =
        zip_source_buffer_create(reader->bytes_.data(), reader->bytes_.size(), 0, &zipError);
    zip_t* za = source ? zip_open_from_source(source, ZIP_RDONLY, &zipError) : nullptr;
    zip_error_fini(&zipError);
    if (!za) {
        if (source)
            zip_source_free(source);
        error = "Die Datei ist keine lesbare Zipdatei.";
        return nullptr;
    }
    reader->archive_ = za;
    reader->entries_ = listEntries(za);
    return reader;
}

bool ZipReader::read(std::size_t index, std::string& out) const {
    if (index >= entries_.size() || !entries_[index].sizeKnown)
        return false;
    zip_file_t* file = zip_fopen_index(handle(archive_), index, 0);
    if (!file)
        return false;
    bool ok = true;
    try {
        out.resize(static_cast<std::size_t>(entries_[index].size));
    } catch (const std::bad_alloc&) {
        ok = false;
    } catch (const std::length_error&) {
        ok = false;
    }
    std::size_t used = 0;
    while (ok && used < out.size()) {
        const zip_int64_t n = zip_fread(file, out.data() + used, out.size() - used);
        if (n <= 0)
            ok = false;
        else
            used += static_cast<std::size_t>(n);
    }
    // The end must come exactly at the listed size (and the checksum is tested there).
    char extra;
    if (ok && zip_fread(file, &extra, 1) != 0)
        ok = false;
    zip_fclose(file);
    return ok;
}

namespace {

// The parts of an entry name, backslashes counting as separators; absolute
// says whether it starts at a root or a drive.
std::vector<std::string> nameParts(std::string_view name, bool& absolute) {
    std::string path(name);
    std::replace(path.begin(), path.end(), '\\', '/');
    absolute = (!path.empty() && path.front() == '/') || (path.size() >= 2 && path[1] == ':');
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos)
            slash = path.size();
        std::string part = path.substr(start, slash - start);
        start = slash + 1;
        if (!part.empty() && part != ".")
            parts.push_back(std::move(part));
    }
    return parts;
}

} // namespace

bool entryLeavesFolder(std::string_view name) {
    bool absolute = false;
    const auto parts = nameParts(name, absolute);
    return absolute || std::find(parts.begin(), parts.end(), "..") != parts.end();
}

std::string containedEntryPath(std::string_view name) {
    bool absolute = false;
    const auto parts = nameParts(name, absolute);
    if (absolute)
        return {};
    std::string clean;
    for (const auto& part : parts) {
        if (part == "..")
            return {};
        if (!clean.empty())
            clean += '/';
        clean += part;
    }
    return clean;
}

std::optional<std::string> refusalReason(const std::vector<ZipEntry>& entries,
                                         std::uint64_t limit) {
    std::uint64_t total = 0;
    for (const ZipEntry& entry : entries) {
        if (entry.symlink)
            return "Die Zipdatei enthält eine symbolische Verknüpfung (" + entry.name +
                   ") und wird nicht entpackt.";
        if (entryLeavesFolder(entry.name))
            return "Die Zipdatei enthält einen Eintrag außerhalb des Zielordners (" + entry.name +
                   ") und wird nicht entpackt.";
        if (!entry.directory && !entry.sizeKnown)
            return "Die Zipdatei ist beschädigt (" + entry.name + ").";
        if (entry.size > limit || total + entry.size > limit)
            return "Die Zipdatei wäre entpackt größer als " + gibibytes(limit) +
                   " GiB und wird nicht entpackt.";
        total += entry.size;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- packing

ZipResult packFolder(const std::string& folder, const std::string& archivePath,
                     const ZipProgress& progress) {
    std::vector<PackEntry> entries;
    if (!collect(folder, archivePath, entries))
        return failure("Der Ordner der Kartei konnte nicht gelesen werden.");
    const std::string writeFailed =
        "Die Zipdatei " + archivePath + " konnte nicht geschrieben werden.";
    if (entries.empty())
        return failure("Der Ordner der Kartei ist leer.");
    int code = 0;
    zip_t* za = zip_open(archivePath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za)
        return failure(writeFailed);
    for (const PackEntry& entry : entries) {
        zip_int64_t index = -1;
        if (entry.directory) {
            index = zip_dir_add(za, entry.name.c_str(), ZIP_FL_ENC_GUESS);
        } else {
            zip_source_t* source = zip_source_file(za, entry.path.c_str(), 0, -1);
            if (source) {
                index = zip_file_add(za, entry.name.c_str(), source, ZIP_FL_ENC_GUESS);
                if (index < 0)
                    zip_source_free(source);
            }
        }
        if (index < 0) {
            zip_discard(za);
            return failure(writeFailed);
        }
    }
    ProgressState state{&progress};
    zip_register_progress_callback_with_state(za, 0.01, onPackProgress, nullptr, &state);
    zip_register_cancel_callback_with_state(za, onPackCancel, nullptr, &state);
    if (zip_close(za) != 0) {
        zip_discard(za);
        ZipResult result = failure(writeFailed);
        result.cancelled = state.stopped;
        return result;
    }
    if (progress)
        progress(1.0);
    return {true, false, {}};
}

// ---------------------------------------------------------------- unpacking

ZipResult unpackArchive(const std::string& archivePath, const std::string& target,
                        const ZipProgress& progress, UnpackLimits limits) {
    std::error_code ec;
    if (!fs::is_directory(target, ec))
        return failure("Der Zielordner existiert nicht.");
    std::string error;
    const auto reader = ZipReader::open(archivePath, error);
    if (!reader)
        return failure(error);
    const auto& entries = reader->entries();
    const fs::space_info space = fs::space(target, ec);
    const std::uint64_t room =
        ec ? limits.maxBytes : std::min<std::uint64_t>(limits.maxBytes, space.available);
    if (auto reason = refusalReason(entries, limits.maxBytes))
        return failure(*reason);
    if (auto reason = refusalReason(entries, room))
        return failure("Im Zielordner ist nicht genug Platz frei, um die Zipdatei zu entpacken.");

    std::uint64_t total = 0;
    for (const ZipEntry& entry : entries)
        total += entry.size;
    std::uint64_t done = 0;
    std::set<std::string> made;
    const fs::path root(target);
    std::string bytes;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ZipEntry& entry = entries[i];
        const std::string relative = containedEntryPath(entry.name);
        if (relative.empty())
            continue; // "./" and the like name the target itself
        if (entry.directory) {
            if (!makeFolders(root, relative, made))
                return failure("Der Ordner " + relative + " konnte nicht angelegt werden.");
            continue;
        }
        const std::size_t slash = relative.rfind('/');
        if (slash != std::string::npos && !makeFolders(root, relative.substr(0, slash), made))
            return failure("Der Ordner " + relative.substr(0, slash) +
                           " konnte nicht angelegt werden.");
        if (!reader->read(i, bytes))
            return failure("Die Zipdatei ist beschädigt (" + entry.name + ").");
        if (!writeFileAtomically((root / relative).string(), bytes, {.sync = false}))
            return failure("Die Datei " + relative + " konnte nicht geschrieben werden.");
        done += entry.size;
        if (progress && !progress(total ? double(done) / double(total) : 1.0)) {
            ZipResult result = failure("Das Entpacken wurde abgebrochen.");
            result.cancelled = true;
            return result;
        }
    }
    return {true, false, {}};
}

} // namespace vokabrix
