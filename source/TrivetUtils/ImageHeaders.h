#pragma once

#include <cstdint>
#include <string>

namespace Trivet
{
	namespace Resources
	{
		//! What the header of an image whose pixels are stored plainly (not compressed) claims.
		struct PlainPixelData
		{
			uint64_t m_uiWidth = 0;
			uint64_t m_uiHeight = 0;
			//! The bytes the file must hold at least for those pixels, headers included where they are known.
			uint64_t m_uiBytes = 0;
		};

		//! Reads the header of a BMP, TGA, PNM, PFM or TIFF file (p_iFormat is FreeImage's format code) whose
		//! pixels are stored plainly; false for another format, a compressed one, or a header that cannot be
		//! read (FreeImage then reports it).
		bool ReadPlainPixelData( int p_iFormat, std::string const & p_strPath, PlainPixelData & p_data );
	}
}
