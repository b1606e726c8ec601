// A multi-line text box holding a list of lines; here always the read-only
// message list, which only ever grows at its end.
#pragma once

#include <cstddef>

#include "control.h"

namespace tk {

class Memo : public Control {
public:
    using Control::Control;
    const char* class_name() const override { return "TMemo"; }
    bool takes_return() const override { return true; }

    // Appends a line; the lines are the box's native text joined with CR LF.
    // The native box takes it with the next show_pending (Form::show_progress):
    // under Wine each append costs the edit control a walk over all its lines,
    // so a handler's lines go in together, before it waits or asks and when it ends.
    void add_line(const std::string& line);
    // The text, lines not yet handed to the native box included.
    std::string text() const override;
    void show_pending() override;

    bool read_only() const { return read_only_; }

    bool set_property(const std::string& name, const PropertyValue& value) override;

private:
    std::size_t line_count_ = 0;
    std::string pending_;  // added, not yet in the native box
    bool read_only_ = false;
};

}  // namespace tk
