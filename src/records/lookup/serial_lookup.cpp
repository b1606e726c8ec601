#include "lookup/serial_lookup.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <unordered_set>

#include "reading/line_reader.h"
#include "reading/log_file_parser.h"
#include "log_format.h"
#include "lookup/serial_scan.h"
#include "book/on_every_core.h"
#include "seconds_count.h"

namespace {

constexpr std::size_t kFilesKept = 4;
// Up to this many numbers the files are scanned as bytes before any is read
// as records (a returned batch of a thousand); more are read whole.
constexpr std::size_t kMostScanned = 4096;

// The serial numbers asked for, by a cheap hash of their letters in upper
// case: nearly every run of the logs names none and passes without a lookup.
class AskedSerials {
public:
    explicit AskedSerials(const std::vector<std::string>& keys) : keys_(keys.begin(), keys.end()) {
        // About 64 bits a number: few false hits, and for a batch of a
        // thousand a filter that stays in the core's cache.
        while (bits_log2_ < 20 && (std::size_t{1} << bits_log2_) < keys.size() * 64) ++bits_log2_;
        bits_.resize(std::size_t{1} << bits_log2_);
        for (const std::string& key : keys) {
            bits_[hash(key)] = true;
            if (key.size() < 64) lengths_ |= std::uint64_t{1} << key.size();
        }
    }
    bool contains(const std::string& serial) const {
        if (serial.empty() || serial.size() >= 64 || (lengths_ >> serial.size() & 1) == 0) return false;
        return bits_[hash(serial)] && keys_.count(serial_key(serial)) > 0;
    }

private:
    // Its last eight bytes, letters folded to one case (digits change alike on both sides).
    std::size_t hash(const std::string& text) const {
        std::uint64_t tail = 0;
        const std::size_t n = std::min<std::size_t>(8, text.size());
        std::memcpy(&tail, text.data() + text.size() - n, n);
        tail &= 0xDFDFDFDFDFDFDFDFull;
        return static_cast<std::size_t>((tail * 0x9E3779B97F4A7C15ull) >> (64 - bits_log2_));
    }
    unsigned bits_log2_ = 12;
    std::unordered_set<std::string> keys_;
    std::vector<bool> bits_;
    std::uint64_t lengths_ = 0;  // the lengths asked for, as bits
};

std::optional<std::int64_t> init_count(const LookupFile& file) {
    if (!file.info.init_time) return std::nullopt;
    return seconds_count(*file.info.init_time);
}

// What one station's logs give the account, read on a thread of its own.
struct StationReading {
    std::vector<AccountRun> runs;
    std::vector<AdapterAccount::FailedRun> possible_writers;  // kept small: a year of a line's
    std::vector<RunPlace> wrote_nothing;
    std::vector<AdapterRecord> named;  // the runs that name a serial number asked for
    std::vector<std::pair<std::uint32_t, std::string>> unread;
    std::optional<std::uint32_t> first_given, last_given;
};

}  // namespace

std::string serial_key(const std::string& serial) {
    std::string key = serial;
    for (char& c : key)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return key;
}

SerialLookup::SerialLookup(std::vector<LookupFile> files) : files_(std::move(files)) {
    for (std::uint32_t f = 0; f < files_.size(); ++f)
        if (files_[f].problem) unread_.emplace_back(f, files_[f].problem);
}

// A reference stays good until kFilesKept other files have been read.
const std::vector<AdapterRecord>& SerialLookup::records_of(std::uint32_t file) {
    const auto cached = std::find_if(parsed_.begin(), parsed_.end(), [&](const auto& p) { return p.first == file; });
    if (cached != parsed_.end()) {
        parsed_.splice(parsed_.begin(), parsed_, cached);
        return parsed_.front().second;
    }
    if (parsed_.size() == kFilesKept) parsed_.pop_back();
    parsed_.emplace_front(file, std::vector<AdapterRecord>{});
    std::vector<AdapterRecord>& records = parsed_.front().second;
    if (files_[file].problem) return records;
    std::string changed;  // then read_all said so
    OpenLogFile opened(open_as_seen(files_[file].path, files_[file].seen, changed));
    if (opened) {
        const ParseTarget target{[&](const AdapterRecord& record) { records.push_back(record); },
                                 [](std::uint32_t, const std::string&) {}};
        // What was read before an error still counts.
        (void)parse_log_file(opened.get(), file, target, files_[file].seen.reading_limit());
    }
    return records;
}

void SerialLookup::take(const AdapterRecord& record) {
    runs_.emplace(Place{record.file, record.old_serial_line}, FoundRun{record});
}

// Every station's logs through the tracker the summary uses, with the
// summary's choice of what the account keeps: each station's files in
// their order on a thread of their own, the stations side by side.
void SerialLookup::read_all(const std::vector<std::string>& keys) {
    const std::size_t stations = files_.empty() ? 0 : files_.back().info.station + 1;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges(stations, {0, 0});  // files of each station
    for (std::uint32_t f = 0; f < files_.size(); ++f) {
        auto& range = ranges[files_[f].info.station];
        if (range.first == range.second) range.first = f;
        range.second = f + 1;
    }
    const AskedSerials asked(keys);
    std::vector<StationReading> read(stations);
    auto read_station = [&](std::size_t station) {
        StationReading& out = read[station];
        // Old serial numbers are not kept (millions of runs pass): a chain's are read back.
        RunTracker tracker(stations, false, [&](AccountRun&& run, const std::optional<RunTracker::Next>& next) {
            switch (account_use(run, next)) {
            case AccountUse::Run: out.runs.push_back(std::move(run)); break;
            case AccountUse::PossibleWriter:
                if (const auto failed = AdapterAccount::possible_writer(run)) out.possible_writers.push_back(*failed);
                break;
            case AccountUse::None: break;
            }
        }, [&](const RunPlace& failed) { out.wrote_nothing.push_back(failed); });
        for (std::uint32_t f = ranges[station].first; f < ranges[station].second; ++f) {
            tracker.begin_file(station, init_count(files_[f]));
            if (files_[f].problem) continue;
            std::string changed;
            OpenLogFile opened(open_as_seen(files_[f].path, files_[f].seen, changed));
            if (!opened) {
                out.unread.emplace_back(f, changed.empty() ? std::string("cannot be opened: ") + std::strerror(errno) : changed);
                continue;
            }
            const auto take_record = [&](const AdapterRecord& record) {
                if (asked.contains(record.old_serial) || asked.contains(record.new_serial)) out.named.push_back(record);
                tracker.add(station, record);
                if (record.new_serial.empty()) return;
                out.first_given = std::min(out.first_given.value_or(record.count), record.count);
                out.last_given = std::max(out.last_given.value_or(record.count), record.count);
            };
            // What was read before an error still counts.
            (void)parse_log_lines(opened.get(), f, take_record, [](std::uint32_t, const std::string&) {},
                                  files_[f].seen.reading_limit());
        }
        tracker.finish();
    };
    each_on_its_own_thread(stations, [&] { return read_station; });
    for (const LookupFile& file : files_)
        account_.add_file(file.info.station, init_count(file), file.station + '\n' + file.info.name);
    // The account looks "New SN"s up by the numbers runs read and the ones
    // asked for: only those are kept. The ones asked for are among the runs
    // kept as naming one (a "New SN" of the station's form is in upper case,
    // as a number asked for is matched); the others are read again.
    std::unordered_set<std::uint32_t> asked_counts, wanted;
    for (const std::string& key : keys)
        if (const auto count = count_from_serial_number(key)) asked_counts.insert(*count);
    for (std::size_t s = 0; s < stations; ++s) {
        StationReading& r = read[s];
        if (r.first_given) account_.note_given(s, *r.first_given), account_.note_given(s, *r.last_given);
        for (const AccountRun& run : r.runs)
            if (run.old_count && asked_counts.count(*run.old_count) == 0) wanted.insert(*run.old_count);
        for (const AdapterRecord& record : r.named)
            if (!record.new_serial.empty() && asked_counts.count(record.count) > 0)
                uses_.push_back(SerialUse{record.count, record.file, record.new_serial_line});
    }
    for (std::size_t s = 0; s < stations; ++s) {
        StationReading& r = read[s];
        for (AccountRun& run : r.runs) account_.add(std::move(run));
        for (const AdapterAccount::FailedRun& failed : r.possible_writers) account_.add_failed(failed);
        for (const RunPlace& failed : r.wrote_nothing) account_.wrote_nothing_at(failed);
        for (const AdapterRecord& record : r.named) take(record);
        unread_.insert(unread_.end(), r.unread.begin(), r.unread.end());
        r = StationReading{};
    }
    std::sort(unread_.begin(), unread_.end());
    read_uses(wanted);
    std::sort(uses_.begin(), uses_.end(), [](const SerialUse& a, const SerialUse& b) {
        return a.count != b.count ? a.count < b.count : place_key(a) < place_key(b);
    });
    account_.resolve(uses_);
}

// The "New SN"s of the numbers WANTED, from a second reading of the files
// (side by side): keeping all of them while the runs that read a number were
// not yet known would hold a year's in memory. Where the numbers are few,
// the files are scanned as bytes for them first and only those that hold
// one are read as records; every "New SN" of a number holds its text.
void SerialLookup::read_uses(const std::unordered_set<std::uint32_t>& wanted) {
    if (wanted.empty()) return;
    std::vector<std::vector<SerialUse>> found(files_.size());
    std::vector<std::string> serials;
    if (wanted.size() <= kMostScanned)
        for (const std::uint32_t count : wanted) serials.push_back(serial_number_from_count(count));
    on_every_core(files_.size(), [&] {
        auto scanner = std::make_shared<std::optional<SerialScan>>();
        if (!serials.empty()) scanner->emplace(serials);
        return [&, scanner](std::size_t f) {
            if (files_[f].problem) return;
            std::string changed;  // then read_all said so
            if (*scanner) {
                OpenLogFile scanned(open_as_seen(files_[f].path, files_[f].seen, changed));
                if (!scanned || !(*scanner)->found_in(scanned.get())) return;
            }
            OpenLogFile opened(open_as_seen(files_[f].path, files_[f].seen, changed));
            if (!opened) return;
            const ParseTarget target{
                [&](const AdapterRecord& record) {
                    if (!record.new_serial.empty() && wanted.count(record.count) > 0)
                        found[f].push_back(SerialUse{record.count, record.file, record.new_serial_line});
                },
                [](std::uint32_t, const std::string&) {}};
            (void)parse_log_file(opened.get(), static_cast<std::uint32_t>(f), target, files_[f].seen.reading_limit());
        };
    });
    for (const std::vector<SerialUse>& uses : found) uses_.insert(uses_.end(), uses.begin(), uses.end());
}

// The runs the chains pass through that the account did not need (a
// factory's serial number read, a failed run that wrote one), read back
// from their files as context.
void SerialLookup::read_back(const std::vector<SerialSource>& missing) {
    std::map<std::uint32_t, std::vector<SerialSource>> by_file;
    for (const SerialSource& s : missing) by_file[s.file].push_back(s);
    for (const auto& [file, wanted] : by_file) {
        const std::vector<AdapterRecord>& records = records_of(file);
        for (const SerialSource& s : wanted)
            for (const AdapterRecord& r : records) {
                if ((s.written ? r.old_serial_line : r.new_serial_line) != s.line || (!s.written && r.new_serial.empty()))
                    continue;
                AccountRun run;
                run.station = static_cast<std::uint32_t>(files_[file].info.station);
                run.place = RunPlace{r.file, r.old_serial_line};
                run.old_count = count_from_serial_number(r.old_serial);
                if (!r.new_serial.empty()) run.given = SerialUse{r.count, r.file, r.new_serial_line};
                run.old_serial = r.old_serial;
                account_.add_context(std::move(run));
                break;
            }
    }
}

// As the answer will ask the account: the sources of each number asked
// for, and the runs that read it from no log; what the chains miss is read
// back until nothing is (a chain is a handful of runs).
void SerialLookup::complete_chains(const std::vector<std::string>& keys) {
    for (const auto& [place, run] : runs_) {
        AccountRun context;
        context.station = static_cast<std::uint32_t>(files_[place.first].info.station);
        context.place = RunPlace{place.first, place.second};
        context.old_count = count_from_serial_number(run.record.old_serial);
        if (!run.record.new_serial.empty())
            context.given = SerialUse{run.record.count, run.record.file, run.record.new_serial_line};
        context.old_serial = run.record.old_serial;
        account_.add_context(std::move(context));
    }
    // A failed run that wrote a number asked for is one of its runs.
    std::vector<SerialSource> writers;
    for (const std::string& key : keys)
        if (const auto count = count_from_serial_number(key))
            for (const SerialSource& s : account_.sources_of(*count))
                if (s.written) writers.push_back(s);
    read_back(writers);
    for (const SerialSource& s : writers) {
        const std::vector<AdapterRecord>& records = records_of(s.file);
        for (const AdapterRecord& r : records)
            if (r.old_serial_line == s.line) take(r);
    }
    std::set<std::uint64_t> tried;  // a run that cannot be read back is not tried again
    for (;;) {
        for (const std::string& key : keys) {
            std::vector<SerialSource> sources;
            if (const auto count = count_from_serial_number(key)) sources = account_.sources_of(*count);
            std::vector<RunPlace> from_read;
            for (const auto& [place, run] : runs_)
                if (serial_key(run.record.old_serial) == key && !account_.link_of(RunPlace{place.first, place.second}))
                    from_read.push_back(RunPlace{place.first, place.second});
            (void)account_.readings(sources, from_read);
        }
        std::vector<SerialSource> missing;
        for (const SerialSource& s : account_.take_missing())
            if (tried.insert((s.key() << 1) | (s.written ? 1 : 0)).second) missing.push_back(s);
        if (missing.empty()) return;
        read_back(missing);
    }
}

void SerialLookup::find(const std::vector<std::string>& serials) {
    std::vector<std::string> keys;
    keys.reserve(serials.size());
    for (const std::string& serial : serials) keys.push_back(serial_key(serial));
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    read_all(keys);
    complete_chains(keys);
}
