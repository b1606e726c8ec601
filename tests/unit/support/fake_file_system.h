// An in-memory file system for tests of the log file.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform.h"

// In-memory files. Each write may be given a planned outcome: a failure with
// a system error code, or a short write of a few bytes. The disk may also run
// full: a write gets what space is left (a short write), and once none is
// left it fails with the system's "disk full" code.
class FakeFileSystem : public platform::FileSystem {
public:
    static constexpr std::uint32_t kDiskFull = 112;

    struct Plan {
        bool fail = false;
        std::uint32_t error_code = 0;
        std::size_t limit = SIZE_MAX;  // bytes actually written
    };

    std::map<std::string, std::string> files;
    std::set<std::string> directories;
    std::vector<std::string> calls;
    std::vector<std::size_t> write_sizes;
    std::deque<Plan> plans;
    bool logs_is_a_file = false;  // something that is not a directory stands at "logs"
    std::size_t space_left = SIZE_MAX;  // bytes the disk still takes

    void create_directory(const std::string& path) override {
        calls.push_back("mkdir " + path);
        if (!(path == "logs" && logs_is_a_file)) directories.insert(path);
    }

    std::unique_ptr<platform::File> open_for_append(const std::string& path) override {
        calls.push_back("open " + path);
        const auto slash = path.rfind('\\');
        if (slash != std::string::npos && !directories.count(path.substr(0, slash))) return nullptr;
        files[path];  // created if absent, kept if present
        return std::make_unique<FakeFile>(*this, path);
    }

private:
    class FakeFile : public platform::File {
    public:
        FakeFile(FakeFileSystem& fs, std::string path) : fs_(fs), path_(std::move(path)) {}
        platform::WriteResult write(const void* data, std::size_t size) override {
            fs_.write_sizes.push_back(size);
            Plan plan;
            if (!fs_.plans.empty()) {
                plan = fs_.plans.front();
                fs_.plans.pop_front();
            }
            platform::WriteResult r;
            if (!plan.fail && size > 0 && fs_.space_left == 0) plan = Plan{true, kDiskFull};
            if (plan.fail) {
                r.ok = false;
                r.error_code = plan.error_code;
                return r;
            }
            r.written = std::min({size, plan.limit, fs_.space_left});
            if (fs_.space_left != SIZE_MAX) fs_.space_left -= r.written;
            fs_.files[path_].append(static_cast<const char*>(data), r.written);
            return r;
        }

    private:
        FakeFileSystem& fs_;
        std::string path_;
    };
};
