#include "form_description.h"

#include <cctype>

#include "exceptions.h"

namespace tk {
namespace {

constexpr int kMaxDepth = 16;

[[noreturn]] void mismatch(const std::string& property, const PropertyValue& value, const char* wanted) {
    throw EFormDescriptionError("Form description, line " + std::to_string(value.line) + ": property " +
                                property + " needs " + wanted);
}

class Parser {
public:
    explicit Parser(const std::string& text) : text_(text) {}

    ObjectDescription parseDocument() {
        ObjectDescription root = parseObject(0);
        skipBlanks();
        if (pos_ != text_.size()) fail("text after the final end");
        return root;
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw EFormDescriptionError("Form description, line " + std::to_string(line_) + ": " + what);
    }

    void skipBlanks() {
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == '\n') ++line_;
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n') break;
            ++pos_;
        }
    }

    static bool isNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
    static bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

    std::string name() {
        skipBlanks();
        if (pos_ >= text_.size() || !isNameStart(text_[pos_])) fail("a name was expected");
        std::size_t start = pos_;
        while (pos_ < text_.size() && isNameChar(text_[pos_])) ++pos_;
        return text_.substr(start, pos_ - start);
    }

    // A property name may be dotted: EditLabel.Caption.
    std::string dottedName(std::string first) {
        while (pos_ < text_.size() && text_[pos_] == '.') {
            ++pos_;
            first += "." + name();
        }
        return first;
    }

    void expect(char c) {
        skipBlanks();
        if (pos_ >= text_.size() || text_[pos_] != c) fail(std::string("'") + c + "' was expected");
        ++pos_;
    }

    bool peek(char c) {
        skipBlanks();
        return pos_ < text_.size() && text_[pos_] == c;
    }

    ObjectDescription parseObject(int depth) {
        if (depth > kMaxDepth) fail("objects nested too deeply");
        ObjectDescription object;
        if (name() != "object") fail("'object' was expected");
        object.line = line_;
        object.name = name();
        expect(':');
        object.className = name();
        for (;;) {
            std::string word = name();
            if (word == "end") return object;
            if (word == "object") {
                pos_ -= word.size();
                object.children.push_back(parseObject(depth + 1));
                continue;
            }
            std::string property = dottedName(word);
            expect('=');
            object.properties.emplace_back(property, value());
        }
    }

    PropertyValue value() {
        skipBlanks();
        PropertyValue v;
        v.line = line_;
        if (pos_ >= text_.size()) fail("a value was expected");
        char c = text_[pos_];
        if (c == '(') {
            ++pos_;
            v.kind = PropertyValue::Kind::StringList;
            while (!peek(')')) v.list.push_back(stringValue());
            ++pos_;
        } else if (c == '\'' || c == '#') {
            v.kind = PropertyValue::Kind::String;
            v.text = stringValue();
        } else if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
            v.kind = PropertyValue::Kind::Integer;
            v.integer = integer();
        } else {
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
            if (value > 100000000) fail("number out of range");
            value = value * 10 + (text_[pos_++] - '0');
        }
        return negative ? -value : value;
    }

    // Quoted pieces ('it''s') and character codes (#13) follow each other
    // without blanks; a '+' joins pieces across lines.
    std::string stringValue() {
        skipBlanks();
        std::string result;
        bool any = false;
        bool joined = false;  // a '+' was read and wants a piece after it
        for (;;) {
            if (pos_ < text_.size() && text_[pos_] == '\'') {
                ++pos_;
                for (;;) {
                    if (pos_ >= text_.size() || text_[pos_] == '\n') fail("unterminated text");
                    char c = text_[pos_++];
                    if (c == '\'') {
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
                    if (code > 255) fail("character code out of range");
                }
                result += static_cast<char>(code);
                any = true;
                joined = false;
            } else if (any && !joined && peek('+')) {
                ++pos_;
                skipBlanks();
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

ObjectDescription parseFormDescription(const std::string& text) { return Parser(text).parseDocument(); }

std::int64_t asInteger(const std::string& property, const PropertyValue& value) {
    if (value.kind != PropertyValue::Kind::Integer) mismatch(property, value, "a number");
    return value.integer;
}

const std::string& asString(const std::string& property, const PropertyValue& value) {
    if (value.kind != PropertyValue::Kind::String) mismatch(property, value, "a text");
    return value.text;
}

bool asBoolean(const std::string& property, const PropertyValue& value) {
    if (value.kind == PropertyValue::Kind::Identifier) {
        if (value.text == "True") return true;
        if (value.text == "False") return false;
    }
    mismatch(property, value, "True or False");
}

const std::string& asIdentifier(const std::string& property, const PropertyValue& value) {
    if (value.kind != PropertyValue::Kind::Identifier) mismatch(property, value, "a name");
    return value.text;
}

const std::vector<std::string>& asStringList(const std::string& property, const PropertyValue& value) {
    if (value.kind != PropertyValue::Kind::StringList) mismatch(property, value, "a list of texts");
    return value.list;
}

}  // namespace tk
