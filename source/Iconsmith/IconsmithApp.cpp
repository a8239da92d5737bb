/*
 * Shows the main window, then registers the image handlers before the event loop can deliver a
 * click.
 */
#include "IconsmithApp.h"

#include "MainFrame.h"

#include <wx/image.h>

namespace Iconsmith
{
	bool IconsmithApp::OnInit()
	{
		MainFrame * l_frame = new MainFrame;
		l_frame->Show();
		SetTopWindow( l_frame );
		wxInitAllImageHandlers();
		return true;
	}
}
