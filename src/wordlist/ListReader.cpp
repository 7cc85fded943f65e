#include "wordlist/ListReader.h"

#include <csv.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>

namespace vokabrix::wordlist {
namespace {

constexpr std::size_t kProgressStep = 256 * 1024;
constexpr std::size_t kMinimumReread = 64u << 20;

// libcsv grows its field buffer by a fixed step, each time through realloc:
// a field of 10 MB asks 80,000 times, and each time the block cannot grow where
// it lies it is copied. This allocator doubles the block behind libcsv's back,
// so that a long field grows in a few steps whatever the heap does.
struct alignas(std::max_align_t) BlockHeader {
    std::size_t capacity;
};

void* growBlock(void* block, std::size_t size) {
    BlockHeader* header = block ? static_cast<BlockHeader*>(block) - 1 : nullptr;
    if (header && header->capacity >= size)
        return block;
    constexpr std::size_t kMax = SIZE_MAX - sizeof(BlockHeader);
    if (size > kMax)
        return nullptr;
    std::size_t capacity = header ? std::max(size, std::min(kMax / 2, header->capacity) * 2)
                                  : std::max<std::size_t>(size, 4096);
    void* grown = std::realloc(header, sizeof(BlockHeader) + capacity);
    if (!grown && capacity > size) {
        capacity = size;
        grown = std::realloc(header, sizeof(BlockHeader) + capacity);
    }
    if (!grown)
        return nullptr;
    auto* fresh = static_cast<BlockHeader*>(grown);
    fresh->capacity = capacity;
    return fresh + 1;
}

void freeBlock(void* block) {
    if (block)
        std::free(static_cast<BlockHeader*>(block) - 1);
}

// Just behind the line end of the line that starts at pos (LF, CR LF or a lone
// CR), or the end of the text.
std::size_t lineEnd(std::string_view text, std::size_t pos) {
    for (std::size_t i = pos; i < text.size(); ++i) {
        if (text[i] == '\n')
            return i + 1;
        if (text[i] == '\r')
            return i + 1 < text.size() && text[i + 1] == '\n' ? i + 2 : i + 1;
    }
    return text.size();
}

// Line ends inside a field, counted as lineEnd splits lines.
std::size_t countLineEnds(const char* p, std::size_t n) {
    if (!std::memchr(p, '\n', n) && !std::memchr(p, '\r', n))
        return 0;
    std::size_t count = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (p[i] == '\n') {
            ++count;
        } else if (p[i] == '\r') {
            ++count;
            if (i + 1 < n && p[i + 1] == '\n')
                ++i;
        }
    }
    return count;
}

// Reports progress without going back when a part of the text is read again.
class ProgressReport {
public:
    ProgressReport(const std::function<bool(double)>& report, std::size_t size)
        : report_(report), size_(size) {}
    bool at(std::size_t offset) {
        if (!report_)
            return true;
        shown_ = std::max(shown_, size_ ? static_cast<double>(offset) / size_ : 1.0);
        return report_(shown_);
    }

private:
    const std::function<bool(double)>& report_;
    std::size_t size_;
    double shown_ = 0;
};

// One run of libcsv from a line to the end of the text. The text is fed line
// by line, so the line of each row is known; a row ends only at a line end.
class Pass {
public:
    enum class End { Done, Stopped, Unclosed };

    Pass(std::string_view text, std::size_t offset, std::size_t line, char separator,
         const ListHandlers& handlers, const ListLimits& limits, ProgressReport& progress)
        : text_(text), offset_(offset), line_(line), separator_(separator), handlers_(handlers),
          limits_(limits), progress_(progress) {
        csv_init(&parser_, 0);
        csv_set_delim(&parser_, static_cast<unsigned char>(separator));
        csv_set_realloc_func(&parser_, growBlock);
        csv_set_free_func(&parser_, freeBlock);
        csv_set_blk_size(&parser_, 4096);
    }
    ~Pass() { csv_free(&parser_); }
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

    End run() {
        std::size_t pos = offset_;
        std::size_t nextReport = pos + kProgressStep;
        while (pos < text_.size()) {
            const std::size_t end = lineEnd(text_, pos);
            if (!inRow_ && hasField(text_.substr(pos, end - pos))) {
                inRow_ = true;
                rowLine_ = line_;
                rowOffset_ = pos;
            }
            const std::size_t length = end - pos;
            if (csv_parse(&parser_, text_.data() + pos, length, onField, onRow, this) != length)
                throw std::bad_alloc();
            if (stopped_)
                return End::Stopped;
            if (text_[end - 1] == '\n' || text_[end - 1] == '\r')
                ++line_;
            pos = end;
            if (pos >= nextReport) {
                nextReport = pos + kProgressStep;
                if (!progress_.at(pos))
                    return End::Stopped;
            }
        }
        // Strict at the end only: an open quote is then reported instead of
        // taking the rest of the text as its field.
        csv_set_opts(&parser_, CSV_STRICT | CSV_STRICT_FINI);
        if (csv_fini(&parser_, onField, onRow, this) != 0)
            return End::Unclosed;
        return stopped_ ? End::Stopped : End::Done;
    }

    // After End::Unclosed: the row that holds the open quote, and the line
    // after the one where that quote opened.
    std::size_t brokenRowLine() const { return rowLine_; }
    std::size_t resumeLine() const { return rowLine_ + fieldLineEnds_ + 1; }
    std::size_t resumeOffset() const {
        std::size_t pos = rowOffset_;
        for (std::size_t n = 0; n <= fieldLineEnds_ && pos < text_.size(); ++n)
            pos = lineEnd(text_, pos);
        return pos;
    }

private:
    // Whether libcsv starts a field in this line: anything but the spaces and
    // tabs it drops before a field.
    bool hasField(std::string_view line) const {
        for (char c : line)
            if (c != '\r' && c != '\n' && c != ' ' && (c != '\t' || separator_ == '\t'))
                return true;
        return false;
    }

    static void onField(void* data, std::size_t length, void* self) {
        static_cast<Pass*>(self)->field(static_cast<const char*>(data), length);
    }
    static void onRow(int, void* self) { static_cast<Pass*>(self)->rowEnd(); }

    void field(const char* data, std::size_t length) {
        if (length)
            fieldLineEnds_ += countLineEnds(data, length);
        rowBytes_ += length + (fields_ ? 1 : 0);
        ++fields_;
        if (tooLong_)
            return;
        if (rowBytes_ > limits_.maxRowBytes) {
            tooLong_ = true;
            std::vector<std::string>().swap(row_.fields);
            return;
        }
        row_.fields.emplace_back(data, length);
    }

    void rowEnd() {
        if (tooLong_) {
            if (handlers_.refused)
                handlers_.refused({rowLine_, RowFault::TooLong});
        } else {
            row_.line = rowLine_;
            if (handlers_.row && !handlers_.row(row_))
                stopped_ = true;
        }
        row_.fields.clear();
        rowBytes_ = 0;
        fields_ = 0;
        fieldLineEnds_ = 0;
        tooLong_ = false;
        inRow_ = false;
    }

    std::string_view text_;
    std::size_t offset_;
    std::size_t line_;
    char separator_;
    const ListHandlers& handlers_;
    const ListLimits& limits_;
    ProgressReport& progress_;
    csv_parser parser_{};

    bool inRow_ = false;
    std::size_t rowLine_ = 0;
    std::size_t rowOffset_ = 0;
    ListRow row_;
    std::size_t rowBytes_ = 0;
    std::size_t fields_ = 0;
    std::size_t fieldLineEnds_ = 0;
    bool tooLong_ = false;
    bool stopped_ = false;
};

} // namespace

bool readList(std::string_view text, char separator, const ListHandlers& handlers,
              const ListLimits& limits) {
    ProgressReport progress(handlers.progress, text.size());
    const std::size_t budget = std::max(
        kMinimumReread, text.size() > SIZE_MAX / std::max<std::size_t>(1, limits.rereadFactor)
                            ? SIZE_MAX
                            : text.size() * limits.rereadFactor);
    std::size_t offset = 0;
    std::size_t line = 1;
    std::size_t read = 0;
    for (;;) {
        Pass pass(text, offset, line, separator, handlers, limits, progress);
        const Pass::End end = pass.run();
        read += text.size() - offset;
        if (end == Pass::End::Stopped)
            return false;
        if (end == Pass::End::Done)
            return progress.at(text.size());
        if (handlers.refused)
            handlers.refused({pass.brokenRowLine(), RowFault::UnclosedQuote});
        offset = pass.resumeOffset();
        line = pass.resumeLine();
        if (offset >= text.size())
            return progress.at(text.size());
        if (read + (text.size() - offset) > budget) {
            if (handlers.refused)
                handlers.refused({line, RowFault::NotRead});
            return progress.at(text.size());
        }
    }
}

std::vector<ListRow> firstRows(std::string_view text, char separator, std::size_t count) {
    std::vector<ListRow> rows;
    if (count == 0)
        return rows;
    ListHandlers handlers;
    handlers.row = [&](const ListRow& row) {
        rows.push_back(row);
        return rows.size() < count;
    };
    readList(text, separator, handlers);
    return rows;
}

char detectSeparator(std::string_view text) {
    constexpr std::size_t kSample = 64 * 1024;
    constexpr std::size_t kRows = 20;
    text = text.substr(0, kSample);
    char best = kSeparators[0];
    std::size_t bestScore = 0;
    for (char separator : kSeparators) {
        std::map<std::size_t, std::size_t> rowsByFields;
        for (const ListRow& row : firstRows(text, separator, kRows))
            ++rowsByFields[row.fields.size()];
        std::size_t score = 0;
        for (const auto& [fields, rows] : rowsByFields)
            if (fields >= 2)
                score = std::max(score, rows);
        if (score > bestScore) {
            best = separator;
            bestScore = score;
        }
    }
    return best;
}

} // namespace vokabrix::wordlist
