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

std::unique_ptr<Control> createControl(Form& form, const ObjectDescription& object) {
    if (object.className == "TMemo") return std::make_unique<Memo>(form, object.name);
    if (object.className == "TBitBtn") return std::make_unique<Button>(form, object.name);
    if (object.className == "TLabeledEdit") return std::make_unique<LabeledEdit>(form, object.name);
    fail(object.line, "unknown control class " + object.className);
}

void bindEvent(Form& form, Control& control, const std::string& event, const PropertyValue& value) {
    const std::string& method = asIdentifier(event, value);
    NotifyEvent handler = form.methodByName(method);
    if (!handler) fail(value.line, "the form has no method " + method);
    if (event == "OnChange") {
        control.onChange = handler;
    } else if (event == "OnClick" && control.isButton()) {
        static_cast<Button&>(control).onClick = handler;
    } else {
        fail(value.line, control.name() + " has no event " + event);
    }
}

void loadControl(Form& form, const ObjectDescription& object) {
    if (!object.children.empty()) fail(object.line, object.name + " cannot hold controls");
    if (form.findControl(object.name)) fail(object.line, "a second control named " + object.name);
    Control& control = form.addControl(createControl(form, object));
    for (const auto& [property, value] : object.properties) {
        if (property.rfind("On", 0) == 0) {
            bindEvent(form, control, property, value);
        } else if (!control.setProperty(property, value)) {
            fail(value.line, object.className + " has no property " + property);
        }
    }
    // A close button closes the window instead of calling a handler.
    if (control.isButton() && static_cast<Button&>(control).closesForm())
        static_cast<Button&>(control).onClick = [&form](Control*) { form.Close(); };
    // The field is typed: a control of another class cannot go into it.
    if (form.bindField(object.name, control) == FieldBinding::WrongClass)
        fail(object.line, "the form's field " + object.name + " cannot hold a " + object.className);
}

}  // namespace

void loadFormDescription(Form& form, const std::string& text) {
    ObjectDescription root = parseFormDescription(text);
    if (root.className != form.className())
        fail(root.line, "describes " + root.className + ", not " + form.className());
    form.setName(root.name);
    for (const auto& [property, value] : root.properties)
        if (!form.setProperty(property, value))
            fail(value.line, root.className + " has no property " + property);
    for (const ObjectDescription& child : root.children) loadControl(form, child);
}

}  // namespace tk
