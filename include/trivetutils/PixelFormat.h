#pragma once

namespace Trivet
{
	namespace Resources
	{
		//! The layout of one pixel in memory.
		typedef enum
		{
			//! 4-bit luminance.
			eL4 = 0,
			//! 4-bit luminance and 4-bit alpha.
			eA4L4 = 1,
			//! 8-bit luminance.
			eL8 = 2,
			//! 8-bit luminance, then 8-bit alpha.
			eA8L8 = 3,
			//! 16-bit word: 1 alpha bit, 5 bits each of red, green, blue.
			eA1R5G5B5 = 4,
			//! 16-bit word: 4 bits each of alpha, red, green, blue.
			eA4R4G4B4 = 5,
			//! 3 bytes: blue, green, red.
			eR8G8B8 = 6,
			//! 4 bytes: blue, green, red, alpha.
			eA8R8G8B8 = 7,
			eDXTC1 = 8,
			eDXTC3 = 9,
			eDXTC5 = 10,
		} ePIXEL_FORMAT;

		//! The bytes one pixel takes, 0 for an unknown format.
		/*!
		The 4-bit and the compressed formats give nominal values, not exact sizes.
		*/
		unsigned int GetBytesPerPixel( ePIXEL_FORMAT p_eFormat );
	}
}
