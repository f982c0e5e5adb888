// The program's start: the customer information window and the event loop. The program
// ends on Exit, or when the user has closed every window.

#include "windows/controls/fonts.h"
#include "windows/desktop/platform_choice.h"
#include "windows/desktop/program_icon.h"
#include "windows/desktop/screen_reader.h"
#include "windows/desktop/single_counter.h"
#include "windows/desktop/x11_settings.h"
#include "windows/forms/customer_information_window.h"

#include <QApplication>
#include <memory>

int main(int argc, char* argv[]) {
    using namespace rental::windows;
    if (!ChoosePlatform()) { // before Qt picks its platform, which aborts without one
        return 1;
    }
    // What Qt would take from the environment, checked before it does.
    const LaunchToken launch = LaunchToken::FromEnvironment();
    DropScaleFactorOutOfRange();
    KeepOtherAccessibilityBridgesOut();
    QApplication application(argc, argv);
    x11::KeepMalformedSettingsFromQt();
    // Ties the windows to the installed desktop file: its name and icon in the task switcher.
    QGuiApplication::setDesktopFileName(QStringLiteral(RENTAL_APPLICATION_ID));
    // One counter per desktop session: a second start brings the running one forward.
    SingleCounter counter(QStringLiteral(RENTAL_APPLICATION_ID), launch);
    if (counter.start() == SingleCounter::Start::HandedOver) {
        return 0;
    }
    RegisterFontSubstitutes();
    QApplication::setWindowIcon(ProgramIcon());

    // Closing the window hides it: it and its ledger live for the whole run, so that another
    // start can bring it back with the day's totals.
    auto window = std::make_unique<frmIndividualRecord>();
    window->show();
    window->BringForwardOnActivation(counter);
    return QApplication::exec();
}
