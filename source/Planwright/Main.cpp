#include "Planwright/PlanwrightApp.h"

#include "GuiCommon/NativeWindow.h"

wxIMPLEMENT_APP_NO_MAIN( Planwright::PlanwrightApp );

int main( int argc, char ** argv )
{
	// Xlib is made thread-safe before any other X call: the render thread draws while GTK runs.
	GuiCommon::PrepareX11();
	return wxEntry( argc, argv );
}
