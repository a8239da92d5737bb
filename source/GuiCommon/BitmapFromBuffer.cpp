/*
 * Converts bottom-up, 4-byte BGRA pixels into a top-down wxImage of 3-byte RGB, and from that into
 * a wxBitmap; alpha is dropped.
 */
#include "GuiCommon/BitmapFromBuffer.h"

#include <cstdlib>

namespace GuiCommon
{
	wxImage CreateImageFromBuffer( unsigned char const * p_pBuffer, unsigned int p_uiWidth, unsigned int p_uiHeight )
	{
		wxImage l_image;

		// A side above 16384 also gives an invalid image; at the limit the RGB data is 805306368
		// bytes, which still fits an int.
		if ( p_pBuffer && p_uiWidth > 0 && p_uiHeight > 0 && p_uiWidth <= 16384 && p_uiHeight <= 16384 )
		{
			// False skips clearing the pixels, since the loops write each one.
			l_image.Create( int( p_uiWidth ), int( p_uiHeight ), false );
			unsigned char * l_pRgb = l_image.GetData();

			for ( unsigned int y = 0; y < p_uiHeight; ++y )
			{
				// The image's top row is the buffer's last one.
				unsigned char const * l_pRow = p_pBuffer + std::size_t( p_uiHeight - 1 - y ) * p_uiWidth * 4;
				unsigned char * l_pOut = l_pRgb + std::size_t( y ) * p_uiWidth * 3;

				for ( unsigned int x = 0; x < p_uiWidth; ++x )
				{
					// Red is byte 2 of the source and blue byte 0, so they swap places.
					l_pOut[x * 3 + 0] = l_pRow[x * 4 + 2];
					l_pOut[x * 3 + 1] = l_pRow[x * 4 + 1];
					l_pOut[x * 3 + 2] = l_pRow[x * 4 + 0];
				}
			}
		}

		return l_image;
	}

	bool CreateBitmapFromBuffer( wxBitmap & p_bitmap, unsigned char const * p_pBuffer, unsigned int p_uiWidth, unsigned int p_uiHeight )
	{
		wxImage l_image = CreateImageFromBuffer( p_pBuffer, p_uiWidth, p_uiHeight );

		if ( l_image.IsOk() )
		{
			p_bitmap = wxBitmap( l_image, 24 );
		}

		return l_image.IsOk();
	}
}
