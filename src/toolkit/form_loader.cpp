/*
 * Parses the text into a tree of objects and applies it to an existing form: first the root's name
 * and properties, then its direct children one by one. Each child is created, added to the form,
 * given its properties and events, and last tied to the form's field of the same name. The first
 * error throws out of the whole load, and what was applied before it stays applied.
 */
#include "form_loader.h"

#include <memory>

#include "button.h"
#include "exceptions.h"
#include "form.h"
#include "form_description.h"
#include "labeled_edit.h"
#include "memo.h"

namespace tk {
namespace {

[[noreturn]] void fail(int line, const std::string& what) {
    throw EFormDescriptionError("Form description, line " + std::to_string(line) + ": " + what);
}

std::unique_ptr<Control> create_control(Form& form, const ObjectDescription& object) {
    if (object.class_name == "TMemo") return std::make_unique<Memo>(form, object.name);
    if (object.class_name == "TBitBtn") return std::make_unique<Button>(form, object.name);
    if (object.class_name == "TLabeledEdit") return std::make_unique<LabeledEdit>(form, object.name);
    fail(object.line, "unknown control class " + object.class_name);
}

void bind_event(Form& form, Control& control, const std::string& event, const PropertyValue& value) {
    const std::string& method = as_identifier(event, value);
    NotifyEvent handler = form.method_by_name(method);
    if (!handler) fail(value.line, "the form has no method " + method);
    if (event == "OnChange") {
        control.on_change = handler;
    } else if (event == "OnClick" && control.is_button()) {
        static_cast<Button&>(control).on_click = handler;
    } else {
        fail(value.line, control.name() + " has no event " + event);
    }
}

// Both checks come before the control is created, so a refused object adds nothing to the form.
// The close handler is set after the loop and so replaces an OnClick given in the text.
void load_control(Form& form, const ObjectDescription& object) {
    if (!object.children.empty()) fail(object.line, object.name + " cannot hold controls");
    if (form.find_control(object.name)) fail(object.line, "a second control named " + object.name);
    Control& control = form.add_control(create_control(form, object));
    for (const auto& [property, value] : object.properties) {
        // Searching backwards from position 0 can match only at the start, so OnClick goes to
        // bind_event and Lines.Strings to set_property. A property whose name begins with On is
        // therefore always taken for an event.
        if (property.rfind("On", 0) == 0) {
            bind_event(form, control, property, value);
        } else if (!control.set_property(property, value)) {
            fail(value.line, object.class_name + " has no property " + property);
        }
    }
    // A close button closes the window instead of calling a handler.
    if (control.is_button() && static_cast<Button&>(control).closes_form())
        static_cast<Button&>(control).on_click = [&form](Control*) { form.Close(); };
    // The field is typed: a control of another class cannot go into it.
    if (form.bind_field(object.name, control) == FieldBinding::WrongClass)
        fail(object.line, "the form's field " + object.name + " cannot hold a " + object.class_name);
}

}  // namespace

void load_form_description(Form& form, const std::string& text) {
    ObjectDescription root = parse_form_description(text);
    // Checked before the first change, so a description of another class leaves the form
    // untouched.
    if (root.class_name != form.class_name())
        fail(root.line, "describes " + root.class_name + ", not " + form.class_name());
    form.set_name(root.name);
    for (const auto& [property, value] : root.properties)
        if (!form.set_property(property, value))
            fail(value.line, root.class_name + " has no property " + property);
    for (const ObjectDescription& child : root.children) load_control(form, child);
}

}  // namespace tk
