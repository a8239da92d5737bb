#pragma once

#include "trivetutils/Image.h"
#include "trivetutils/Manager.h"

#include <memory>

namespace Trivet
{
	namespace Resources
	{
		//! The registry of images by name, so that users naming the same image share one copy.
		/*!
		Neither creation operation throws: a file that cannot be loaded is logged and gives an empty pointer.
		*/
		class ImageManager : public Templates::Manager< Image >
		{
		public:
			ImageManager();
			~ImageManager();

			//! The image registered under the name (its use count raised), else the file loaded and registered.
			std::shared_ptr< Image > LoadImage( String const & p_strName, Utils::Path const & p_path );
			//! The image registered under the name (its use count raised), else a copy of the pixels, registered.
			std::shared_ptr< Image > CreateImage( String const & p_strName, Image::Size const & p_size, ePIXEL_FORMAT p_eFormat, Buffer< unsigned char > const & p_buffer );

		private:
			std::shared_ptr< Image > _register( String const & p_strName, std::shared_ptr< Image > p_pImage );
		};
	}
}
