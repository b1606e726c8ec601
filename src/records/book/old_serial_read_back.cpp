#include "book/old_serial_read_back.h"

#include <algorithm>

#include "reading/line_reader.h"
#include "reading/log_file_parser.h"

void read_back_old_serials(RecordBook& book, const OpenLogOf& open_log) {
    std::vector<SerialUse> uses = book.uses_in_findings();
    std::sort(uses.begin(), uses.end(), [](const SerialUse& a, const SerialUse& b) {
        return a.file != b.file ? a.file < b.file : a.line < b.line;
    });
    for (std::size_t i = 0; i < uses.size();) {
        const std::uint32_t file_index = uses[i].file;
        std::size_t end = i;
        while (end < uses.size() && uses[end].file == file_index) ++end;
        std::uint64_t limit = LineReader::kWholeFile;
        OpenLogFile file(open_log(file_index, limit));
        if (file) {
            // The records come in line order, as the uses are sorted.
            std::size_t next = i;
            const ParseTarget target{
                [&](const AdapterRecord& record) {
                    while (next < end && uses[next].line < record.new_serial_line) ++next;
                    // A log rewritten since the scan may hold another adapter's
                    // record at that line: its old serial number is not this one's.
                    if (next < end && uses[next].line == record.new_serial_line && !record.new_serial.empty() &&
                        record.count == uses[next].count)
                        book.set_old_serial(uses[next], record.old_serial);
                },
                [](std::uint32_t, const std::string&) {}};
            // A read error here leaves the rest unknown, and the report says "not read back".
            (void)parse_log_file(file.get(), file_index, target, limit);
        }
        i = end;
    }
}
