#include "quarnfrmapp.h"

#ifdef __WXMSW__
// A Windows program of the GUI subsystem has no console to answer options on.
wxIMPLEMENT_APP(QuarnFrmApp);
#else
#include <iostream>

#include "command_line.h"

wxIMPLEMENT_APP_NO_MAIN(QuarnFrmApp);

// The options are answered before wxEntry, which opens the display.
int main(int argc, char** argv)
{
    if (const auto status = AnswerCommandLine(argc, argv, std::cout, std::cerr))
        return *status;
    return wxEntry(argc, argv);
}
#endif
