/*
 * Sets up the caller's application and creates Form1 on it, then hands control to the event loop,
 * whose result becomes the exit code.
 */
#include "Tarnvel.h"

#include "Vorns.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/forms/Application.h"

void StartTarnvel(TApplication& application, const std::string& executablePath) {
    ReportErrorsInBoxes(application);
    application.SetTitle("Tarnvel");
    application.SetExeName(executablePath);
    application.CreateForm(Form1);
}

int Tarnvel(TApplication& application, const std::string& executablePath) {
    StartTarnvel(application, executablePath);
    return application.Run();
}
