#pragma once

#include <wx/bitmap.h>
#include <wx/image.h>

namespace GuiCommon
{
	//! The engine's picture as a wx image: 4 bytes a pixel (blue, green, red, alpha), rows from the bottom
	//! of the picture up. An empty size or buffer gives an invalid image.
	wxImage CreateImageFromBuffer( unsigned char const * p_pBuffer, unsigned int p_uiWidth, unsigned int p_uiHeight );

	//! Makes the bitmap a 24-bit picture of the engine's pixels (see CreateImageFromBuffer); false, and the
	//! bitmap left as it was, when the size or the buffer is empty.
	bool CreateBitmapFromBuffer( wxBitmap & p_bitmap, unsigned char const * p_pBuffer, unsigned int p_uiWidth, unsigned int p_uiHeight );
}
