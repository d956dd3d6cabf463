/*
 * Generates the program's entry point, which creates and runs a QuarnFrmApp.
 */
#include "quarnfrmapp.h"

wxIMPLEMENT_APP(QuarnFrmApp);
