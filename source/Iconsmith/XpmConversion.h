#pragma once

#include <wx/string.h>

namespace Iconsmith
{
	//! The XPM file written for an image: its folder, its name without the last extension, and ".xpm".
	wxString XpmPathFor( wxString const & p_imagePath );

	//! The name of the C array inside that XPM file: a valid C identifier made from the image's name.
	/*!
	Characters other than ASCII letters and digits become "_", runs of "_" shrink to one and none is
	left at either end; a name that then starts with a digit gets "xpm_" in front, an empty one becomes
	"xpm". The array is that name followed by "_xpm" ("logo.old.png" gives "logo_old_xpm").
	*/
	wxString XpmArrayNameFor( wxString const & p_imagePath );

	//! Loads the image (any type the registered handlers read) and writes it as XPM beside it.
	/*!
	Pixels whose alpha is below 128 become transparent ("None"), the others opaque with their colour.
	An image that does not load is skipped with a warning in the log; an XPM that cannot be written
	gives an error in the log and leaves nothing behind (an older XPM of that name stays as it was).
	Returns true when the XPM file was written.
	*/
	bool ConvertToXpm( wxString const & p_imagePath );
}
