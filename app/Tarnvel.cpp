#include "Tarnvel.h"

#include "Application.h"
#include "Vorns.h"

int Tarnvel(TApplication& application) {
    application.SetTitle("Tarnvel");
    application.CreateForm(Form1);
    return application.Run();
}
