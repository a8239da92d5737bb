/*
 * Compares the glyph image that FontManager builds with what FreeType renders directly from the
 * same font file. One helper renders a code into a square cell, the other cuts the matching cell
 * out of the image, and both return plain byte strings so that a single comparison covers the
 * cell. The second test checks 'A' pixel by pixel without the helpers, so an error common to both
 * would still show. Both tests are skipped where the font is not installed.
 */
#include "trivetutils/Font.h"
#include "trivetutils/FontManager.h"
#include "trivetutils/ImageManager.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <filesystem>
#include <string>

using Trivet::Resources::FontManager;
using Trivet::Resources::ImageManager;

namespace
{
	char const * const c_szDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

	//! FreeType's own rendering of the code at the font's size, set in an h x h cell from its top-left corner.
	std::string OracleCell( FT_Face p_face, int p_iHeight, unsigned int p_uiCode, bool & p_bInk )
	{
		// Zero-filled, so whatever the glyph does not cover counts as empty.
		std::string l_result( std::size_t( p_iHeight ) * p_iHeight, '\0' );
		p_bInk = false;

		// FreeType returns zero on success, so any other value is the failure.
		if ( FT_Load_Char( p_face, p_uiCode, FT_LOAD_RENDER ) )
		{
			ADD_FAILURE() << "FT_Load_Char " << p_uiCode;
			return l_result;
		}

		FT_Bitmap const & l_bitmap = p_face->glyph->bitmap;
		EXPECT_EQ( FT_PIXEL_MODE_GRAY, l_bitmap.pixel_mode );

		// Stops at the smaller of bitmap and cell: a larger glyph loses its bottom rows and right
		// columns.
		for ( unsigned int i = 0; i < l_bitmap.rows && i < unsigned( p_iHeight ); ++i )
		{
			for ( unsigned int j = 0; j < l_bitmap.width && j < unsigned( p_iHeight ); ++j )
			{
				// Rows are pitch bytes apart, which need not equal the width. The signed cast
				// matters because the pitch can be negative.
				unsigned char l_value = l_bitmap.buffer[std::ptrdiff_t( i ) * l_bitmap.pitch + j];
				l_result[i * p_iHeight + j] = char( l_value );
				p_bInk |= l_value != 0;
			}
		}

		return l_result;
	}

	//! The luminance bytes of the cell of the code in the font's glyph image.
	std::string FontCell( Trivet::Resources::Image const & p_image, int p_iHeight, unsigned int p_uiCode )
	{
		std::string l_result;
		// The image is 16 cells wide.
		std::size_t l_width = std::size_t( p_iHeight ) * 16;

		for ( int i = 0; i < p_iHeight; ++i )
		{
			for ( int j = 0; j < p_iHeight; ++j )
			{
				// For code 97 at height 11 the cell is in row 97 / 16 = 6 and column 97 % 16 = 1,
				// so it starts at pixel row 66, column 11. With a width of 176 that is byte ( 66 *
				// 176 + 11 ) * 2 = 23254.
				std::size_t l_row = ( p_uiCode / 16 ) * std::size_t( p_iHeight ) + i;
				std::size_t l_col = ( p_uiCode % 16 ) * std::size_t( p_iHeight ) + j;
				// A pixel takes two bytes, of which this reads the first.
				l_result += char( p_image.GetBuffer()[( l_row * l_width + l_col ) * 2] );
			}
		}

		return l_result;
	}
}

TEST( Font, CellsMatchFreeTypeRendering )
{
	if ( !std::filesystem::exists( c_szDejaVu ) )
	{
		GTEST_SKIP() << c_szDejaVu << " is not installed";
	}

	FT_Library l_library = nullptr;
	ASSERT_EQ( 0, FT_Init_FreeType( &l_library ) );
	FT_Face l_face = nullptr;
	ASSERT_EQ( 0, FT_New_Face( l_library, c_szDejaVu, 0, &l_face ) );

	// 16 fits 'A' whole; at 11 and 30 many glyphs are cut by the cell.
	for ( int l_iHeight : { 16, 11, 30 } )
	{
		SCOPED_TRACE( l_iHeight );
		ImageManager l_images;
		FontManager l_fonts;
		std::shared_ptr< Trivet::Resources::Font > l_pFont = l_fonts.LoadFont( "sans", c_szDejaVu, l_iHeight, &l_images );
		ASSERT_TRUE( l_pFont );
		ASSERT_TRUE( l_pFont->GetImage() );
		// Sizes are in 64ths of a point. At 96 dpi a height of 16 becomes 16 * 96 / 72, about 21
		// pixels, which is why glyphs can outgrow their cell. It has to match the size the font
		// was loaded at, or no cell would agree.
		ASSERT_EQ( 0, FT_Set_Char_Size( l_face, l_iHeight * 64, l_iHeight * 64, 96, 96 ) );
		unsigned int l_uiInked = 0;

		for ( unsigned int l_uiCode = 0; l_uiCode < 255; ++l_uiCode )
		{
			SCOPED_TRACE( l_uiCode );
			bool l_bInk = false;
			std::string l_expected = OracleCell( l_face, l_iHeight, l_uiCode, l_bInk );
			EXPECT_EQ( l_expected, FontCell( *l_pFont->GetImage(), l_iHeight, l_uiCode ) );
			l_uiInked += l_bInk ? 1 : 0;
		}

		// Code 255 is left out of the loop because its cell is expected to stay blank, whatever
		// FreeType has for it.
		EXPECT_EQ( std::string( std::size_t( l_iHeight ) * l_iHeight, '\0' ), FontCell( *l_pFont->GetImage(), l_iHeight, 255 ) );
		// Most codes draw something, so the comparison is not one of empty cells.
		EXPECT_GT( l_uiInked, 180u );
	}

	// The face goes first, because closing the library also discards the faces it still holds.
	FT_Done_Face( l_face );
	FT_Done_FreeType( l_library );
}

TEST( Font, CellOfAIsTheWholeGlyph )
{
	if ( !std::filesystem::exists( c_szDejaVu ) )
	{
		GTEST_SKIP() << c_szDejaVu << " is not installed";
	}

	FT_Library l_library = nullptr;
	ASSERT_EQ( 0, FT_Init_FreeType( &l_library ) );
	FT_Face l_face = nullptr;
	ASSERT_EQ( 0, FT_New_Face( l_library, c_szDejaVu, 0, &l_face ) );
	ASSERT_EQ( 0, FT_Set_Char_Size( l_face, 16 * 64, 16 * 64, 96, 96 ) );
	ASSERT_EQ( 0, FT_Load_Char( l_face, 'A', FT_LOAD_RENDER ) );
	// Refers to the face's glyph slot, which another load on l_face would overwrite; none follows.
	FT_Bitmap const & l_bitmap = l_face->glyph->bitmap;
	// The glyph must fit the cell, so that the loop below compares all of it.
	ASSERT_LE( l_bitmap.width, 16u );
	ASSERT_LE( l_bitmap.rows, 16u );

	ImageManager l_images;
	FontManager l_fonts;
	std::shared_ptr< Trivet::Resources::Font > l_pFont = l_fonts.LoadFont( "sans", c_szDejaVu, 16, &l_images );
	ASSERT_TRUE( l_pFont );
	unsigned char const * l_pPixels = l_pFont->GetImage()->GetBuffer();

	// 'A' is cell (1, 4) of the 256 x 256 image: pixel (i, j) at ((64 + i) * 256 + 16 + j) * 2.
	for ( unsigned int i = 0; i < 16; ++i )
	{
		for ( unsigned int j = 0; j < 16; ++j )
		{
			// Pixels of the cell beyond the bitmap must be zero.
			unsigned char l_expected = i < l_bitmap.rows && j < l_bitmap.width ? l_bitmap.buffer[std::ptrdiff_t( i ) * l_bitmap.pitch + j] : 0;
			std::size_t l_offset = ( ( 64 + i ) * 256 + 16 + j ) * 2;
			ASSERT_EQ( l_expected, l_pPixels[l_offset] ) << i << ", " << j;
			// The second byte of the pixel carries the same value as the first.
			ASSERT_EQ( l_expected, l_pPixels[l_offset + 1] ) << i << ", " << j;
		}
	}

	FT_Done_Face( l_face );
	FT_Done_FreeType( l_library );
}
