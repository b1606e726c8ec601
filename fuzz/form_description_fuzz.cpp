// Fuzz target: arbitrary bytes as a form description.
//
// The text goes through the reader and, when it reads, through the loader
// onto the station's own window class on the in-memory widget set. The only
// acceptable outcomes are success and tk::EFormDescriptionError; any other
// exception escapes and is reported as a crash. After a successful load the
// window's fields are used through their declared types, as the station's
// handlers use them, so a control of the wrong class bound to a field shows
// up under the undefined-behaviour sanitizer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "exceptions.h"
#include "form_description.h"
#include "form_loader.h"
#include "headless/headless_widget_set.h"
#include "tform1.h"

// The station's two operations drive the device library; the fuzzer never
// clicks, so these stand in for them and keep the library out of the link.
void TForm1::BitBtn1Click(tk::Control*) {}
void TForm1::BitBtn2Click(tk::Control*) {}

namespace {

void use_fields(TForm1& form) {
    std::size_t sink = 0;
    for (tk::Button* button : {form.BitBtn1, form.BitBtn2, form.BitBtn3})
        if (button) sink += button->caption().size() + static_cast<std::size_t>(button->is_default()) +
                            static_cast<std::size_t>(button->modal_result());
    if (form.LocEdit) sink += form.LocEdit->text().size() + form.LocEdit->label_caption().size();
    if (form.Memo1) {
        form.Memo1->add_line("fuzz");
        sink += form.Memo1->text().size();
    }
    sink += form.tab_order().size();
    // Keep the reads from being optimised away.
    asm volatile("" : : "r"(sink));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        tk::parse_form_description(text);
    } catch (const tk::EFormDescriptionError&) {
        return 0;
    }
    tk::headless::HeadlessWidgetSet widgets;
    TForm1 form(widgets);
    try {
        tk::load_form_description(form, text);
    } catch (const tk::EFormDescriptionError&) {
        return 0;
    }
    use_fields(form);
    return 0;
}
