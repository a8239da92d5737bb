#pragma once

class wxBitmap;

namespace GuiCommon
{
	//! The bitmap kept under the key, built from the XPM data on the first request for that key.
	/*!
	The XPM data given with a key already present is ignored. Bitmaps live until the process ends.
	Keys 0 to 9 serve the geometries tree, 10 to 12 the main frame's tools. GUI thread only.
	*/
	wxBitmap * GetBitmap( unsigned int p_uiKey, char const * const * p_pXpm );
}
