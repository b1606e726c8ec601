/*
 * Turns scenario text into a Scenario, one line at a time. Each line is split into tokens, and its
 * first token picks the device, failure or over-report parser. These helpers throw
 * std::invalid_argument without a position, and parse_scenario adds the line number and rethrows
 * it as ScenarioError. The first problem ends the parse, so a caller gets a complete scenario or
 * none. The set of used locations is the only state passed from line to line besides the result.
 */
#include "scenario.h"

#include "call_names.h"
#include "text_escape.h"

#include <cctype>
#include <set>
#include <stdexcept>
#include <string>

namespace sim {
namespace {

// Compared with the length after unescaping, so \x0d counts as one byte.
constexpr std::size_t kMaxTextLength = FT_EEPROM_TEXT_BUFFER;

// has_value is kept apart from value because "loc" and "loc=" both leave value empty but are
// different mistakes. quoted likewise tells serial="12" from serial=12, so a text cannot pass for
// a number or the reverse.
struct Token {
    std::string key;  // the whole token when it has no '='
    std::string value;
    bool has_value = false;
    bool quoted = false;
};

// Carriage return counts as blank because lines are cut at '\n' only; without it, files with CRLF
// endings would carry '\r' into the last token.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Splits one line into tokens; '#' outside quotes starts a comment.
std::vector<Token> tokenize(std::string_view line) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        if (is_blank(line[i])) {
            ++i;
            continue;
        }
        if (line[i] == '#') break;
        Token token;
        while (i < line.size() && !is_blank(line[i]) && line[i] != '=' && line[i] != '"') token.key += line[i++];
        if (i < line.size() && line[i] == '"') throw std::invalid_argument("quote outside a value");
        if (i < line.size() && line[i] == '=') {
            token.has_value = true;
            ++i;
            if (i < line.size() && line[i] == '"') {
                token.quoted = true;
                // The scan steps over a backslash together with the character after it, so an
                // escaped quote does not end the text. A backslash in last place pushes end beyond
                // the line, which is why the check below uses >= and not ==.
                std::size_t end = ++i;
                while (end < line.size() && line[end] != '"') end += line[end] == '\\' ? 2 : 1;
                if (end >= line.size()) throw std::invalid_argument("unterminated text for " + token.key);
                // Unescaping waits until the closing quote is found; done earlier, an escaped
                // quote would look like the end.
                token.value = unescape_text(line.substr(i, end - i));
                i = end + 1;
                // Refuses serial="A"busy, which would otherwise be read as two options.
                if (i < line.size() && !is_blank(line[i]) && line[i] != '#')
                    throw std::invalid_argument("no blank after the text of " + token.key);
            } else {
                while (i < line.size() && !is_blank(line[i]) && line[i] != '#') token.value += line[i++];
            }
        }
        // Reached by input such as "=5", where the key loop stops at once.
        if (token.key.empty()) throw std::invalid_argument("value without a name");
        tokens.push_back(std::move(token));
    }
    return tokens;
}

// Reads decimal, or hex after 0x. A leading zero does not mean octal: "010" is 10. Signs and
// trailing characters are refused.
std::uint32_t parse_number(const Token& token) {
    const std::string& text = token.value;
    if (token.quoted) throw std::invalid_argument(token.key + " takes a number, not a text");
    // A bare "0x" is too short to count as hex, so it is read as decimal and fails at the 'x'.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const unsigned base = hex ? 16 : 10;
    std::size_t i = hex ? 2 : 0;
    // Catches an empty value, as in "loc=", which require_value lets through.
    if (i == text.size()) throw std::invalid_argument("bad number \"" + text + "\" for " + token.key);
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        // Starting at base marks the character as invalid until one of the branches below gives it
        // a digit value.
        unsigned digit = base;
        if (std::isdigit(static_cast<unsigned char>(c))) digit = static_cast<unsigned>(c - '0');
        else if (hex && std::isxdigit(static_cast<unsigned char>(c)))
            digit = static_cast<unsigned>(std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
        if (digit >= base) throw std::invalid_argument("bad number \"" + text + "\" for " + token.key);
        value = value * base + digit;
        // Checked after each digit, so value is at most 32 bits wide before the next
        // multiplication and the 64-bit arithmetic cannot overflow. 4294967296 is refused at its
        // last digit, where 429496729 * 10 + 6 passes the limit by one.
        if (value > 0xffffffffu) throw std::invalid_argument("number \"" + text + "\" for " + token.key + " exceeds 32 bits");
    }
    return static_cast<std::uint32_t>(value);
}

std::string parse_text(const Token& token) {
    if (!token.quoted) throw std::invalid_argument(token.key + " takes a text in double quotes");
    if (token.value.size() > kMaxTextLength)
        throw std::invalid_argument(token.key + " is longer than " + std::to_string(kMaxTextLength) + " bytes");
    return token.value;
}

// Takes the whole image or nothing; a shorter one is not padded. Digits pair up in memory order,
// so "0403" gives the bytes 0x04, 0x03.
EepromBytes parse_eeprom(const Token& token) {
    EepromBytes bytes{};
    if (token.quoted || token.value.size() != bytes.size() * 2)
        throw std::invalid_argument("eeprom takes exactly " + std::to_string(bytes.size() * 2) + " hex digits");
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::string pair = token.value.substr(i * 2, 2);
        // Both characters are tested first because std::stoul is more lenient: it would take "+4"
        // as 4 and stop quietly at the 'g' of "4g".
        if (!std::isxdigit(static_cast<unsigned char>(pair[0])) || !std::isxdigit(static_cast<unsigned char>(pair[1])))
            throw std::invalid_argument("eeprom holds a non-hex digit");
        bytes[i] = static_cast<std::uint8_t>(std::stoul(pair, nullptr, 16));
    }
    return bytes;
}

void require_value(const Token& token) {
    if (!token.has_value) throw std::invalid_argument(token.key + " needs a value");
}

void require_flag(const Token& token) {
    if (token.has_value) throw std::invalid_argument(token.key + " takes no value");
}

// Options may come in any order, so requirements and conflicts between them are checked after the
// loop. Token 0 is the keyword itself and is skipped.
DeviceSpec parse_device(const std::vector<Token>& tokens) {
    DeviceSpec spec;
    bool has_location = false;
    std::set<std::string> seen;
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        if (!seen.insert(token.key).second) throw std::invalid_argument(token.key + " given twice");
        const std::string& key = token.key;
        // Flags are handled before require_value, which would reject them for having no value. A
        // name added here also needs its own branch below, or it would fall into the final else
        // and set program_does_not_land.
        if (key == "replace_after_programming" || key == "busy" || key == "appears_after_count" ||
            key == "vanishes_after_count" || key == "never_back" || key == "program_does_not_land") {
            require_flag(token);
            if (key == "replace_after_programming") spec.replace_after_programming = true;
            else if (key == "busy") spec.busy = true;
            else if (key == "appears_after_count") spec.appears_after_count = true;
            else if (key == "vanishes_after_count") spec.vanishes_after_count = true;
            else if (key == "never_back") spec.never_back = true;
            else spec.program_does_not_land = true;
            continue;
        }
        require_value(token);
        if (key == "loc") {
            spec.location = parse_number(token);
            has_location = true;
        } else if (key == "type") spec.type = parse_number(token);
        else if (key == "id") spec.id = parse_number(token);
        else if (key == "manufacturer") spec.manufacturer = parse_text(token);
        else if (key == "manufacturer_id") spec.manufacturer_id = parse_text(token);
        else if (key == "description") spec.description = parse_text(token);
        else if (key == "serial") spec.serial = parse_text(token);
        else if (key == "readback_serial") spec.readback_serial = parse_text(token);
        else if (key == "eeprom") spec.eeprom = parse_eeprom(token);
        else if (key == "off_bus_ms") spec.off_bus_milliseconds = parse_number(token);
        else if (key == "program_lands_but_answers") spec.program_lands_but_answers = parse_number(token);
        else throw std::invalid_argument("unknown device option \"" + key + "\"");
    }
    // Tracked separately because location 0 is valid and is also the default, so the field cannot
    // show whether loc= was given.
    if (!has_location) throw std::invalid_argument("device needs loc=");
    if (spec.appears_after_count && spec.vanishes_after_count)
        throw std::invalid_argument("a device cannot both appear and vanish");
    // This tests whether the option was given, not its number: off_bus_ms=0 conflicts with
    // never_back too. The same holds for program_lands_but_answers=0 below.
    if (spec.off_bus_milliseconds && spec.never_back)
        throw std::invalid_argument("a device cannot both come back and never come back");
    if (spec.program_lands_but_answers && spec.program_does_not_land)
        throw std::invalid_argument("a write cannot both land and not land");
    return spec;
}

bool is_list_call(Call call) { return call == Call::CreateDeviceInfoList || call == Call::GetDeviceInfoList; }

// Expects the call name as a bare second token, then options in any order. With status=3 call=2,
// the second call of that name answers 3.
Failure parse_failure(const std::vector<Token>& tokens) {
    if (tokens.size() < 2 || tokens[1].has_value) throw std::invalid_argument("fail needs a call name");
    const auto call = call_from_name(tokens[1].key);
    if (!call) throw std::invalid_argument("unknown call \"" + tokens[1].key + "\"");
    Failure failure;
    failure.call = *call;
    bool has_status = false, has_when = false;
    std::set<std::string> seen;
    for (std::size_t i = 2; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        if (!seen.insert(token.key).second) throw std::invalid_argument(token.key + " given twice");
        if (token.key == "every") {
            require_flag(token);
            // An nth of 0 stands for every call, which is why call=0 is refused further down
            // instead of silently meaning the same.
            failure.nth = 0;
            if (has_when) throw std::invalid_argument("give call= or every, not both");
            has_when = true;
            continue;
        }
        require_value(token);
        if (token.key == "status") {
            failure.status = parse_number(token);
            has_status = true;
        } else if (token.key == "call") {
            failure.nth = parse_number(token);
            if (failure.nth == 0) throw std::invalid_argument("call= counts from 1");
            if (has_when) throw std::invalid_argument("give call= or every, not both");
            has_when = true;
        } else if (token.key == "count") {
            // Works wherever count= stands, because the call was settled from the second token
            // before this loop.
            if (!is_list_call(failure.call)) throw std::invalid_argument("count= applies to the list calls only");
            failure.count = parse_number(token);
        } else {
            throw std::invalid_argument("unknown fail option \"" + token.key + "\"");
        }
    }
    if (!has_status) throw std::invalid_argument("fail needs status=");
    // Without this check a missing call= would leave nth at its default 0 and fail every call.
    if (!has_when) throw std::invalid_argument("fail needs call=N or every");
    return failure;
}

// The number stands alone, as in "list_over_report 2", so the tokenizer stored it as a key. It is
// moved to value, and the keyword takes its place so that error messages name it.
std::uint32_t parse_over_report(const std::vector<Token>& tokens) {
    if (tokens.size() != 2 || tokens[1].has_value) throw std::invalid_argument("list_over_report takes one number");
    Token number = tokens[1];
    number.value = number.key;
    number.key = "list_over_report";
    return parse_number(number);
}

void parse_line(std::string_view line, Scenario& scenario, std::set<std::uint32_t>& locations) {
    const auto tokens = tokenize(line);
    // Blank lines and lines holding only a comment have no tokens.
    if (tokens.empty()) return;
    const std::string& keyword = tokens[0].key;
    if (tokens[0].has_value) throw std::invalid_argument("line must start with a keyword");
    if (keyword == "device") {
        DeviceSpec spec = parse_device(tokens);
        // Locations must be unique across the whole scenario, not just within one line.
        if (!locations.insert(spec.location).second)
            throw std::invalid_argument("a device already sits at location " + std::to_string(spec.location));
        scenario.devices.push_back(std::move(spec));
    } else if (keyword == "fail") {
        scenario.failures.push_back(parse_failure(tokens));
    } else if (keyword == "list_over_report") {
        // A later list_over_report line replaces an earlier one.
        scenario.list_over_report = parse_over_report(tokens);
    } else {
        throw std::invalid_argument("unknown keyword \"" + keyword + "\"");
    }
}

}  // namespace

Scenario parse_scenario(std::string_view text) {
    Scenario scenario;
    std::set<std::uint32_t> locations;
    std::size_t line_number = 0;
    while (!text.empty()) {
        ++line_number;
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // The last line may lack its '\n': find then gives npos, substr takes the rest and the
        // text becomes empty, ending the loop. Empty text gives an empty scenario.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        try {
            parse_line(line, scenario, locations);
        } catch (const std::invalid_argument& error) {
            throw ScenarioError("line " + std::to_string(line_number) + ": " + error.what());
        }
    }
    return scenario;
}

}  // namespace sim
