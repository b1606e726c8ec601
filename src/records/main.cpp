// progtool-records: the production record of a line's stations, read from
// their log folders.
#include <csignal>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "command_line.h"
#include "records_run.h"
#include "stations/station_folders.h"

namespace {

int run(const std::vector<std::string>& args) {
    std::ios::sync_with_stdio(false);
#ifdef SIGXFSZ
    // Past a file size limit a write fails instead of ending the program, so
    // that the report it was writing is removed, not left cut.
    (void)std::signal(SIGXFSZ, SIG_IGN);  // the previous handler is not needed back
#endif
    try {
        return run_records(parse_command_line(args), std::cout);
    } catch (const UsageError& e) {
        std::cerr << "progtool-records: " << e.what() << "\n" << kUsage;
    } catch (const std::exception& e) {
        std::cerr << "progtool-records: " << e.what() << "\n";
    }
    return kExitError;
}

}  // namespace

#ifdef _WIN32
// The wide command line: the code page's would turn names it cannot spell
// ("Станция-1" on a Western system) into question marks.
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    try {
        for (int i = 1; i < argc; ++i) args.push_back(std::filesystem::path(argv[i]).u8string());
    } catch (const std::exception& e) {
        std::cerr << "progtool-records: an argument is no valid text: " << e.what() << "\n";
        return kExitError;
    }
    return run(args);
}
#else
int main(int argc, char** argv) { return run(std::vector<std::string>(argv + 1, argv + argc)); }
#endif
