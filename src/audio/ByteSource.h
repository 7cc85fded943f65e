#pragma once

// Random access to the bytes of an MP3 file, from disk or from memory.

#include "common/MediaFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace vokabrix::audio {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    // Copies up to n bytes from offset; returns how many were copied.
    virtual std::size_t readAt(std::uint64_t offset, std::uint8_t* out, std::size_t n) = 0;
};

class MemorySource : public ByteSource {
public:
    MemorySource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint64_t size() const override { return size_; }
    std::size_t readAt(std::uint64_t offset, std::uint8_t* out, std::size_t n) override;

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

// A file opened through the gate of common/MediaFile.h and kept open by its
// owner, read at offsets.
class MediaFileSource : public ByteSource {
public:
    explicit MediaFileSource(const MediaFile& file) : file_(file) {}
    std::uint64_t size() const override { return file_.size(); }
    std::size_t readAt(std::uint64_t offset, std::uint8_t* out, std::size_t n) override {
        return file_.readAt(offset, out, n);
    }

private:
    const MediaFile& file_;
};

// A file opened read-only.
class FileSource : public ByteSource {
public:
    FileSource() = default;
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    bool open(const std::string& path);
    void close();
    bool isOpen() const { return file_ != nullptr; }
    std::uint64_t size() const override { return size_; }
    std::size_t readAt(std::uint64_t offset, std::uint8_t* out, std::size_t n) override;

private:
    std::FILE* file_ = nullptr;
    std::uint64_t size_ = 0;
};

} // namespace vokabrix::audio
