// SPDX-License-Identifier: MIT
#include "application/application.h"
#include "forms/formreader.h"
#include "unit1.h"

// Hands TApplication::Main a callback that initialises the application, creates the main form and
// then runs it, in that order.
int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    return application.Main([] {
        RequireDerivedFormResource = true;
        Application->Initialize();
        Application->CreateForm(L4_5_Tulimov_Form1);
        Application->Run();
    });
}
