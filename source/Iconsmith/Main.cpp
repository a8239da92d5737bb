/*
 * Generates the entry point that creates and runs the wxWidgets application.
 */
#include "IconsmithApp.h"

wxIMPLEMENT_APP( Iconsmith::IconsmithApp );
