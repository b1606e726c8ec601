// Reader of the form-description text format:
//
//   object Form1: TForm1
//     Caption = 'Text'#13#10'more'   (quoted pieces and #nn character codes)
//     Left = 447
//     Default = True                 (a name)
//     Lines.Strings = (
//       'first line'
//       ''
//     )
//     object Memo1: TMemo
//       ...
//     end
//   end
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "property_value.h"

namespace tk {

struct ObjectDescription {
    std::string name;
    std::string className;
    int line = 0;
    std::vector<std::pair<std::string, PropertyValue>> properties;
    std::vector<ObjectDescription> children;
};

// Throws EFormDescriptionError with the line number on any malformed input.
ObjectDescription parseFormDescription(const std::string& text);

}  // namespace tk
