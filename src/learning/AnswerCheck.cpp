#include "learning/AnswerCheck.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <stdexcept>

namespace vokabrix {
namespace {

// What the back-walk does at a cell, decided while the table is filled: each
// decision needs only the cell and its three neighbours above and to the left.
enum Step : std::uint8_t { kMatch, kWrong, kMissing, kExtra };

constexpr std::int32_t kFar = INT32_MAX / 2;
constexpr std::size_t kLongestText = INT32_MAX / 4;

// The cells (i, j) of the edit-distance table with |i - j| <= width, rows 1..n,
// columns 1..m. Every cell whose distance is at most width lies in the band and
// gets its exact value there; cells outside count as far away.
class Band {
public:
    Band(std::size_t n, std::size_t m, std::size_t width) : n_(n), m_(m), width_(width) {}

    std::size_t lo(std::size_t i) const { return i > width_ ? i - width_ : 1; }
    std::size_t hi(std::size_t i) const { return std::min(m_, i + width_); }
    std::size_t rowSize(std::size_t i) const { return hi(i) - lo(i) + 1; }

    // Cells of the band plus the two working rows, or nothing beyond limit.
    std::optional<std::size_t> bytes(std::size_t limit) const {
        std::size_t total = 2 * (m_ + 2) * sizeof(std::int32_t);
        for (std::size_t i = 1; i <= n_; ++i) {
            total += rowSize(i);
            if (total > limit)
                return std::nullopt;
        }
        return total;
    }

    // Fills the decisions of every band cell, row after row; returns the band's
    // value of the last cell.
    std::int32_t fill(std::string_view e, std::string_view t, std::vector<std::uint8_t>& steps) {
        std::vector<std::int32_t> prev(m_ + 2, kFar);
        std::vector<std::int32_t> cur(m_ + 2, kFar);
        for (std::size_t j = 0; j <= std::min(m_, width_); ++j)
            prev[j] = static_cast<std::int32_t>(j);
        std::size_t offset = 0;
        for (std::size_t i = 1; i <= n_; ++i) {
            const std::size_t first = lo(i);
            const std::size_t last = hi(i);
            cur[first - 1] = first == 1 ? static_cast<std::int32_t>(i) : kFar;
            const char ei = e[i - 1];
            for (std::size_t j = first; j <= last; ++j) {
                const std::int32_t up = prev[j];
                const std::int32_t diag = prev[j - 1];
                const std::int32_t left = cur[j - 1];
                const std::int32_t cost = ei == t[j - 1] ? 0 : 1;
                const std::int32_t here = std::min(diag + cost, std::min(up, left) + 1);
                std::uint8_t step;
                if (up >= diag && left >= diag)
                    step = diag < here ? kWrong : kMatch;
                else if (up < left)
                    step = kMissing;
                else
                    step = kExtra;
                cur[j] = here;
                steps[offset++] = step;
            }
            if (last + 1 <= m_)
                cur[last + 1] = kFar;
            std::swap(prev, cur);
        }
        return prev[m_];
    }

    // Walks back from (n, m) and lists the differences from the start of E.
    std::optional<std::vector<Difference>> walkBack(const std::vector<std::uint8_t>& steps) const {
        std::vector<Difference> out;
        std::size_t x = n_;
        std::size_t y = m_;
        std::size_t rowStart = steps.size() - rowSize(n_);
        while (x >= 1) {
            if (y < 1) {
                while (x > 0) {
                    --x;
                    out.push_back({DifferenceKind::missing, x});
                }
                break;
            }
            if (y < lo(x) || y > hi(x))
                return std::nullopt; // cannot happen when the band was wide enough
            const std::uint8_t step = steps[rowStart + (y - lo(x))];
            auto leaveRow = [&] {
                --x;
                if (x >= 1)
                    rowStart -= rowSize(x);
            };
            switch (step) {
            case kMatch:
                leaveRow();
                --y;
                break;
            case kWrong:
                leaveRow();
                --y;
                out.push_back({DifferenceKind::wrong, x});
                break;
            case kMissing:
                leaveRow();
                out.push_back({DifferenceKind::missing, x});
                break;
            default:
                --y;
                out.push_back({DifferenceKind::extra, x});
                break;
            }
        }
        while (y >= 1) {
            --y;
            out.push_back({DifferenceKind::extra, x});
        }
        std::reverse(out.begin(), out.end());
        return out;
    }

private:
    std::size_t n_;
    std::size_t m_;
    std::size_t width_;
};

std::optional<Comparison> compare(std::string_view e, std::string_view t, std::size_t limit) {
    const std::size_t n = e.size();
    const std::size_t m = t.size();
    if (n > kLongestText || m > kLongestText)
        return std::nullopt;
    const std::size_t longer = std::max(n, m);
    // The walk never leaves the cells whose distance is at most the final one, and
    // those lie within that distance of the diagonal. Start narrow and widen until
    // the band holds the whole walk.
    std::size_t width = std::max<std::size_t>((n > m ? n - m : m - n) + 1, 64);
    for (;;) {
        width = std::min(width, longer);
        Band band(n, m, width);
        const auto bytes = band.bytes(limit);
        if (!bytes)
            return std::nullopt;
        std::vector<std::uint8_t> steps(*bytes - 2 * (m + 2) * sizeof(std::int32_t));
        const std::int32_t distance = band.fill(e, t, steps);
        if (static_cast<std::size_t>(distance) < width || width == longer) {
            auto differences = band.walkBack(steps);
            if (!differences)
                return std::nullopt;
            return Comparison{static_cast<std::size_t>(distance), std::move(*differences)};
        }
        // The band's value is never below the true distance: a band one wider
        // than it is always enough.
        width = std::min(width * 2, static_cast<std::size_t>(distance) + 1);
    }
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

std::optional<Comparison> fehlerFinden(std::string_view expected, std::string_view typed,
                                       std::size_t memoryLimit) {
    if (expected.empty())
        return Comparison{typed.size(), {}};
    if (typed.empty())
        return Comparison{expected.size(), {}};
    try {
        return compare(expected, typed, memoryLimit);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    } catch (const std::length_error&) {
        return std::nullopt;
    }
}

MarkedAnswer markDifferences(std::string_view typed, const std::vector<Difference>& differences) {
    MarkedAnswer out{std::string(typed), {}};
    std::size_t corr = 0;
    for (const auto& d : differences) {
        if (d.kind == DifferenceKind::extra)
            ++corr;
        else if (d.kind == DifferenceKind::missing)
            out.text.insert(std::min(d.position + corr, out.text.size()), 1, ' ');
    }
    corr = 0;
    for (const auto& d : differences) {
        const std::size_t at = d.position + corr;
        if (at < out.text.size() && (out.marks.empty() || out.marks.back() < at))
            out.marks.push_back(at);
        if (d.kind == DifferenceKind::extra)
            ++corr;
    }
    return out;
}

std::string_view trimWhitespace(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string expectedAnswer(std::string_view backText, const std::vector<Luecke>& gaps) {
    if (!gaps.empty()) {
        const Luecke& gap = gaps.front();
        const auto size = static_cast<std::int64_t>(backText.size());
        const std::int64_t start = std::clamp<std::int64_t>(gap.start, 0, size);
        const std::int64_t end = std::clamp<std::int64_t>(gap.end, start, size);
        backText = gap.start > gap.end ? std::string_view{}
                                       : backText.substr(static_cast<std::size_t>(start),
                                                         static_cast<std::size_t>(end - start));
    }
    return std::string(trimWhitespace(backText));
}

AnswerCheck checkTypedAnswer(std::string_view backText, const std::vector<Luecke>& gaps,
                             std::string_view typedText, std::size_t memoryLimit) {
    const std::string expected = expectedAnswer(backText, gaps);
    const std::string_view typed = trimWhitespace(typedText);
    AnswerCheck check;
    const auto comparison = fehlerFinden(expected, typed, memoryLimit);
    if (!comparison) {
        check.failed = true;
        check.shown.text = std::string(typed);
        return check;
    }
    check.distance = comparison->distance;
    check.shown = markDifferences(typed, comparison->differences);
    return check;
}

} // namespace vokabrix
