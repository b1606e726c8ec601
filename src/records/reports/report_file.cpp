#include "reports/report_file.h"

#include <ext/stdio_filebuf.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <stdexcept>
#include <system_error>

#include "stations/shown_name.h"
#include "system/system_files.h"
#include "reports/temporary_name.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kBufferBytes = std::size_t{1} << 16;

fs::path folder_of(const fs::path& target) {
    return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

// What a run that was killed while writing this report left beside it. One
// that cannot be removed now stays for a later run: this run's work is the
// report, and the folder's own errors show when the report is created.
void clear_left_temporaries(const fs::path& target) {
    std::error_code ec;
    for (const system_files::FolderEntry& entry : system_files::list_folder(folder_of(target), ec)) {
        if (entry.kind != system_files::Kind::File || !is_temporary_name_of(entry.path.filename(), target.filename()))
            continue;
        std::error_code remove_ec;
        (void)system_files::remove_unheld_file(entry.path, remove_ec);  // held: another run is writing it
    }
}

// A new file beside the target under a name no file there has yet.
int create_temporary_beside(const fs::path& target, fs::path& temporary) {
    std::random_device seed;
    std::mt19937 random(seed());
    for (;;) {
        temporary = target.parent_path() / temporary_name(target.filename(), static_cast<std::uint32_t>(random()));
        std::error_code ec;
        const int fd = system_files::create_new_file(temporary, ec);
        if (fd >= 0) return fd;
        if (ec == std::errc::file_exists) continue;
        temporary.clear();
        throw std::runtime_error("cannot create a temporary file in the folder " + shown_path(folder_of(target)) +
                                 " to write " + shown_path(target) + ": " + ec.message());
    }
}

}  // namespace

ReportFile::ReportFile(const fs::path& target) : target_(target) {
    std::error_code ec;
    const system_files::Kind kind = system_files::look_at(target, ec).kind;
    if (!ec && kind == system_files::Kind::Other) {
        // A device or a pipe (/dev/null, a terminal) takes the report as it comes.
        file_ = std::make_unique<std::filebuf>();
        if (!file_->open(system_files::system_path(target), std::ios::out | std::ios::binary | std::ios::trunc))
            throw std::runtime_error("cannot write " + shown_path(target_) + ": " + std::strerror(errno));
    } else {
        clear_left_temporaries(target);
        const int fd = create_temporary_beside(target, temporary_);
        removal_.emplace(system_files::system_path(temporary_), fd);
        descriptor_ = fd;
        file_ = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(fd, std::ios::out | std::ios::binary, kBufferBytes);
    }
    out_.rdbuf(file_.get());
}

ReportFile::~ReportFile() {
    if (committed_ || temporary_.empty()) return;
    removal_.reset();
    (void)file_->close();
    std::error_code ignored;  // the run has already failed; its own error is the one to report
    system_files::remove_file(temporary_, ignored);
}

void ReportFile::fail(const std::string& why) {
    throw std::runtime_error("writing " + shown_path(target_) + " failed" + why +
                             (temporary_.empty() ? "" : "; " + shown_path(target_) + " is left as it was"));
}

void ReportFile::check_written() {
    if (!out_) fail("");
}

void ReportFile::start_writing_out() {
    if (descriptor_ < 0 || !out_.flush()) return;
    system_files::start_writing_out(descriptor_);
}

void ReportFile::commit() {
    out_.flush();
    removal_.reset();  // the handle it marks is closed now
    if (file_->close() == nullptr || !out_) fail("");
    if (!temporary_.empty()) {
        std::error_code ec;
        system_files::replace_file(temporary_, target_, ec);
        if (ec) fail(": " + ec.message());
    }
    committed_ = true;
}
