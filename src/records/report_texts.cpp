/*
 * Turns seconds counts, local times and findings into the strings the reports share; times pass
 * through shown_time, so they look alike wherever they appear.
 */
#include "report_texts.h"

#include <cstdio>

#include "seconds_count.h"

std::string shown_time(const platform::LocalTime& t) {
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                                     t.hour, t.minute, t.second);
    // Cannot fail for the fields' int ranges; a text cut to the buffer is still shown.
    return length < 0 ? std::string() : std::string(text);
}

std::string programmed_at(std::uint32_t count) { return shown_time(local_time_from_count(count)); }

std::string serial_text(std::uint32_t count) { return serial_number_from_count(count); }

std::string init_time_text(const LogFileInfo& file) {
    return file.init_time ? shown_time(*file.init_time) : std::string();
}

std::string unreadable_text(const RecordBook& book, const UnreadableLine& line) {
    const LogFileInfo& file = book.files()[line.file];
    std::string text = file.shown_path;
    if (line.line > 0) text += " line " + std::to_string(line.line);
    return text + ": " + line.reason;
}
