// Text and table cells of the HTML report, shared by its parts.
#pragma once

#include <cstdint>
#include <string>

std::string html_escape(const std::string& text);
std::string cell(const std::string& text);
std::string number_cell(std::uint64_t n);
