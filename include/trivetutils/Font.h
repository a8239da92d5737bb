#pragma once

#include "trivetutils/Buffer.h"
#include "trivetutils/Image.h"
#include "trivetutils/MemoryTraced.h"
#include "trivetutils/Resource.h"

#include <memory>

struct FT_FaceRec_;

namespace Trivet
{
	namespace Resources
	{
		class FontManager;
		class ImageManager;

		//! The glyphs of the character codes 0 to 254 of a font file, rendered at one height into one image.
		/*!
		The glyph image is a 16 x 16 grid of height x height cells, declared 16 height x 16 height pixels of
		eA8L8: glyph c fills the cell of column c mod 16 and row c div 16, rows from the top, its bitmap in the
		top-left corner of the cell and cut at the cell's edges; both bytes of a pixel hold its coverage.
		Cell 255 stays empty. The image is registered in the image manager as "Font_" and the font's name.
		*/
		class Font : public Resource< Font >, public MemoryTraced< Font >
		{
		public:
			static constexpr int MinHeight = 1;
			static constexpr int MaxHeight = 512;

		public:
			//! Loads the glyphs; throws ResourceLoadingError when the height is out of range or FreeType fails.
			Font( FontManager * p_pManager, String const & p_strName, String const & p_strPath, int p_iHeight, ImageManager * p_pImageManager );
			~Font() override;

			//! Renders the glyphs of the file at the height (in points at 96 dpi, also the cell side in pixels).
			void Initialise( String const & p_strPath, int p_iHeight, ImageManager * p_pImageManager );

			std::shared_ptr< Image > GetImage()const { return m_pImage; }
			int GetHeight()const { return m_iHeight; }
			//! The font file, with '/' separators.
			String const & GetPath()const { return m_strPath; }

		private:
			void _loadChar( FT_FaceRec_ * p_pFace, Buffer< unsigned char > & p_buffer, unsigned char p_ucChar );

		private:
			int m_iHeight;
			String m_strPath;
			std::shared_ptr< Image > m_pImage;
		};
	}
}
