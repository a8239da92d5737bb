#pragma once

#include "trivetutils/Image.h"
#include "trivetutils/ResourceLoader.h"

#include <cstddef>
#include <cstdint>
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
			//! The pixel budget a new process starts with: 64 megapixels (64 x 2^20).
			static constexpr uint64_t DefaultPixelBudget = 64ull * 1024ull * 1024ull;

			//! The most pixels (width x height) an image may have, for every loader of the process.
			static void SetPixelBudget( uint64_t p_uiPixels );
			static uint64_t GetPixelBudget();

		public:
			//! The image of the file, named "" and not registered.
			/*!
			Throws ResourceLoadingError when the file cannot be identified, read or decoded, is larger than
			MaxSide x MaxSide or than the pixel budget, or, for the formats that store their pixels plainly
			(BMP, TGA, PNM, PFM, uncompressed TIFF), is shorter than the pixel data its header claims. Sizes
			are checked from the header, before any pixel is decoded. Returns an empty pointer when the image
			cannot be converted to 32 bits.
			The path is given to FreeImage with '/' separators.
			*/
			std::shared_ptr< Image > LoadFromFile( ImageManager * p_pManager, String const & p_strPath );
		};
	}
}
