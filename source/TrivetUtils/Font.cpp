/*
 * Rasterises the characters 0 to 254 of a font file into one square texture, a grid of 16 by 16
 * cells indexed by character code, with two bytes per pixel. Construction runs Initialise, which
 * opens the face, lets _loadChar fill one cell per character in a shared buffer, and hands the
 * finished buffer to the image manager. The FreeType objects live only during that call, and small
 * holders release them even when a step throws. What remains is the height, the path and, if a
 * manager was given, the image.
 */
#include "trivetutils/Font.h"
#include "trivetutils/Exception.h"
#include "trivetutils/FontManager.h"
#include "trivetutils/ImageManager.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_BITMAP_H

#include <cstddef>

namespace Trivet
{
	namespace Resources
	{
		namespace
		{
			char const * const c_szInitialise = "Trivet::Resources::Font::Initialise";
			char const * const c_szLoadChar = "Trivet::Resources::Font::_loadChar";

			//! The FreeType objects, each released when it goes out of scope, on every path.
			struct LibraryHolder
			{
				FT_Library m_library = nullptr;

				~LibraryHolder()
				{
					if ( m_library )
					{
						FT_Done_FreeType( m_library );
					}
				}
			};

			struct FaceHolder
			{
				FT_Face m_face = nullptr;

				~FaceHolder()
				{
					if ( m_face )
					{
						FT_Done_Face( m_face );
					}
				}
			};

			struct GlyphHolder
			{
				FT_Glyph m_glyph = nullptr;

				~GlyphHolder()
				{
					if ( m_glyph )
					{
						FT_Done_Glyph( m_glyph );
					}
				}
			};

			struct BitmapHolder
			{
				// Must still be alive when the destructor runs, because FT_Bitmap_Done frees the
				// pixels through it.
				FT_Library m_library;
				FT_Bitmap m_bitmap;

				explicit BitmapHolder( FT_Library p_library )
					: m_library( p_library )
				{
					FT_Bitmap_Init( &m_bitmap );
				}

				~BitmapHolder()
				{
					FT_Bitmap_Done( m_library, &m_bitmap );
				}
			};

			//! The first byte of row p_row counted from the top, whatever the flow of the bitmap.
			unsigned char const * RowFromTop( FT_Bitmap const & p_bitmap, unsigned int p_row )
			{
				// p_row must be below the row count. With 3 rows and a pitch of -4, row 0 starts
				// at byte 8 and row 2 at byte 0.
				std::ptrdiff_t l_pitch = p_bitmap.pitch;

				if ( l_pitch < 0 )
				{
					// An upward flow keeps the bottom row first in memory.
					return p_bitmap.buffer + std::ptrdiff_t( p_bitmap.rows - 1 - p_row ) * -l_pitch;
				}

				return p_bitmap.buffer + std::ptrdiff_t( p_row ) * l_pitch;
			}
		}

		Font::Font( FontManager * p_pManager, String const & p_strName, String const & p_strPath, int p_iHeight, ImageManager * p_pImageManager )
			: Resource< Font >( p_pManager, p_strName )
			, m_iHeight( 0 )
		{
			Initialise( p_strPath, p_iHeight, p_pImageManager );
		}

		Font::~Font()
		{
		}

		void Font::Initialise( String const & p_strPath, int p_iHeight, ImageManager * p_pImageManager )
		{
			m_iHeight = p_iHeight;
			m_strPath = p_strPath;
			m_strPath.Replace( "\\", "/" );

			// Tested before any arithmetic on the height, since the limits keep the side and byte
			// count computed below within 32 bits.
			if ( p_iHeight < MinHeight || p_iHeight > MaxHeight )
			{
				String l_strMessage( "Font height " );
				l_strMessage << p_iHeight;
				l_strMessage += " out of range (";
				l_strMessage << MinHeight;
				l_strMessage += " to ";
				l_strMessage << MaxHeight;
				l_strMessage += ") : " + m_strPath;
				TRIVET_THROW( ResourceLoadingError, l_strMessage, c_szInitialise );
			}

			LibraryHolder l_library;

			if ( FT_Init_FreeType( &l_library.m_library ) )
			{
				l_library.m_library = nullptr;
				TRIVET_THROW( ResourceLoadingError, "FT_Init_FreeType failed", c_szInitialise );
			}

			// Declared after the library so that it is destroyed first: FT_Done_FreeType frees the
			// library's faces too, and FT_Done_Face must not run on a face already freed.
			FaceHolder l_face;

			if ( FT_New_Face( l_library.m_library, m_strPath.c_str(), 0, &l_face.m_face ) )
			{
				l_face.m_face = nullptr;
				TRIVET_THROW( ResourceLoadingError, "FT_New_Face failed (there is probably a problem with your font file)", c_szInitialise );
			}

			// Bitmap-only faces refuse sizes they do not have and keep their own strike: the result is not needed.
			FT_Set_Char_Size( l_face.m_face, FT_F26Dot6( p_iHeight ) * 64, FT_F26Dot6( p_iHeight ) * 64, 96, 96 );

			// 256 cells of h x h two-byte pixels: at most 512 * 512 * 512 bytes.
			uint32_t l_uiSide = uint32_t( p_iHeight ) * 16;
			// A height of 32 gives a side of 512 pixels and 524288 bytes.
			Buffer< unsigned char > l_buffer( l_uiSide * l_uiSide * 2 );
			l_buffer.Seek( l_buffer.GetSize() );

			for ( unsigned int l_code = 0; l_code < 255; ++l_code )
			{
				_loadChar( l_face.m_face, l_buffer, static_cast< unsigned char >( l_code ) );
			}

			// Reached only when each glyph was drawn. Without an image manager the font ends up
			// with no image.
			m_pImage.reset();

			if ( p_pImageManager )
			{
				m_pImage = p_pImageManager->CreateImage( "Font_" + GetName(), Image::Size( l_uiSide, l_uiSide ), eA8L8, l_buffer );
			}
		}

		void Font::_loadChar( FT_FaceRec_ * p_pFace, Buffer< unsigned char > & p_buffer, unsigned char p_ucChar )
		{
			// A character the face does not map has index 0, so its cell shows the font's
			// missing-glyph shape instead of raising an error.
			if ( FT_Load_Glyph( p_pFace, FT_Get_Char_Index( p_pFace, p_ucChar ), FT_LOAD_DEFAULT ) )
			{
				TRIVET_THROW( ResourceLoadingError, "FT_Load_Glyph failed", c_szLoadChar );
			}

			GlyphHolder l_glyph;

			if ( FT_Get_Glyph( p_pFace->glyph, &l_glyph.m_glyph ) )
			{
				l_glyph.m_glyph = nullptr;
				TRIVET_THROW( ResourceLoadingError, "FT_Get_Glyph failed", c_szLoadChar );
			}

			// On success the outline glyph is replaced by the bitmap one; on failure it stays, held for release.
			if ( FT_Glyph_To_Bitmap( &l_glyph.m_glyph, FT_RENDER_MODE_NORMAL, nullptr, 1 ) || l_glyph.m_glyph->format != FT_GLYPH_FORMAT_BITMAP )
			{
				TRIVET_THROW( ResourceLoadingError, "FT_Glyph_To_Bitmap failed", c_szLoadChar );
			}

			FT_Bitmap const * l_pBitmap = &reinterpret_cast< FT_BitmapGlyph >( l_glyph.m_glyph )->bitmap;
			// Starts as an empty bitmap, so releasing it is valid even if no conversion happens.
			// It has to outlive the copy loop, because l_pBitmap may point into it.
			BitmapHolder l_converted( p_pFace->glyph->library );
			unsigned int l_uiMax = 255;

			// 8-bit coverage and 1-bit masks are read as they are; other modes are converted to 8 bits first.
			if ( l_pBitmap->pixel_mode != FT_PIXEL_MODE_GRAY && l_pBitmap->pixel_mode != FT_PIXEL_MODE_MONO )
			{
				if ( FT_Bitmap_Convert( p_pFace->glyph->library, l_pBitmap, &l_converted.m_bitmap, 1 ) )
				{
					TRIVET_THROW( ResourceLoadingError, "FT_Bitmap_Convert failed", c_szLoadChar );
				}

				l_pBitmap = &l_converted.m_bitmap;
			}

			if ( l_pBitmap->pixel_mode == FT_PIXEL_MODE_GRAY && l_pBitmap->num_grays > 1 )
			{
				// Converted bitmaps may use fewer levels than 256. With 4 grays the maximum is 3,
				// and a value of 2 is stretched to 2 * 255 / 3 = 170.
				l_uiMax = unsigned( l_pBitmap->num_grays - 1 );
			}

			std::size_t l_height = std::size_t( m_iHeight );
			// Crops the glyph to its cell, as a larger one would write into its neighbours or past
			// the buffer.
			std::size_t l_rows = l_pBitmap->rows < l_height ? l_pBitmap->rows : l_height;
			std::size_t l_cols = l_pBitmap->width < l_height ? l_pBitmap->width : l_height;
			std::size_t l_stride = l_height * 16 * 2;
			// Character 65 goes to row 4, column 1. At height 32 the stride is 1024, so its cell
			// starts at 4 * 32 * 1024 + 32 * 2 = 131136. The bitmap sits in the top left corner;
			// its bearings are not applied.
			unsigned char * l_pCell = p_buffer.GetBuffer() + ( std::size_t( p_ucChar / 16 ) * l_height * l_stride ) + std::size_t( p_ucChar % 16 ) * l_height * 2;

			for ( std::size_t i = 0; i < l_rows && l_pBitmap->buffer; ++i )
			{
				unsigned char const * l_pRow = RowFromTop( *l_pBitmap, unsigned( i ) );
				unsigned char * l_pDst = l_pCell + i * l_stride;

				for ( std::size_t j = 0; j < l_cols; ++j )
				{
					unsigned int l_uiValue;

					if ( l_pBitmap->pixel_mode == FT_PIXEL_MODE_MONO )
					{
						// The leftmost pixel is the highest bit: column 10 is read from byte 1
						// with mask 0x20.
						l_uiValue = ( l_pRow[j >> 3] & ( 0x80 >> ( j & 7 ) ) ) ? 255 : 0;
					}
					else
					{
						l_uiValue = l_pRow[j];
						l_uiValue = l_uiValue >= l_uiMax ? 255 : l_uiValue * 255 / l_uiMax;
					}

					// Alpha and luminance both get the coverage, so their order within the pixel
					// does not matter.
					l_pDst[j * 2] = static_cast< unsigned char >( l_uiValue );
					l_pDst[j * 2 + 1] = static_cast< unsigned char >( l_uiValue );
				}
			}
		}
	}
}
