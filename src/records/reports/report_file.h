// A report file that is either whole or not there: written beside its place
// under another name and moved into place once complete, so that a run that
// fails part way (a full disk, a size limit) leaves no cut report, and an
// older report at that place stays as it was until the new one replaces it.
// An interrupted run removes that other file; one a killed run left is
// removed by the next run that writes the same report.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>

#include "system/interrupt_cleanup.h"

class ReportFile {
public:
    // Throws std::runtime_error when the file cannot be created.
    explicit ReportFile(const std::filesystem::path& target);
    ~ReportFile();
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;

    std::ostream& stream() { return out_; }
    // Throws std::runtime_error once a write has failed.
    void check_written();
    // What is written so far starts on its way to the disk now, beside the
    // writing of the rest (see system_files::start_writing_out).
    void start_writing_out();
    // Puts the complete report in its place; throws std::runtime_error.
    void commit();

private:
    [[noreturn]] void fail(const std::string& why);

    std::filesystem::path target_;
    std::filesystem::path temporary_;  // empty: written in place (a device, a pipe)
    std::unique_ptr<std::filebuf> file_;
    std::ostream out_{nullptr};
    std::optional<RemovedIfInterrupted> removal_;
    int descriptor_ = -1;  // of the temporary file
    bool committed_ = false;
};
