// The form-description reader and loader: what a description may say, and a
// clear error, naming the line, for everything else.
#include <gtest/gtest.h>

#include "button.h"
#include "exceptions.h"
#include "form.h"
#include "form_description.h"
#include "form_loader.h"
#include "headless/headless_widget_set.h"

namespace {

// A form with one bindable field and one handler, so every other name a description uses is
// unknown to it.
class TestForm : public tk::Form {
public:
    using tk::Form::Form;
    const char* class_name() const override { return "TTestForm"; }
    tk::FieldBinding bind_field(const std::string& name, tk::Control& control) override {
        // The typed pointer lets `bind_field_as` turn away a control of another class, such as a
        // TMemo named Button1.
        return name == "Button1" ? tk::bind_field_as(Button1, control) : tk::FieldBinding::NoSuchField;
    }
    tk::NotifyEvent method_by_name(const std::string& name) override {
        if (name == "Button1Click") return [this](tk::Control*) { ++clicks; };
        return nullptr;
    }
    // Stays null until a description with a Button1 is loaded.
    tk::Button* Button1 = nullptr;
    int clicks = 0;
};

}  // namespace

TEST(FormDescription, ReadsTextsNumbersNamesListsAndNesting) {
    // The caption tests four rules at once: a doubled quote stands for one quote, #13#10 gives a
    // carriage return and line feed, adjacent pieces join, and a plus sign carries the text on to
    // the next line.
    tk::ObjectDescription root = tk::parse_form_description(
        "object F: TTestForm\n"
        "  Caption = 'It''s'#13#10'two' +\n"
        "    ' lines'\n"
        "  Left = -5\n"
        "  Flag = True\n"
        "  Lines.Strings = (\n"
        "    'a'\n"
        "    ''\n"
        "  )\n"
        "  object B: TBitBtn\n"
        "  end\n"
        "end\n");
    EXPECT_EQ(root.name, "F");
    // Fatal, because the checks below index into the list. They also rely on properties keeping
    // the order of the text.
    ASSERT_EQ(root.properties.size(), 4u);
    EXPECT_EQ(root.properties[0].second.text, "It's\r\ntwo lines");
    EXPECT_EQ(root.properties[1].second.integer, -5);
    // A bare word is kept as text; the reader does not turn it into a boolean.
    EXPECT_EQ(root.properties[2].second.text, "True");
    EXPECT_EQ(root.properties[3].first, "Lines.Strings");
    // The empty string must survive as an item of its own, as a blank line in a memo would.
    EXPECT_EQ(root.properties[3].second.list, (std::vector<std::string>{"a", ""}));
    ASSERT_EQ(root.children.size(), 1u);
    EXPECT_EQ(root.children[0].class_name, "TBitBtn");
}

TEST(FormDescription, MalformedTextIsAnErrorNamingTheLine) {
    struct Case {
        const char* text;
        const char* line;
    } cases[] = {
        {"", "line 1"},
        {"object F TTestForm\nend\n", "line 1"},
        {"object F: TTestForm\n  Caption = 'open\nend\n", "line 2"},
        {"object F: TTestForm\n  Caption = 'a' +\nend\n", "line 3"},
        {"object F: TTestForm\n  Left = 99999999999\nend\n", "line 2"},
        {"object F: TTestForm\n  Caption = #999\nend\n", "line 2"},
        {"object F: TTestForm\n  Lines = ('a'\n", "line 3"},
        {"object F: TTestForm\n  Left = 1\n", "line 3"},
        {"object F: TTestForm\nend\nend\n", "line 3"},
    };
    for (const Case& c : cases) {
        try {
            tk::parse_form_description(c.text);
            // Reached only if the parser did not throw. It records the failure without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const tk::EFormDescriptionError& error) {
            EXPECT_NE(std::string(error.what()).find(c.line), std::string::npos) << c.text << " -> " << error.what();
        }
    }
}

TEST(FormDescription, DeepNestingIsRefusedNotRecursedWithoutBound) {
    std::string text;
    // Each line opens an object inside the one before, making 10000 levels with no `end`. The
    // reader has to answer with its own error rather than exhaust the stack.
    for (int i = 0; i < 10000; ++i) text += "object A: TMemo\n";
    EXPECT_THROW(tk::parse_form_description(text), tk::EFormDescriptionError);
}

TEST(FormLoader, BindsFieldsAndHandlersByName) {
    tk::headless::HeadlessWidgetSet widgets;
    // Built on `widgets`, so it is declared after it and destroyed first.
    TestForm form(widgets);
    tk::load_form_description(form,
                            "object F: TTestForm\n"
                            "  object Button1: TBitBtn\n"
                            "    Caption = 'Go'\n"
                            "    OnClick = Button1Click\n"
                            "  end\n"
                            "end\n");
    // Fatal, since the lines below use the pointer.
    ASSERT_NE(form.Button1, nullptr);
    EXPECT_EQ(form.Button1->caption(), "Go");
    // Goes through the handler that `method_by_name` returned at load time, so one click raises
    // the count to exactly 1.
    form.Button1->click();
    EXPECT_EQ(form.clicks, 1);
}

TEST(FormLoader, WhatTheFormCannotApplyIsAnError) {
    // These texts are well formed, so the refusal comes from applying them: a class other than
    // `class_name()`, an unknown property, control class or handler, text where a number belongs,
    // an unknown kind, an event the control lacks, and a repeated name.
    const char* cases[] = {
        "object F: TOther\nend\n",
        "object F: TTestForm\n  Colour = 3\nend\n",
        "object F: TTestForm\n  object B: TListBox\n  end\nend\n",
        "object F: TTestForm\n  object Button1: TBitBtn\n    OnClick = Missing\n  end\nend\n",
        "object F: TTestForm\n  object Button1: TBitBtn\n    Left = 'x'\n  end\nend\n",
        "object F: TTestForm\n  object Button1: TBitBtn\n    Kind = bkHelp\n  end\nend\n",
        "object F: TTestForm\n  object M: TMemo\n    OnClick = Button1Click\n  end\nend\n",
        "object F: TTestForm\n  object B: TBitBtn\n  end\n  object B: TBitBtn\n  end\nend\n",
        // A control of another class would land in the typed field.
        "object F: TTestForm\n  object Button1: TMemo\n  end\nend\n",
    };
    for (const char* text : cases) {
        // A new widget set and form for each text, so nothing left by a failed load can cause the
        // next error.
        tk::headless::HeadlessWidgetSet widgets;
        TestForm form(widgets);
        EXPECT_THROW(tk::load_form_description(form, text), tk::EFormDescriptionError) << text;
    }
}
