#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Iconsmith
{
	//! Reads the alpha channel of a 32-bit BMP whose header declares an alpha mask.
	/*!
	wxWidgets' BMP reader keeps the colours of such files and drops their alpha; this reader gives the
	alpha values back, top row first, so that they can be put on the image wxWidgets loaded.
	*/
	class BmpAlphaReader
	{
	public:
		//! True when the bytes start like a BMP file.
		static bool IsBmp( std::string const & p_bytes );
		//! Fills p_alpha with width × height values when the file holds an alpha channel that is not all zero.
		/*!
		A file without an alpha mask, of another depth, of other dimensions, or shorter than its header
		says gives false and leaves p_alpha empty.
		*/
		static bool Read( std::string const & p_bytes, int p_width, int p_height, std::vector< uint8_t > & p_alpha );
	};
}
