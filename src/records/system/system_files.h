// The file-system services progtool-records takes from the operating system
// itself: which file a path names (compared by identity, never by spelling),
// a folder's entries, and a file replaced in one step. On Windows every path
// goes to the system in its \\?\ form, so that no length limit applies.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace system_files {

enum class Kind {
    Missing,  // nothing there
    File,
    Folder,
    Other,    // a device, a pipe, a socket
    Unknown,  // a folder entry whose link cannot be followed
};

// What stands at a path, links followed, and which file it is.
struct FileFacts {
    Kind kind = Kind::Missing;
    std::uint64_t volume = 0;  // the device, or the volume's serial number
    std::uint64_t index = 0;   // the inode, or the file index on the volume

    bool same_file(const FileFacts& other) const {
        return kind != Kind::Missing && other.kind != Kind::Missing && volume == other.volume &&
               index == other.index;
    }
};

// Nothing at the path is Kind::Missing, not an error; ec is set when the path
// cannot be looked at (no permission, a loop of links).
FileFacts look_at(const std::filesystem::path& path, std::error_code& ec);

// Whether PATH names the file KNOWN (links followed), as look_at(path).same_file(known)
// says, but on Windows the volume is asked for only where the file index is
// the same: a report is compared so with each of thousands of logs.
bool names_file(const std::filesystem::path& path, const FileFacts& known, std::error_code& ec);

// Which file an open file is, and its length now (a log may grow while it is
// read); ec set when the system cannot say. For a file opened again by the
// same path, to tell whether another file was put there meanwhile: on
// Windows its volume is left 0 (asking for it costs Wine a question to another
// process, for each of thousands of logs), so compare it only with another
// look_at_open's facts.
FileFacts look_at_open(std::FILE* file, std::uint64_t& length, std::error_code& ec);

struct FolderEntry {
    std::filesystem::path path;  // as the system's calls take it
    std::string name;            // UTF-8
    Kind kind = Kind::Unknown;
};

// In no particular order; ec set when the folder cannot be listed.
std::vector<FolderEntry> list_folder(const std::filesystem::path& folder, std::error_code& ec);

// The absolute path of the file that `path` names, as the system resolves
// the name when a file is opened by it: on Windows the full path that
// GetFullPathNameW gives (trailing dots and spaces of a name dropped, "." and
// ".." taken away, \\server\share kept); elsewhere the current folder put
// before a relative path, each name kept as given. Every check on a name
// judges this one.
std::filesystem::path full_path(const std::filesystem::path& path);

// Why the system would not open RESOLVED (what full_path gave) as a file of that
// name, or empty when it would. On Windows: a device name (NUL, COM1, and
// aux.csv on many versions: the full path is then \\.\DEVICE), or a ':'
// past the drive, which names a stream of another file (X.log::$DATA is the
// contents of X.log). Elsewhere always empty: a ':' is a plain character.
std::string not_a_file_of_its_own(const std::filesystem::path& resolved);

// The path as the system's calls take it at any length (Windows: the full
// path with the \\?\ or \\?\UNC\ prefix); unchanged elsewhere.
std::filesystem::path system_path(const std::filesystem::path& path);

// Puts `from` in the place of `to` in one step, replacing a file there.
void replace_file(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec);

void remove_file(const std::filesystem::path& path, std::error_code& ec);

// A new file, created for writing where none is (no file is ever taken
// over), and held while open so that remove_unheld_file leaves it alone.
// Returns its C runtime descriptor, or -1 with ec set.
int create_new_file(const std::filesystem::path& path, std::error_code& ec);

// Starts the disk writes of what DESCRIPTOR's file holds so far and waits
// for none of them. On Linux a file that replaces another is all written out
// in that one step (ext4), so a report of gigabytes would wait there for what
// could have gone out while the rest was made; elsewhere nothing.
void start_writing_out(int descriptor);

// Removes a file that was made by create_new_file and no open descriptor
// holds any more (its program ended without removing it). False when it is
// held or is no plain file; ec set when it cannot be removed.
bool remove_unheld_file(const std::filesystem::path& path, std::error_code& ec);

// Whether two names of entries in one folder name the same entry (Windows'
// file systems ignore letter case).
bool same_entry_name(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace system_files
