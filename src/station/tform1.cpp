#include "tform1.h"

#include <cstdint>
#include <optional>
#include <utility>

#include "platform.h"

TForm1* Form1 = nullptr;
std::unique_ptr<LogFile> LogStream;

namespace {

// The controls and handlers the form description names, each once: where a
// control goes and which method a handler name calls.
using FieldBinder = tk::FieldBinding (*)(TForm1&, tk::Control&);
const std::pair<const char*, FieldBinder> kPublishedFields[] = {
    {"BitBtn1", [](TForm1& form, tk::Control& c) { return tk::bind_field_as(form.BitBtn1, c); }},
    {"BitBtn2", [](TForm1& form, tk::Control& c) { return tk::bind_field_as(form.BitBtn2, c); }},
    {"BitBtn3", [](TForm1& form, tk::Control& c) { return tk::bind_field_as(form.BitBtn3, c); }},
    {"LocEdit", [](TForm1& form, tk::Control& c) { return tk::bind_field_as(form.LocEdit, c); }},
    {"Memo1", [](TForm1& form, tk::Control& c) { return tk::bind_field_as(form.Memo1, c); }},
};
const std::pair<const char*, void (TForm1::*)(tk::Control*)> kPublishedMethods[] = {
    {"BitBtn1Click", &TForm1::BitBtn1Click},
    {"BitBtn2Click", &TForm1::BitBtn2Click},
    {"LocEditChange", &TForm1::LocEditChange},
    {"Memo1Change", &TForm1::Memo1Change},
};

}  // namespace

tk::FieldBinding TForm1::bind_field(const std::string& name, tk::Control& control) {
    for (const auto& [field, bind] : kPublishedFields)
        if (name == field) return bind(*this, control);
    return tk::FieldBinding::NoSuchField;
}

tk::NotifyEvent TForm1::method_by_name(const std::string& name) {
    for (const auto& [method, call] : kPublishedMethods)
        if (name == method) return [this, call = call](tk::Control* sender) { (this->*call)(sender); };
    return nullptr;
}

std::vector<std::string> TForm1::published_fields() {
    std::vector<std::string> names;
    for (const auto& field : kPublishedFields) names.emplace_back(field.first);
    return names;
}

std::vector<std::string> TForm1::published_methods() {
    std::vector<std::string> names;
    for (const auto& method : kPublishedMethods) names.emplace_back(method.first);
    return names;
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
