// Program body: start-up and end of the station.
#include <exception>

#include "application.h"
#include "tform1.h"
#include "win32/win32_widget_set.h"

int main() {
    tk::win32::Win32WidgetSet widget_set;
    tk::Application application(widget_set);

    tk::RequireDerivedFormResource = true;
    application.Initialize();
    try {
        application.CreateForm(Form1);
    } catch (const std::exception& error) {
        // Without its window the station cannot work: say why, then end.
        application.HandleException(error);
        return 1;
    }
    application.Run();
    return 0;
}
