/*
 * Reads the text of a form description into a tree of objects, properties and values, then lets
 * callers fetch each value as the type they need. The parser goes through the text once by
 * recursive descent: parse_object reads names and properties, calls value for what follows each
 * '=', and calls itself for nested objects. Position and line number are shared by all its steps.
 * The first error throws EFormDescriptionError with a line number, so no partial tree is returned.
 */
#include "form_description.h"

#include <cctype>

#include "exceptions.h"

namespace tk {
namespace {

// Limits the recursion of parse_object. The root has depth 0, so objects down to depth 16 are
// accepted and one at 17 is refused.
constexpr int kMaxDepth = 16;

[[noreturn]] void mismatch(const std::string& property, const PropertyValue& value, const char* wanted) {
    throw EFormDescriptionError("Form description, line " + std::to_string(value.line) + ": property " +
                                property + " needs " + wanted);
}

class Parser {
public:
    // Keeps a reference, so the text must outlive the parser.
    explicit Parser(const std::string& text) : text_(text) {}

    ObjectDescription parse_document() {
        ObjectDescription root = parse_object(0);
        skip_blanks();
        if (pos_ != text_.size()) fail("text after the final end");
        return root;
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw EFormDescriptionError("Form description, line " + std::to_string(line_) + ": " + what);
    }

    void skip_blanks() {
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            // The one place lines are counted. That suffices because no other step moves past a
            // newline: names and numbers stop before it, and quoted text fails on it.
            if (c == '\n') ++line_;
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n') break;
            ++pos_;
        }
    }

    static bool is_name_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
    static bool is_name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

    std::string name() {
        skip_blanks();
        if (pos_ >= text_.size() || !is_name_start(text_[pos_])) fail("a name was expected");
        std::size_t start = pos_;
        while (pos_ < text_.size() && is_name_char(text_[pos_])) ++pos_;
        return text_.substr(start, pos_ - start);
    }

    // A property name may be dotted: EditLabel.Caption.
    std::string dotted_name(std::string first) {
        // No blank may stand before the dot.
        while (pos_ < text_.size() && text_[pos_] == '.') {
            ++pos_;
            first += "." + name();
        }
        return first;
    }

    void expect(char c) {
        skip_blanks();
        if (pos_ >= text_.size() || text_[pos_] != c) fail(std::string("'") + c + "' was expected");
        ++pos_;
    }

    bool peek(char c) {
        skip_blanks();
        return pos_ < text_.size() && text_[pos_] == c;
    }

    ObjectDescription parse_object(int depth) {
        if (depth > kMaxDepth) fail("objects nested too deeply");
        ObjectDescription object;
        if (name() != "object") fail("'object' was expected");
        object.line = line_;
        object.name = name();
        expect(':');
        object.class_name = name();
        for (;;) {
            std::string word = name();
            // "end" and "object" are tested before anything else, so neither can begin a property
            // name.
            if (word == "end") return object;
            if (word == "object") {
                // Steps back over the keyword, since parse_object expects to read "object" itself.
                pos_ -= word.size();
                object.children.push_back(parse_object(depth + 1));
                continue;
            }
            std::string property = dotted_name(word);
            expect('=');
            object.properties.emplace_back(property, value());
        }
    }

    PropertyValue value() {
        skip_blanks();
        PropertyValue v;
        // Taken after the blanks are skipped, so a later type mismatch names the line the value
        // starts on.
        v.line = line_;
        if (pos_ >= text_.size()) fail("a value was expected");
        char c = text_[pos_];
        if (c == '(') {
            ++pos_;
            // Texts in a list are separated by blanks alone. If the closing parenthesis is
            // missing, string_value fails at the end of the text, which ends the loop.
            v.kind = PropertyValue::Kind::StringList;
            while (!peek(')')) v.list.push_back(string_value());
            ++pos_;
        } else if (c == '\'' || c == '#') {
            v.kind = PropertyValue::Kind::String;
            v.text = string_value();
        } else if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
            v.kind = PropertyValue::Kind::Integer;
            v.integer = integer();
        } else {
            // True and False arrive here as plain names; as_boolean gives them their meaning.
            v.kind = PropertyValue::Kind::Identifier;
            v.text = name();
        }
        return v;
    }

    std::int64_t integer() {
        // cppcheck-suppress containerOutOfBounds ; value() calls this only at a '-' or a digit
        bool negative = text_[pos_] == '-';
        if (negative) ++pos_;
        if (pos_ >= text_.size() || !std::isdigit(static_cast<unsigned char>(text_[pos_])))
            fail("digits were expected");
        std::int64_t value = 0;
        while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
            // Tested before each further digit, so the largest number accepted is 1000000009: its
            // first nine digits make 100000000, which still passes. The result, negated or not,
            // fits the 32-bit int that callers cast it to.
            if (value > 100000000) fail("number out of range");
            value = value * 10 + (text_[pos_++] - '0');
        }
        return negative ? -value : value;
    }

    // Quoted pieces ('it''s') and character codes (#13) follow each other
    // without blanks; a '+' joins pieces across lines.
    std::string string_value() {
        skip_blanks();
        std::string result;
        // Tells an empty text from a missing one: '' sets it and yields an empty string, while no
        // piece at all is an error.
        bool any = false;
        bool joined = false;  // a '+' was read and wants a piece after it
        for (;;) {
            if (pos_ < text_.size() && text_[pos_] == '\'') {
                ++pos_;
                for (;;) {
                    if (pos_ >= text_.size() || text_[pos_] == '\n') fail("unterminated text");
                    char c = text_[pos_++];
                    if (c == '\'') {
                        // A doubled quote is one quote inside the text; a single one ends the
                        // piece. So 'it''s' gives it's, and '''' gives a lone quote.
                        if (pos_ < text_.size() && text_[pos_] == '\'') {
                            result += '\'';
                            ++pos_;
                            continue;
                        }
                        break;
                    }
                    result += c;
                }
                any = true;
                joined = false;
            } else if (pos_ < text_.size() && text_[pos_] == '#') {
                ++pos_;
                if (pos_ >= text_.size() || !std::isdigit(static_cast<unsigned char>(text_[pos_])))
                    fail("a character code was expected");
                int code = 0;
                while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
                    code = code * 10 + (text_[pos_++] - '0');
                    // Checked at each digit, so code is at most 255 before the next multiplication
                    // and cannot overflow however many digits follow.
                    if (code > 255) fail("character code out of range");
                }
                result += static_cast<char>(code);
                any = true;
                joined = false;
            } else if (any && !joined && peek('+')) {
                // Looking for the '+' has already skipped blanks and line ends. Without a '+' the
                // text ends there, which is why 'a' 'b' in a list are two entries but 'a' + 'b' is
                // one.
                ++pos_;
                skip_blanks();
                joined = true;
            } else {
                break;
            }
        }
        if (!any || joined) fail("a text was expected");
        return result;
    }

    const std::string& text_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

}  // namespace

ObjectDescription parse_form_description(const std::string& text) { return Parser(text).parse_document(); }

// The as_ functions convert nothing: a value of another kind throws, naming the property and line.
// Those that return a reference point into the value, which must stay alive meanwhile.
std::int64_t as_integer(const std::string& property, const PropertyValue& value) {
    if (value.kind != PropertyValue::Kind::Integer) mismatch(property, value, "a number");
    return value.integer;
}

const std::string& as_string(const std::string& property, const PropertyValue& value) {
    if (value.kind != PropertyValue::Kind::String) mismatch(property, value, "a text");
    return value.text;
}

bool as_boolean(const std::string& property, const PropertyValue& value) {
    if (value.kind == PropertyValue::Kind::Identifier) {
        // Case matters: "true" is refused like any other name.
        if (value.text == "True") return true;
        if (value.text == "False") return false;
    }
    mismatch(property, value, "True or False");
}

const std::string& as_identifier(const std::string& property, const PropertyValue& value) {
    if (value.kind != PropertyValue::Kind::Identifier) mismatch(property, value, "a name");
    return value.text;
}

const std::vector<std::string>& as_string_list(const std::string& property, const PropertyValue& value) {
    if (value.kind != PropertyValue::Kind::StringList) mismatch(property, value, "a list of texts");
    return value.list;
}

}  // namespace tk
