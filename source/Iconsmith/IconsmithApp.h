#pragma once

#include <wx/app.h>

namespace Iconsmith
{
	//! The converter's application: opens the main window with every image handler registered.
	class IconsmithApp
		: public wxApp
	{
	public:
		bool OnInit()override;
	};
}
