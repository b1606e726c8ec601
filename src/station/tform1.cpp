#include "tform1.h"

#include <cstdint>
#include <optional>

#include "platform.h"

TForm1* Form1 = nullptr;
std::unique_ptr<LogFile> LogStream;

tk::FieldBinding TForm1::bindField(const std::string& name, tk::Control& control) {
    if (name == "BitBtn1") return tk::bindFieldAs(BitBtn1, control);
    if (name == "BitBtn2") return tk::bindFieldAs(BitBtn2, control);
    if (name == "BitBtn3") return tk::bindFieldAs(BitBtn3, control);
    if (name == "LocEdit") return tk::bindFieldAs(LocEdit, control);
    if (name == "Memo1") return tk::bindFieldAs(Memo1, control);
    return tk::FieldBinding::NoSuchField;
}

tk::NotifyEvent TForm1::methodByName(const std::string& name) {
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
    const std::optional<std::uint32_t> error = LogStream->WriteLine(text);
    if (!error) return true;
    // A lost line of the production record must not pass unnoticed, and no
    // further adapter may go unrecorded. The run in progress goes on.
    Memo1->addLine("Log write failed: " + std::to_string(static_cast<std::int32_t>(*error)));
    BitBtn2->setEnabled(false);
    return false;
}
