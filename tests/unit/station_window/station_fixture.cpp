#include "station_fixture.h"

#include <fstream>
#include <sstream>

#include "d2xx.h"
#include "log_format.h"

namespace {

// Splits a text at CR LF, the way the message list holds its lines.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // There is one more element than there are separators: "a\r\n" gives "a" and an empty line,
    // and an empty text gives one empty line.
    for (;;) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
}

}  // namespace

std::string form_description() {
    // Binary mode keeps the bytes as they are; a file that cannot be opened yields an empty
    // string.
    std::ifstream in(FORM_DESCRIPTION_FILE, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

void StationTest::SetUp() {
    sim::reset();
    widgets = tk::headless::HeadlessWidgetSet{};
    fake_clock::install(fake_clock::at(2024, 3, 15, 14, 30, 0));
    // An adapter's time off the bus passes with the station's sleeps.
    sim::set_clock(fake_clock::steady_milliseconds);
    files = FakeFileSystem{};
    platform::set_file_system(&files);
    // These globals outlive a window, so a device or log of the previous test would otherwise show
    // up in this one.
    DeviceCount = 0;
    DeviceInfoList.clear();
    LogStream.reset();
    tk::RequireDerivedFormResource = true;
    widgets.set_resource("TFORM1", form_description());
    widgets.set_resource("MAINICON", "icon");
    start_station();
}

void StationTest::start_station() {
    application = std::make_unique<tk::Application>(widgets);
    application->Initialize();
    application->CreateForm(Form1);
    form = Form1;
    application->Run();
}

void StationTest::TearDown() {
    // An open log refers to the fake file system, so it goes first.
    LogStream.reset();
    application.reset();
    Form1 = nullptr;
    platform::set_file_system(nullptr);
    fake_clock::uninstall();
    sim::set_clock({});
    sim::reset();
}

std::vector<std::string> StationTest::lines() const { return split_lines(form->Memo1->text()); }

std::string StationTest::last_line() const {
    const std::string& text = tk::headless::HeadlessWidgetSet::text_of(*form->Memo1);
    std::size_t end = text.rfind("\r\n");
    return end == std::string::npos ? text : text.substr(end + 2);
}

std::vector<std::string> StationTest::added_lines() const {
    std::vector<std::string> all = lines();
    // The list must still hold its six initial lines; with fewer the range would be invalid.
    return std::vector<std::string>(all.begin() + 6, all.end());
}

std::string StationTest::log_content() const {
    EXPECT_EQ(files.files.size(), 1u);
    return files.files.empty() ? std::string() : log_as_texts(files.files.begin()->second);
}

std::vector<std::string> StationTest::trace_calls() const {
    std::vector<std::string> calls;
    // A line without a space is kept whole, since find then returns npos.
    for (const std::string& line : sim::trace()) calls.push_back(line.substr(0, line.find(' ')));
    return calls;
}
