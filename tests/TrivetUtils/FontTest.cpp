/*
 * Loads fonts through a FontManager and checks the glyph image that ends up in the ImageManager
 * passed along with the request. That image is a grid of 16 x 16 square cells, one cell per
 * character code and two bytes per pixel; the helpers turn one cell into text so that a test can
 * compare its shape literally. A fixture gives every test fresh managers and a temporary folder,
 * where a small BDF font with known bitmaps allows exact expectations, while an installed TrueType
 * font allows only looser ones. The other tests cover the errors for bad files and heights, and
 * names that are already registered.
 */
#include "trivetutils/Exception.h"
#include "trivetutils/Font.h"
#include "trivetutils/FontManager.h"
#include "trivetutils/ImageManager.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using Trivet::String;
using Trivet::Resources::FontManager;
using Trivet::Resources::ImageManager;
using Trivet::Resources::ResourceLoadingError;
using FontResource = Trivet::Resources::Font;
using ImageResource = Trivet::Resources::Image;

namespace
{
	// A system font that may be absent, so the test that needs it skips itself instead of failing.
	char const * const c_szDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

	//! A bitmap font of one 8-pixel strike: a blank default glyph, 'A' 5 x 3, 'B' 8 x 8 with its top row
	//! one pixel above the ascent line, and 0xE9 (e acute) 3 x 2.
	char const * const c_szBdf =
		"STARTFONT 2.1\n"
		"FONT -trivet-test-medium-r-normal--8-60-96-96-c-80-iso10646-1\n"
		"SIZE 6 96 96\n"
		"FONTBOUNDINGBOX 8 8 0 -1\n"
		"STARTPROPERTIES 6\n"
		"PIXEL_SIZE 8\n"
		"FONT_ASCENT 7\n"
		"FONT_DESCENT 1\n"
		"DEFAULT_CHAR 32\n"
		"CHARSET_REGISTRY \"ISO10646\"\n"
		"CHARSET_ENCODING \"1\"\n"
		"ENDPROPERTIES\n"
		"CHARS 4\n"
		"STARTCHAR space\nENCODING 32\nSWIDTH 500 0\nDWIDTH 4 0\nBBX 1 1 0 0\nBITMAP\n00\nENDCHAR\n"
		"STARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 6 0\nBBX 5 3 0 0\nBITMAP\n88\nF8\n50\nENDCHAR\n"
		"STARTCHAR B\nENCODING 66\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 8 8 0 -1\nBITMAP\nFF\n81\nA5\n81\nC3\nBD\n81\nFF\nENDCHAR\n"
		"STARTCHAR eacute\nENCODING 233\nSWIDTH 500 0\nDWIDTH 4 0\nBBX 3 2 0 0\nBITMAP\nA0\n40\nENDCHAR\n"
		"ENDFONT\n";

	//! The coverage of the pixel (i, j) of the cell of code c: its luminance byte.
	uint8_t Coverage( ImageResource const & p_image, int p_iHeight, int p_iCode, int i, int j )
	{
		// The image is 16 cells wide, and a cell is as wide as it is high. With height 6, 'A' (65)
		// lies in cell row 4 and cell column 1, so its top-left pixel is at row 24, column 6 of a
		// 96-pixel-wide image: byte (24 * 96 + 6) * 2 = 4620. The byte after it holds the alpha of
		// the same pixel.
		std::size_t l_width = std::size_t( p_iHeight ) * 16;
		std::size_t l_row = std::size_t( p_iCode / 16 ) * p_iHeight + i;
		std::size_t l_col = std::size_t( p_iCode % 16 ) * p_iHeight + j;
		return p_image.GetBuffer()[( l_row * l_width + l_col ) * 2];
	}

	//! A cell as text, one line per row, '#' for full coverage, '.' for none, '?' otherwise.
	std::string Cell( ImageResource const & p_image, int p_iHeight, int p_iCode )
	{
		std::string l_result;

		for ( int i = 0; i < p_iHeight; ++i )
		{
			for ( int j = 0; j < p_iHeight; ++j )
			{
				uint8_t l_value = Coverage( p_image, p_iHeight, p_iCode, i, j );
				// Partial coverage becomes '?', so a smoothed edge can't pass for a full or an
				// empty pixel when a cell is compared with a literal drawing.
				l_result += l_value == 255 ? '#' : ( l_value == 0 ? '.' : '?' );
			}

			l_result += '\n';
		}

		return l_result;
	}

	// Checks that both bytes of each pixel are equal, which lets Coverage read just the first one.
	// An odd size fails at once, and this also keeps the read at i + 1 inside the buffer.
	bool LuminanceIsAlpha( ImageResource const & p_image )
	{
		Trivet::Resources::Buffer< unsigned char > const & l_pixels = p_image.GetPixels();
		bool l_bReturn = l_pixels.GetSize() % 2 == 0;

		for ( uint32_t i = 0; l_bReturn && i < l_pixels.GetSize(); i += 2 )
		{
			l_bReturn = l_pixels[i] == l_pixels[i + 1];
		}

		return l_bReturn;
	}

	// The fixture has the same name as the class under test, hence the FontResource alias at the
	// top. Members are destroyed in reverse order: the fonts go first, then the images, and the
	// folder with the font files last.
	class Font : public ::testing::Test
	{
	protected:
		std::string BdfFont()const
		{
			// Writes the font anew on each call and returns its path, so a test that removes the
			// file doesn't disturb the others.
			return m_folder.Write( "tiny.bdf", c_szBdf );
		}

		TrivetTest::TempFolder m_folder;
		ImageManager m_images;
		FontManager m_fonts;
	};
}

// The glyph shapes depend on the installed font and its rasteriser, so this test checks the layout
// and whether cells hold ink, not exact pixels.
TEST_F( Font, TrueTypeGlyphImageLayout )
{
	if ( !std::filesystem::exists( c_szDejaVu ) )
	{
		GTEST_SKIP() << c_szDejaVu << " is not installed";
	}

	std::shared_ptr< FontResource > l_pFont = m_fonts.LoadFont( "sans", c_szDejaVu, 16, &m_images );
	ASSERT_TRUE( l_pFont );
	EXPECT_EQ( 16, l_pFont->GetHeight() );
	EXPECT_EQ( String( c_szDejaVu ), l_pFont->GetPath() );
	EXPECT_EQ( String( "sans" ), l_pFont->GetName() );

	std::shared_ptr< ImageResource > l_pImage = l_pFont->GetImage();
	ASSERT_TRUE( l_pImage );
	EXPECT_EQ( Trivet::Resources::eA8L8, l_pImage->GetPixelFormat() );
	EXPECT_EQ( 256u, l_pImage->GetWidth() );
	EXPECT_EQ( 256u, l_pImage->GetHeight() );
	// 256 x 256 pixels of 2 bytes. The filled count must match too, since a buffer can have its
	// size without having been filled.
	EXPECT_EQ( 131072u, l_pImage->GetPixels().GetSize() );
	EXPECT_EQ( 131072u, l_pImage->GetPixels().GetFilled() );
	EXPECT_EQ( String(), l_pImage->GetPath() );
	// The font registers its image under its own name with the prefix "Font_", and the manager
	// must hold that same object, not a copy.
	EXPECT_EQ( l_pImage, m_images.GetElementByName( "Font_sans" ) );
	EXPECT_TRUE( LuminanceIsAlpha( *l_pImage ) );

	std::string l_strEmpty;

	for ( int i = 0; i < 16; ++i )
	{
		l_strEmpty += std::string( 16, '.' ) + "\n";
	}

	EXPECT_EQ( l_strEmpty, Cell( *l_pImage, 16, 255 ) );
	EXPECT_EQ( l_strEmpty, Cell( *l_pImage, 16, ' ' ) );
	EXPECT_NE( l_strEmpty, Cell( *l_pImage, 16, 'A' ) );
	EXPECT_NE( l_strEmpty, Cell( *l_pImage, 16, 0xE9 ) );

	// The glyph sits in the top-left corner: its first column and its first row carry ink.
	bool l_bLeft = false;
	bool l_bTop = false;

	// 'H' suits this check because its stems touch both the left and the top edge of the glyph's
	// box. One inked pixel along each edge is enough, so smoothing doesn't matter.
	for ( int k = 0; k < 16; ++k )
	{
		l_bLeft |= Coverage( *l_pImage, 16, 'H', k, 0 ) != 0;
		l_bTop |= Coverage( *l_pImage, 16, 'H', 0, k ) != 0;
	}

	EXPECT_TRUE( l_bLeft );
	EXPECT_TRUE( l_bTop );
}

TEST_F( Font, BitmapFontGivesExactCells )
{
	// 6 points at 96 dpi ask for the font's 8-pixel strike; cells are 6 x 6.
	std::shared_ptr< FontResource > l_pFont = m_fonts.LoadFont( "tiny", BdfFont(), 6, &m_images );
	ASSERT_TRUE( l_pFont );
	std::shared_ptr< ImageResource > l_pImage = l_pFont->GetImage();
	ASSERT_TRUE( l_pImage );
	EXPECT_EQ( 96u, l_pImage->GetWidth() );
	EXPECT_EQ( 96u, l_pImage->GetHeight() );
	EXPECT_EQ( 96u * 96u * 2u, l_pImage->GetPixels().GetSize() );
	EXPECT_TRUE( LuminanceIsAlpha( *l_pImage ) );

	// The BDF rows are bit masks read from the high bit: 88 is 10001, F8 is 11111 and 50 is 01010
	// in the five columns used. The sixth column and the last three rows stay blank, as the glyph
	// starts in the cell's corner.
	EXPECT_EQ( "#...#.\n"
		"#####.\n"
		".#.#..\n"
		"......\n"
		"......\n"
		"......\n", Cell( *l_pImage, 6, 'A' ) );
	// 8 x 8 cut at the cell's right and bottom edges.
	EXPECT_EQ( "######\n"
		"#.....\n"
		"#.#..#\n"
		"#.....\n"
		"##....\n"
		"#.####\n", Cell( *l_pImage, 6, 'B' ) );
	// The two rows A0 and 40 give 101 and 010. The code is above 127, so this also covers the
	// lower half of the grid.
	EXPECT_EQ( "#.#...\n"
		".#....\n"
		"......\n"
		"......\n"
		"......\n"
		"......\n", Cell( *l_pImage, 6, 0xE9 ) );

	std::string l_strEmpty;

	for ( int i = 0; i < 6; ++i )
	{
		l_strEmpty += "......\n";
	}

	// Codes the font lacks give its blank default glyph; cell 255 is never drawn.
	for ( int l_code : { 0, 32, 64, 67, 200, 254, 255 } )
	{
		SCOPED_TRACE( l_code );
		EXPECT_EQ( l_strEmpty, Cell( *l_pImage, 6, l_code ) );
	}

	// The cells of 'A' and 'B' are the only ink of the whole image.
	uint32_t l_uiInk = 0;

	for ( uint32_t i = 0; i < l_pImage->GetPixels().GetSize(); i += 2 )
	{
		l_uiInk += l_pImage->GetPixels()[i] ? 1 : 0;
	}

	// 'A' has 2 + 5 + 2 inked pixels, the cut 'B' has 6 + 1 + 3 + 1 + 2 + 5, and 0xE9 has 2 + 1. A
	// total of 30 shows that nothing spilled into a neighbouring cell.
	EXPECT_EQ( 9u + 18u + 3u, l_uiInk );
}

TEST_F( Font, BackslashPathIsReadWithSlashes )
{
	std::string l_strPath = BdfFont();
	std::string l_strBackslashed = l_strPath;
	// Only the last separator is changed, which is enough to make the path unusable on Linux
	// unless the loader converts it.
	l_strBackslashed.replace( l_strBackslashed.rfind( '/' ), 1, "\\" );

	std::shared_ptr< FontResource > l_pFont = m_fonts.LoadFont( "tiny", l_strBackslashed, 6, &m_images );
	ASSERT_TRUE( l_pFont );
	EXPECT_EQ( String( l_strPath ), l_pFont->GetPath() );
}

TEST_F( Font, UnreadableFontsThrowTheFaceError )
{
	struct Case
	{
		char const * m_szName;
		char const * m_szContent;
	};

	// A null content means that the file is not written at all, which keeps the missing file apart
	// from the empty one.
	Case const l_cases[] = { { "notes.ttf", "this is no font\n" }, { "empty.ttf", "" }, { "missing.ttf", nullptr } };

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_szName );
		std::string l_strPath = l_case.m_szContent ? m_folder.Write( l_case.m_szName, l_case.m_szContent ) : m_folder.File( l_case.m_szName );

		try
		{
			m_fonts.LoadFont( l_case.m_szName, l_strPath, 12, &m_images );
			ADD_FAILURE() << "no exception";
		}
		catch ( ResourceLoadingError const & p_exc )
		{
			EXPECT_EQ( String( "FT_New_Face failed (there is probably a problem with your font file)" ), p_exc.GetDescription() );
			EXPECT_EQ( String( "Trivet::Resources::Font::Initialise" ), p_exc.GetFunction() );
		}

		// A failed load must leave the name free, otherwise a later request for it would find a
		// broken font.
		EXPECT_FALSE( m_fonts.HasElement( l_case.m_szName ) );
	}

	EXPECT_EQ( 0u, m_images.GetElementCount() );
}

TEST_F( Font, HeightsOutsideTheRangeAreRefused )
{
	std::string l_strPath = BdfFont();

	// The lowest int is written as a subtraction because 2147483648 doesn't fit an int, and the
	// list needs elements of one type.
	for ( int l_iHeight : { 0, -1, -2147483647 - 1, 513, 100000 } )
	{
		SCOPED_TRACE( l_iHeight );

		try
		{
			m_fonts.LoadFont( "bad", l_strPath, l_iHeight, &m_images );
			ADD_FAILURE() << "no exception";
		}
		catch ( ResourceLoadingError const & p_exc )
		{
			// The stream operator appends the number as text, so a height of 513 gives "Font
			// height 513 out of range (1 to 512) : " and the path.
			String l_strExpected( "Font height " );
			l_strExpected << l_iHeight;
			l_strExpected += " out of range (1 to 512) : " + l_strPath;
			EXPECT_EQ( l_strExpected, p_exc.GetDescription() );
		}

		EXPECT_FALSE( m_fonts.HasElement( "bad" ) );
	}

	// The bounds themselves are accepted.
	for ( int l_iHeight : { 1, 512 } )
	{
		SCOPED_TRACE( l_iHeight );
		String l_strName( "edge" );
		l_strName << l_iHeight;
		std::shared_ptr< FontResource > l_pFont = m_fonts.LoadFont( l_strName, l_strPath, l_iHeight, &m_images );
		ASSERT_TRUE( l_pFont );
		ASSERT_TRUE( l_pFont->GetImage() );
		EXPECT_EQ( 16u * unsigned( l_iHeight ), l_pFont->GetImage()->GetWidth() );
		// At height 512 this is 256 cells of 262144 pixels and 2 bytes, 134217728 in all, which
		// still fits 32-bit unsigned arithmetic.
		EXPECT_EQ( 16u * 16u * unsigned( l_iHeight ) * unsigned( l_iHeight ) * 2u, l_pFont->GetImage()->GetPixels().GetSize() );
	}

	// Only the top-left pixel of 'A' fits a 1 x 1 cell.
	std::shared_ptr< ImageResource > l_pOne = m_images.GetElementByName( "Font_edge1" );
	ASSERT_TRUE( l_pOne );
	EXPECT_EQ( "#\n", Cell( *l_pOne, 1, 'A' ) );
	EXPECT_EQ( "#\n", Cell( *l_pOne, 1, 'B' ) );
}

TEST_F( Font, SecondLoadOfANameReturnsTheRegisteredFont )
{
	std::string l_strPath = BdfFont();
	std::shared_ptr< FontResource > l_pFirst = m_fonts.LoadFont( "tiny", l_strPath, 6, &m_images );
	ASSERT_TRUE( l_pFirst );
	EXPECT_EQ( 1, l_pFirst->GetRefCount() );

	// Neither the path nor the height is compared: the file is gone and the height is out of range.
	std::filesystem::remove( l_strPath );
	// Either argument would make a real load throw, so getting a font back proves that the name
	// was looked up before anything else was checked.
	std::shared_ptr< FontResource > l_pSecond = m_fonts.LoadFont( "tiny", l_strPath + ".other", 0, &m_images );
	EXPECT_EQ( l_pFirst, l_pSecond );
	EXPECT_EQ( 2, l_pFirst->GetRefCount() );
	EXPECT_EQ( 6, l_pSecond->GetHeight() );
	EXPECT_EQ( 1u, m_fonts.GetElementCount() );
	EXPECT_EQ( 1u, m_images.GetElementCount() );
}

// The image name a font will use can already be taken by an unrelated image. The font then adopts
// that image as it is, although its size and format don't suit glyph cells.
TEST_F( Font, TakenImageNameGivesTheRegisteredImage )
{
	ImageResource::Size l_size( 1u, 1u );
	Trivet::Resources::Buffer< unsigned char > l_pixels( 4u );
	std::shared_ptr< ImageResource > l_pTaken = m_images.CreateImage( "Font_tiny", l_size, Trivet::Resources::eA8R8G8B8, l_pixels );
	ASSERT_TRUE( l_pTaken );

	std::shared_ptr< FontResource > l_pFont = m_fonts.LoadFont( "tiny", BdfFont(), 6, &m_images );
	ASSERT_TRUE( l_pFont );
	EXPECT_EQ( l_pTaken, l_pFont->GetImage() );
	// One reference comes from the test's own CreateImage and one from the font's request for the
	// same name.
	EXPECT_EQ( 2, l_pTaken->GetRefCount() );
}
