#include "report_file.h"

#include <cerrno>
#include <cstring>
#include <random>
#include <stdexcept>
#include <system_error>

#include "system_files.h"
#include "shown_name.h"

namespace fs = std::filesystem;

namespace {

// A name no other file beside the target has; it does not end in the log
// extension, so that a run reading that folder meanwhile skips it.
fs::path temporary_beside(const fs::path& target) {
    std::random_device seed;
    std::mt19937_64 random(static_cast<std::uint64_t>(seed()) << 32 ^ seed());
    for (;;) {
        fs::path candidate = target;
        candidate += "." + std::to_string(random() % 1000000000) + ".tmp";
        std::error_code ec;  // a folder that cannot be looked into fails at the open
        if (system_files::look_at(candidate, ec).kind == system_files::Kind::Missing) return candidate;
    }
}

}  // namespace

ReportFile::ReportFile(const fs::path& target) : target_(target) {
    std::error_code ec;
    const system_files::Kind kind = system_files::look_at(target, ec).kind;
    // A device or a pipe (/dev/null, a terminal) takes the report as it comes.
    if (ec || kind != system_files::Kind::Other) temporary_ = temporary_beside(target);
    out_.open(system_files::system_path(temporary_.empty() ? target : temporary_), std::ios::binary | std::ios::trunc);
    if (!out_) {
        temporary_.clear();  // nothing created
        throw std::runtime_error("cannot write " + shown_path(target_) + ": " + std::strerror(errno));
    }
}

ReportFile::~ReportFile() {
    if (committed_ || temporary_.empty()) return;
    out_.close();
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

void ReportFile::commit() {
    out_.close();
    if (!out_) fail("");
    if (!temporary_.empty()) {
        std::error_code ec;
        system_files::replace_file(temporary_, target_, ec);
        if (ec) fail(": " + ec.message());
    }
    committed_ = true;
}
