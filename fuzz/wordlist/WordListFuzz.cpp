// Any bytes as a word list: no crash, no hang, memory bounded. The first byte
// picks the separator, the encoding and the options. What the reader finds
// must hold together: rows and refusals in order of their lines, no row over
// the limit, and the rows written out again as a list read back the same.

#include "wordlist/ListEncoding.h"
#include "wordlist/ListReader.h"
#include "wordlist/WordListExport.h"
#include "wordlist/WordListImport.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace vokabrix;
using namespace vokabrix::wordlist;

namespace {

void check(bool ok) {
    if (!ok)
        std::abort();
}

std::vector<std::vector<std::string>> readBack(std::string_view text, char separator,
                                               const ListLimits& limits,
                                               std::vector<std::size_t>* lines = nullptr,
                                               std::vector<RowRefusal>* refused = nullptr) {
    std::vector<std::vector<std::string>> rows;
    ListHandlers handlers;
    handlers.row = [&](const ListRow& row) {
        if (lines)
            lines->push_back(row.line);
        rows.push_back(row.fields);
        return true;
    };
    handlers.refused = [&](const RowRefusal& r) {
        if (refused)
            refused->push_back(r);
    };
    check(readList(text, separator, handlers, limits));
    return rows;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::uint8_t pick = data[0];
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const char separator = kSeparators[pick % 3];
    const ListEncoding encoding = kListEncodings[(pick / 3) % 4];
    ListLimits limits;
    limits.maxRowBytes = 64;

    const std::string text = decodeList(bytes, encoding);
    std::vector<std::size_t> lines;
    std::vector<RowRefusal> refused;
    const auto rows = readBack(text, separator, limits, &lines, &refused);

    std::size_t lineEnds = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            ++lineEnds;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        check(lines[i] >= 1 && lines[i] <= lineEnds + 1);
        check(i == 0 || lines[i] > lines[i - 1]);
        std::size_t bytesInRow = rows[i].size() - 1;
        for (const std::string& field : rows[i])
            bytesInRow += field.size();
        check(bytesInRow <= limits.maxRowBytes);
    }
    for (const RowRefusal& r : refused)
        check(r.line >= 1 && r.line <= lineEnds + 1);

    // Written as a tab-separated list and read again: the same fields. A row of
    // one empty field is an empty line there, which holds no row.
    std::string list;
    std::vector<std::vector<std::string>> kept;
    for (const auto& row : rows) {
        if (row.size() == 1 && row[0].empty())
            continue;
        for (std::size_t f = 0; f < row.size(); ++f) {
            if (f)
                list += '\t';
            appendField(list, row[f]);
        }
        list += '\n';
        kept.push_back(row);
    }
    ListLimits wide;
    wide.maxRowBytes = 1 << 20;
    check(readBack(list, '\t', wide) == kept);

    // The import's planning over the same bytes, with options from the pick.
    ImportOptions options;
    options.encoding = encoding;
    options.separator = separator;
    options.header = pick & 0x10;
    options.kind = pick & 0x20 ? CardKind::Table : CardKind::Text;
    options.extraColumns = static_cast<ExtraColumns>((pick >> 6) % 3);
    options.backColumn = pick & 0x08 ? kNoColumn : 1;
    const ImportPlan plan = planImport(bytes, options, Kartei{}, "/nonexistent", 1);
    check(plan.made == plan.cards.size());
    return 0;
}
