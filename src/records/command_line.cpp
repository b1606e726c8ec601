/*
 * Reads the arguments in two passes: the first looks only for a request for help, the second takes
 * options and folders from left to right. Rules about the line as a whole are checked after that,
 * once everything is collected. Bad input ends in a UsageError; whether a folder or file exists is
 * not looked at here.
 */
#include "command_line.h"

bool asks_for_help(const std::string& arg) { return arg == "--help" || arg == "-h" || arg == "/?"; }

RecordsOptions parse_command_line(const std::vector<std::string>& args) {
    RecordsOptions options;
    // Asked for anywhere, as the usage error itself suggests it: the rest is not judged.
    for (const std::string& arg : args)
        if (asks_for_help(arg)) {
            // The options go back without stations, so a caller has to test help before using
            // them.
            options.help = true;
            return options;
        }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Moves the loop's index onto the value, so the loop does not read it again as an
        // argument. ARG still refers to the option itself, which the messages name.
        auto value = [&](const char* what) -> const std::string& {
            if (i + 1 >= args.size()) throw UsageError(arg + " needs " + what);
            // An empty value or a lone "-" passes here. A file name that begins with a dash needs
            // a folder in front, as in ./-a.csv.
            const std::string& next = args[++i];
            // "--csv --html r.html": the file name is missing, not a folder "r.html".
            if (next.size() > 1 && next[0] == '-') {
                std::string message = arg;
                message.append(" needs ").append(what).append(", not the option ").append(next);
                throw UsageError(message);
            }
            return next;
        };
        auto set_once = [&](std::optional<std::filesystem::path>& target) {
            // Tested before the value is taken, so a repeated option is reported as such even when
            // its value is missing.
            if (target) throw UsageError(arg + " given twice");
            const std::string& file = value("a file name");
            if (file.empty()) throw UsageError(arg + " needs a file name");
            target = std::filesystem::u8path(file);
        };
        if (arg == "--station") {
            const std::string& pair = value("NAME=FOLDER");
            // The first "=" divides: A=x=y names station A with folder x=y. An empty name or an
            // empty folder is refused.
            const std::size_t eq = pair.find('=');
            if (eq == std::string::npos || eq == 0 || eq + 1 == pair.size())
                throw UsageError("--station takes NAME=FOLDER, not \"" + pair + "\"");
            options.stations.push_back({pair.substr(0, eq), std::filesystem::u8path(pair.substr(eq + 1))});
        } else if (arg == "--csv") {
            set_once(options.csv);
        } else if (arg == "--html") {
            set_once(options.html);
        } else if (arg == "--serial") {
            const std::string& serial = value("a serial number");
            if (serial.empty()) throw UsageError("--serial needs a serial number");
            options.serials.push_back(serial);
        } else if (arg == "--serial-file") {
            const std::string& file = value("a file name");
            if (file.empty()) throw UsageError("--serial-file needs a file name");
            options.serial_files.push_back(std::filesystem::u8path(file));
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A lone "-" does not come here; it is taken as a folder name below.
            throw UsageError("unknown option " + arg);
        } else {
            if (arg.empty()) throw UsageError("an empty folder name");
            options.stations.push_back({"", std::filesystem::u8path(arg)});
        }
    }
    // Holds for a lookup as well: serial numbers without a folder to search are refused.
    if (options.stations.empty()) throw UsageError("no station folder given");
    // A lookup reports on the terminal only; a report beside it would be a second run in one.
    if (options.lookup() && (options.csv || options.html))
        throw UsageError("--serial and --serial-file look serial numbers up and write no --csv or --html report");
    return options;
}
