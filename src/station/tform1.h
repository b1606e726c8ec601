// Module main: the station window, its two operations and the log file.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "button.h"
#include "form.h"
#include "labeled_edit.h"
#include "log_file.h"
#include "memo.h"

class TForm1 : public tk::Form {
public:
    using tk::Form::Form;
    const char* class_name() const override { return "TForm1"; }

    tk::Button* BitBtn1 = nullptr;      // INIT
    tk::Button* BitBtn2 = nullptr;      // Program
    tk::Button* BitBtn3 = nullptr;      // Close
    tk::LabeledEdit* LocEdit = nullptr; // location ID of the programming port
    tk::Memo* Memo1 = nullptr;          // message list

    void BitBtn1Click(tk::Control* sender);  // port discovery
    void BitBtn2Click(tk::Control* sender);  // programming and verification
    void LocEditChange(tk::Control* sender);
    void Memo1Change(tk::Control* sender);
    // Appends one line to the log file; true when the whole line reached it.
    // A line lost in whole or in part is reported in the message list and
    // disables Program: a station that cannot keep its record takes no
    // further adapter until an INIT gets its first line through.
    bool log(const std::string& text);

    tk::FieldBinding bind_field(const std::string& name, tk::Control& control) override;
    tk::NotifyEvent method_by_name(const std::string& name) override;
    // The names of both tables, for the check against the form description.
    static std::vector<std::string> published_fields();
    static std::vector<std::string> published_methods();
};

extern TForm1* Form1;
// The open log file, from a successful INIT to the next INIT.
extern std::unique_ptr<LogFile> LogStream;
