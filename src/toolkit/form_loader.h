// Builds a form from its description: the window's own settings, its
// controls by class name, their properties, and the bindings of fields and
// event handlers by name.
#pragma once

#include <string>

namespace tk {

class Form;

// Throws EFormDescriptionError for anything it cannot apply.
void load_form_description(Form& form, const std::string& text);

}  // namespace tk
