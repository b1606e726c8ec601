// Buttons: every way of clicking one obeys its enabled and visible state, and
// a caption's ampersand makes Alt and that letter a click.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "application.h"
#include "button.h"
#include "form.h"
#include "headless/headless_widget_set.h"

namespace {

// The form that `description()` builds. Its one handler logs the sender's name, so `clicked` shows
// which buttons fired and in what order.
class ClickForm : public tk::Form {
public:
    using tk::Form::Form;
    const char* class_name() const override { return "TClickForm"; }
    // An unknown name gives an empty event. The handler captures `this`, so it must not be called
    // after the form is gone.
    tk::NotifyEvent method_by_name(const std::string& name) override {
        if (name == "Clicked") return [this](tk::Control* sender) { clicked.push_back(sender->name()); };
        return nullptr;
    }
    // The cast is unchecked, so the name must belong to a TBitBtn in the description.
    tk::Button& button(const char* name) const { return *static_cast<tk::Button*>(find_control(name)); }
    std::vector<std::string> clicked;
};

// A box, a default button, a button whose caption holds a literal ampersand,
// and a close button; `go_settings` goes into the default button.
std::string description(const std::string& go_settings = {}) {
    // `go_settings` is pasted between whole lines, so it must be complete property lines, each
    // with its own newline, such as "    Enabled = False\n". Close has no OnClick: its click shows
    // in `loop_terminated()`, not in `clicked`.
    return "object F: TClickForm\n"
           "  object Box: TLabeledEdit\n    TabOrder = 0\n  end\n"
           "  object Go: TBitBtn\n    Caption = '&Go'\n    Default = True\n    TabOrder = 1\n" +
           go_settings +
           "    OnClick = Clicked\n  end\n"
           "  object Both: TBitBtn\n    Caption = 'Save && &Quit'\n    TabOrder = 2\n    OnClick = Clicked\n  end\n"
           "  object Close: TBitBtn\n    Kind = bkClose\n    DefaultCaption = True\n    TabOrder = 3\n  end\n"
           "end\n";
}

// A running application with one ClickForm, ready to be acted on once the constructor returns.
struct Window {
    explicit Window(const std::string& text) {
        // The text is registered before `CreateForm` needs it, under the form's class name in
        // capitals.
        widgets.set_resource("TCLICKFORM", text);
        application.CreateForm(form);
        application.Run();
    }
    // Declared before `application`, which is built on it: members are constructed in this order
    // and destroyed in reverse.
    tk::headless::HeadlessWidgetSet widgets;
    tk::Application application{widgets};
    ClickForm* form = nullptr;
};

TEST(Accelerator, TheLetterAfterALoneAmpersand) {
    // Zero means no letter. In "Save && &Quit" the pair is a literal ampersand and the next one
    // marks Q, giving 'q'; in "&&&X" the first two pair up and the third marks X. "Trail&" has
    // nothing after its ampersand, and in "A&b&c" the first mark wins.
    const std::pair<const char*, char> cases[] = {
        {"&Close", 'c'}, {"INIT", 0},     {"Save && &Quit", 'q'}, {"&&Both", 0}, {"Trail&", 0},
        {"A&b&c", 'b'},  {"&Q", 'q'},     {"", 0},                {"&&&X", 'x'}, {"&1", '1'},
    };
    for (const auto& [caption, letter] : cases) EXPECT_EQ(tk::accelerator_of(caption), letter) << caption;
}

TEST(Button, EveryClickPathObeysEnabledAndVisible) {
    using Path = void (*)(Window&);
    const std::pair<const char*, Path> paths[] = {
        {"mouse", [](Window& w) { w.widgets.click(w.form->button("Go")); }},
        {"click message", [](Window& w) { w.widgets.click_message(w.form->button("Go")); }},
        {"Enter in the box", [](Window& w) {
             // With the focus in the box, Return can only reach Go as the form's default button.
             w.form->set_focus(w.form->find_control("Box"));
             w.widgets.press_key(*w.form, tk::Key::Return);
         }},
        {"Alt+G", [](Window& w) { w.widgets.press_alt(*w.form, 'g'); }},
    };
    // The empty settings prove that each path does click; without them the empty logs of the other
    // two states would show nothing.
    const std::pair<const char*, bool> states[] = {
        {"", true}, {"    Enabled = False\n", false}, {"    Visible = False\n", false}};
    for (const auto& [settings, takes_clicks] : states) {
        for (const auto& [path, act] : paths) {
            SCOPED_TRACE(std::string(path) + " " + settings);
            // A new window for each pair keeps one path's clicks out of another's log.
            Window w(description(settings));
            act(w);
            EXPECT_EQ(w.form->clicked, takes_clicks ? std::vector<std::string>{"Go"} : std::vector<std::string>{});
        }
    }
}

TEST(Button, AltAndTheMarkedLetterClicksFromEveryControl) {
    for (const char* focus : {"Box", "Go", "Both", "Close"}) {
        SCOPED_TRACE(focus);
        Window w(description());
        w.form->set_focus(w.form->find_control(focus));
        EXPECT_TRUE(w.widgets.press_alt(*w.form, 'Q')) << "with Shift as well";
        EXPECT_TRUE(w.widgets.press_alt(*w.form, 'g'));
        EXPECT_FALSE(w.widgets.press_alt(*w.form, 's')) << "S is not marked";
        EXPECT_FALSE(w.widgets.press_alt(*w.form, '&'));
        // Q was pressed before g, so Both comes first; the two refused keys add nothing.
        EXPECT_EQ(w.form->clicked, (std::vector<std::string>{"Both", "Go"}));
        EXPECT_EQ(w.form->focused(), w.form->find_control(focus)) << "the focus stays";
        // Alt+C comes last because it ends the loop; until then no other key may have done so.
        EXPECT_FALSE(w.widgets.loop_terminated());
        EXPECT_TRUE(w.widgets.press_alt(*w.form, 'c'));
        EXPECT_TRUE(w.widgets.loop_terminated());
    }
}

}  // namespace
