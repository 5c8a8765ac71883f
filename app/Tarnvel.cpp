#include "Tarnvel.h"

#include "Vorns.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/forms/Application.h"

int Tarnvel(TApplication& application) {
    ReportErrorsInBoxes(application);
    application.SetTitle("Tarnvel");
    application.CreateForm(Form1);
    return application.Run();
}
