// A name as one word of a command that the user pastes into a shell: quoted
// where the shell would otherwise split it or act on a character in it
// ("line/R&D").
#pragma once

#include <string>

// POSIX shells: in single quotes unless every character is plainly a name's.
std::string posix_shell_word(const std::string& word);

// cmd.exe: in double quotes if it holds a character that `cmd /?` says
// needs them in a file name.
std::string cmd_word(const std::string& word);

// The rule of the shell the program runs under: cmd.exe on Windows.
std::string shell_word(const std::string& word);
