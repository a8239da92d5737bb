#pragma once

#include "trivetutils/Buffer.h"
#include "trivetutils/MemoryTraced.h"
#include "trivetutils/Path.h"
#include "trivetutils/PixelFormat.h"
#include "trivetutils/Point.h"
#include "trivetutils/Resource.h"

namespace Trivet
{
	namespace Resources
	{
		class ImageManager;

		//! The pixels of one image as bytes, with its size, its pixel format and the file it came from.
		/*!
		Images loaded from files hold bottom-up rows of blue, green, red, alpha bytes (eA8R8G8B8).
		A new image has an empty name: its registry names it.
		*/
		class Image : public Resource< Image >, public MemoryTraced< Image >
		{
		public:
			typedef Math::Point< unsigned int, 2 > Size;

		public:
			//! Copies the pixels and the size; the path stays empty.
			Image( ImageManager * p_pManager, Size const & p_size, ePIXEL_FORMAT p_eFormat, Buffer< unsigned char > const & p_buffer );
			//! Copies the pixels and the size and keeps the path of the file they came from.
			Image( ImageManager * p_pManager, Size const & p_size, ePIXEL_FORMAT p_eFormat, Buffer< unsigned char > const & p_buffer, Utils::Path const & p_path );
			~Image() override;

			Utils::Path const & GetPath()const { return m_path; }
			//! The pixel bytes, row after row.
			unsigned char * GetBuffer() { return m_buffer.GetBuffer(); }
			unsigned char const * GetBuffer()const { return m_buffer.GetBuffer(); }
			//! The pixel bytes with their count.
			Buffer< unsigned char > const & GetPixels()const { return m_buffer; }
			Size const & GetSize()const { return m_size; }
			unsigned int GetWidth()const { return m_size[0]; }
			unsigned int GetHeight()const { return m_size[1]; }
			ePIXEL_FORMAT GetPixelFormat()const { return m_ePixelFormat; }

		private:
			Utils::Path m_path;
			Buffer< unsigned char > m_buffer;
			Size m_size;
			ePIXEL_FORMAT m_ePixelFormat;
		};
	}
}
