#include "tform1.h"

#include <cstdint>
#include <optional>

#include "platform.h"

TForm1* Form1 = nullptr;
std::unique_ptr<LogFile> LogStream;

tk::FieldBinding TForm1::bind_field(const std::string& name, tk::Control& control) {
    if (name == "BitBtn1") return tk::bind_field_as(BitBtn1, control);
    if (name == "BitBtn2") return tk::bind_field_as(BitBtn2, control);
    if (name == "BitBtn3") return tk::bind_field_as(BitBtn3, control);
    if (name == "LocEdit") return tk::bind_field_as(LocEdit, control);
    if (name == "Memo1") return tk::bind_field_as(Memo1, control);
    return tk::FieldBinding::NoSuchField;
}

tk::NotifyEvent TForm1::method_by_name(const std::string& name) {
    if (name == "BitBtn1Click") return [this](tk::Control* sender) { BitBtn1Click(sender); };
    if (name == "BitBtn2Click") return [this](tk::Control* sender) { BitBtn2Click(sender); };
    if (name == "LocEditChange") return [this](tk::Control* sender) { LocEditChange(sender); };
    if (name == "Memo1Change") return [this](tk::Control* sender) { Memo1Change(sender); };
    return nullptr;
}

void TForm1::LocEditChange(tk::Control*) {}

void TForm1::Memo1Change(tk::Control*) {}

bool TForm1::log(const std::string& text) {
    if (!LogStream) return false;
    const std::optional<std::uint32_t> error = LogStream->write_line(text);
    if (!error) return true;
    // A lost line of the production record must not pass unnoticed, and no
    // further adapter may go unrecorded. The run in progress goes on.
    Memo1->add_line("Log write failed: " + std::to_string(static_cast<std::int32_t>(*error)));
    // Enter is the operator's one key: with Program gone from under the
    // focus it must land where it does nothing, not on Close.
    if (focused() == BitBtn2) set_focus(Memo1);
    BitBtn2->set_enabled(false);
    return false;
}
