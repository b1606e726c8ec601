// A multi-line text box holding a list of lines; here always the read-only
// message list, which only ever grows at its end.
#pragma once

#include <cstddef>

#include "control.h"

namespace tk {

class Memo : public Control {
public:
    using Control::Control;
    const char* className() const override { return "TMemo"; }
    bool takesReturn() const override { return true; }

    // Appends a line; the lines are the box's native text joined with CR LF.
    void addLine(const std::string& line);

    bool readOnly() const { return readOnly_; }

    bool setProperty(const std::string& name, const PropertyValue& value) override;

private:
    std::size_t lineCount_ = 0;
    bool readOnly_ = false;
};

}  // namespace tk
