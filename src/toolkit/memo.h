// A multi-line text box holding a list of lines; here always the read-only
// message list, which only ever grows at its end.
#pragma once

#include <cstddef>
#include <vector>

#include "control.h"

namespace tk {

class Memo : public Control {
public:
    using Control::Control;
    const char* className() const override { return "TMemo"; }
    bool takesReturn() const override { return true; }

    // The lines, as the box's native text joined with CR LF.
    class Lines {
    public:
        explicit Lines(Memo& memo) : memo_(memo) {}
        void Add(const std::string& line);
        std::size_t Count() const { return memo_.lineCount_; }

    private:
        Memo& memo_;
    };
    Lines& lines() { return lines_; }

    bool readOnly() const { return readOnly_; }
    bool wordWrap() const { return wordWrap_; }

    bool setProperty(const std::string& name, const PropertyValue& value) override;

private:
    friend class Lines;
    Lines lines_{*this};
    std::size_t lineCount_ = 0;
    bool readOnly_ = false;
    bool wordWrap_ = true;
};

// Splits a text at CR LF, the way a message list's lines are held.
std::vector<std::string> splitLines(const std::string& text);

}  // namespace tk
