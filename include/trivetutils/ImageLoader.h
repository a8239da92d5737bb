#pragma once

#include "trivetutils/Image.h"
#include "trivetutils/ResourceLoader.h"

#include <cstddef>
#include <memory>

namespace Trivet
{
	namespace Resources
	{
		//! Reads any file FreeImage can read, as 32-bit pixels: bottom-up rows of blue, green, red, alpha.
		class ImageLoader : public ResourceLoader< Image >
		{
		public:
			//! The largest width and height accepted.
			static constexpr std::size_t MaxSide = 16384;

		public:
			//! The image of the file, named "" and not registered.
			/*!
			Throws ResourceLoadingError when the file cannot be identified, read or decoded, or is larger
			than MaxSide x MaxSide; returns an empty pointer when it cannot be converted to 32 bits.
			The path is given to FreeImage with '/' separators.
			*/
			std::shared_ptr< Image > LoadFromFile( ImageManager * p_pManager, String const & p_strPath );
		};
	}
}
