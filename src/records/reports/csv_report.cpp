#include "reports/csv_report.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>

#include "reading/first_look.h"
#include "reading/log_file_parser.h"
#include "reports/csv_writer.h"
#include "reports/ordered_pieces.h"
#include "reports/report_file.h"
#include "reports/report_texts.h"
#include "system/cores.h"

namespace {

// What a thread holds of a file's rows before it writes them: a few of
// these per core, however long a log is.
constexpr std::size_t kPartBytes = std::size_t{4} << 20;

struct OutputStopped {};  // another thread, or the output, failed

class CsvPass {
public:
    CsvPass(RecordBook& book, const std::vector<const LogFileEntry*>& entries, const std::vector<char>& parsed,
            OrderedPieces& pieces)
        : book_(book), entries_(entries), parsed_(parsed), pieces_(pieces), where_(book_file_place(book)),
          changed_(entries.size()) {}

    // Takes the next file not yet taken until none is left: the files are
    // spread over the threads, their rows written in the files' order.
    void work() {
        std::string rows;
        try {
            rows.reserve(kPartBytes + kPartBytes / 8);  // a part and the row that passes it: never grown
            for (std::uint32_t index; (index = next_++) < entries_.size();) {
                if (parsed_[index]) rows_of(index, rows);
                if (!pieces_.finish(index, rows)) return;
            }
        } catch (const OutputStopped&) {
        } catch (...) {
            std::lock_guard<std::mutex> lock(failure_mutex_);
            if (!failure_) failure_ = std::current_exception();
            pieces_.stop();
        }
    }

    // In the files' order, as a single reading would have found them.
    void add_findings() {
        if (failure_) std::rethrow_exception(failure_);
        for (std::uint32_t index = 0; index < changed_.size(); ++index)
            if (!changed_[index].empty()) book_.add_unreadable(index, 0, changed_[index] + ": its rows are not in the CSV");
    }

private:
    void rows_of(std::uint32_t index, std::string& rows) {
        const LogFileEntry& entry = *entries_[index];
        OpenLogFile file(open_as_seen(entry.path, entry.seen, changed_[index]));
        if (!file) return;  // gone since: the summary counted what it held
        const LogFileInfo& info = book_.files()[index];
        CsvRows csv(info, book_.stations()[info.station].name);
        const AdapterAccount& account = book_.account();
        const ParseTarget target{
            [&](const AdapterRecord& record) {
                const RunFate fate = account.fate(record);
                csv.append(rows, record, fate, fate.doubt ? doubt_text(*fate.doubt, where_) : std::string());
                if (rows.size() >= kPartBytes && !pieces_.write(index, rows)) throw OutputStopped{};
            },
            [](std::uint32_t, const std::string&) {}};
        // Its faults are in the summary already.
        (void)parse_log_file(file.get(), index, target, entry.seen.reading_limit());
    }

    RecordBook& book_;
    const std::vector<const LogFileEntry*>& entries_;
    const std::vector<char>& parsed_;
    OrderedPieces& pieces_;
    const FilePlace where_;
    std::vector<std::string> changed_;  // by file: why its rows are left out
    std::atomic<std::uint32_t> next_{0};
    std::mutex failure_mutex_;
    std::exception_ptr failure_;
};

}  // namespace

void write_csv_report(RecordBook& book, const std::vector<const LogFileEntry*>& entries,
                      const std::vector<char>& parsed, const std::filesystem::path& path) {
    ReportFile csv_file(path);
    std::ostream& out = csv_file.stream();
    std::string header;
    CsvRows::append_header(header);
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
    // A full disk stops every thread at its next part, not after all logs.
    OrderedPieces pieces([&](std::string_view text) {
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        csv_file.start_writing_out();
        return static_cast<bool>(out);
    });
    CsvPass pass(book, entries, parsed, pieces);
    const std::size_t threads = std::clamp<std::size_t>(entries.size(), 1, usable_cores());
    std::vector<std::thread> pool;
    try {
        for (std::size_t t = 1; t < threads; ++t) pool.emplace_back([&pass] { pass.work(); });
    } catch (const std::system_error&) {
        // No more threads to be had: the ones there are do the work.
    }
    pass.work();
    for (std::thread& t : pool) t.join();
    pass.add_findings();
    csv_file.check_written();
    csv_file.commit();
}
