/*
 * Connects the form to names given as text and passes record lines to the log. Three lookups turn
 * a name into a field's address, its class name or an event handler, and give null for a name they
 * do not know. A control added to the form must be entered in both field lookups.
 */
#include "main.h"

#include "platform.h"

TForm1* Form1 = nullptr;
std::unique_ptr<LogFile> LogStream;

tk::Control** TForm1::fieldByName(const std::string& name) {
    if (name == "BitBtn1") return reinterpret_cast<tk::Control**>(&BitBtn1);
    if (name == "BitBtn2") return reinterpret_cast<tk::Control**>(&BitBtn2);
    if (name == "BitBtn3") return reinterpret_cast<tk::Control**>(&BitBtn3);
    if (name == "LocEdit") return reinterpret_cast<tk::Control**>(&LocEdit);
    if (name == "Memo1") return reinterpret_cast<tk::Control**>(&Memo1);
    return nullptr;
}

const char* TForm1::fieldClassName(const std::string& name) const {
    if (name == "BitBtn1" || name == "BitBtn2" || name == "BitBtn3") return "TBitBtn";
    if (name == "LocEdit") return "TLabeledEdit";
    if (name == "Memo1") return "TMemo";
    return nullptr;
}

// The handlers capture this form by pointer, so they must not be called once it is gone.
tk::NotifyEvent TForm1::methodByName(const std::string& name) {
    if (name == "BitBtn1Click") return [this](tk::Control* sender) { BitBtn1Click(sender); };
    if (name == "BitBtn2Click") return [this](tk::Control* sender) { BitBtn2Click(sender); };
    if (name == "LocEditChange") return [this](tk::Control* sender) { LocEditChange(sender); };
    if (name == "Memo1Change") return [this](tk::Control* sender) { Memo1Change(sender); };
    return nullptr;
}

// Empty, but kept so that methodByName can still resolve the name.
void TForm1::LocEditChange(tk::Control*) {}

void TForm1::Memo1Change(tk::Control*) {}

// The result is tested for presence, not value: an error code of 0 is reported too.
void TForm1::log(const std::string& text) {
    if (!LogStream) return;
    // A lost line of the production record must not pass unnoticed.
    if (auto error = LogStream->WriteLine(text))
        Memo1->lines().Add("Log write failed: " + std::to_string(static_cast<std::int32_t>(*error)));
}
