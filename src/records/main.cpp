// progtool-records: the production record of a line's stations, read from
// their log folders.
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "command_line.h"
#include "records_run.h"
#include "station_folders.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        const int code = run_records(parse_command_line(args), std::cout);
        std::cout.flush();
        return code;
    } catch (const UsageError& e) {
        std::cerr << "progtool-records: " << e.what() << "\n" << kUsage;
    } catch (const FolderError& e) {
        std::cerr << "progtool-records: " << e.what() << "\n";
    } catch (const std::exception& e) {
        std::cerr << "progtool-records: " << e.what() << "\n";
    }
    return kExitError;
}
