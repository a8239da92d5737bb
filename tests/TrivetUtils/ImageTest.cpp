/*
 * Builds image files byte by byte, loads them through the ImageManager or directly through the
 * ImageLoader, and compares the result with pixels in 32-bit BGRA, bottom row first. Small writers
 * for BMP, PNG and GIF take the header sizes apart from the pixel data, so the same helpers make
 * both correct files and files whose headers claim too much. ImageMagick, where installed, serves
 * as a second source of files and expected pixels. The manager turns a failed load into a null
 * image and one logged error, while the loader throws; the tests pin both, along with the pixel
 * budget, which is shared by all loaders, and the reuse of registered names.
 */
#include "trivetutils/Exception.h"
#include "trivetutils/ImageLoader.h"
#include "trivetutils/ImageManager.h"
#include "trivetutils/PixelFormat.h"

#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using Trivet::String;
using Trivet::Resources::Buffer;
using ImageResource = Trivet::Resources::Image;
using Trivet::Resources::ImageLoader;
using Trivet::Resources::ImageManager;
using Trivet::Resources::ResourceLoadingError;
using Trivet::Utils::Path;

namespace
{
	typedef std::vector< uint8_t > Bytes;

	//! A BGRA pixel as the loader delivers it.
	Bytes Bgra( uint8_t p_r, uint8_t p_g, uint8_t p_b, uint8_t p_a = 255 )
	{
		// The parameters come in the usual red, green, blue order and are swapped here, so the
		// expectations below read naturally. Alpha defaults to 255, the value expected from
		// formats without an alpha channel.
		return Bytes{ p_b, p_g, p_r, p_a };
	}

	// Appends the parts in the given order, so the caller has to list the bottom row first.
	Bytes Join( std::vector< Bytes > const & p_parts )
	{
		Bytes l_result;

		for ( Bytes const & l_part : p_parts )
		{
			l_result.insert( l_result.end(), l_part.begin(), l_part.end() );
		}

		return l_result;
	}

	// Copies the whole buffer by its size, not by its filled count; the tests check the filled
	// count separately where it matters.
	Bytes Pixels( ImageResource const & p_image )
	{
		Buffer< unsigned char > const & l_pixels = p_image.GetPixels();
		return Bytes( l_pixels.GetBuffer(), l_pixels.GetBuffer() + l_pixels.GetSize() );
	}

	std::string Le16( uint32_t p_value )
	{
		// Low byte first: 300 is 0x012C and gives 2C 01. Bits above the sixteenth are dropped. The
		// braces make a string of exactly two characters, so zero bytes are kept.
		return std::string{ char( p_value & 0xFF ), char( ( p_value >> 8 ) & 0xFF ) };
	}

	std::string Le32( uint32_t p_value )
	{
		return Le16( p_value & 0xFFFF ) + Le16( p_value >> 16 );
	}

	std::string Be32( uint32_t p_value )
	{
		// High byte first, as PNG stores its lengths, sizes and checksums: 300 gives 00 00 01 2C.
		return std::string{ char( p_value >> 24 ), char( ( p_value >> 16 ) & 0xFF ), char( ( p_value >> 8 ) & 0xFF ), char( p_value & 0xFF ) };
	}

	//! A Windows bitmap: file header, 40-byte info header, palette, then the rows as given.
	std::string Bmp( int32_t p_width, int32_t p_height, uint16_t p_bpp, std::string const & p_palette, std::string const & p_rows )
	{
		// The pixel rows start after both headers and the palette: at 54 without a palette, at 54
		// + 1024 = 1078 with 256 entries of 4 bytes. The rows are not checked against the width
		// and height, which lets a test write a header that claims more than the file holds.
		uint32_t l_offset = uint32_t( 14 + 40 + p_palette.size() );
		std::string l_result = "BM" + Le32( uint32_t( l_offset + p_rows.size() ) ) + Le32( 0 ) + Le32( l_offset );
		// A negative height marks rows stored top-down. The cast to unsigned keeps its two's
		// complement bits, so -2 is written as FE FF FF FF.
		l_result += Le32( 40 ) + Le32( uint32_t( p_width ) ) + Le32( uint32_t( p_height ) ) + Le16( 1 ) + Le16( p_bpp );
		l_result += Le32( 0 ) + Le32( uint32_t( p_rows.size() ) ) + Le32( 2835 ) + Le32( 2835 );
		l_result += Le32( p_palette.empty() ? 0 : uint32_t( p_palette.size() / 4 ) ) + Le32( 0 );
		return l_result + p_palette + p_rows;
	}

	// The CRC-32 that PNG demands for each chunk, computed bit by bit without a table. A wrong
	// value would make the decoder reject files that are meant to be valid.
	uint32_t Crc32( std::string const & p_data )
	{
		uint32_t l_crc = 0xFFFFFFFFu;

		for ( char l_char : p_data )
		{
			// The cast matters where char is signed: without it a byte of 0x80 or more would be
			// sign-extended and disturb the upper 24 bits.
			l_crc ^= uint8_t( l_char );

			for ( int k = 0; k < 8; ++k )
			{
				// Subtracting the low bit from zero gives a mask of all ones or all zeros, so the
				// polynomial is applied only when the bit shifted out was 1.
				l_crc = ( l_crc >> 1 ) ^ ( 0xEDB88320u & ( 0u - ( l_crc & 1u ) ) );
			}
		}

		return ~l_crc;
	}

	std::string PngChunk( std::string const & p_type, std::string const & p_data )
	{
		// The length counts the data alone, while the checksum covers the type and the data. An
		// empty chunk such as IEND therefore still has a checksum to compute.
		return Be32( uint32_t( p_data.size() ) ) + p_type + p_data + Be32( Crc32( p_type + p_data ) );
	}

	//! A PNG (colour type 0 grey, 2 RGB, 6 RGBA), rows top-down, stored in one uncompressed deflate block.
	std::string Png( uint32_t p_width, uint32_t p_height, uint8_t p_colourType, std::string const & p_rows, uint8_t p_bitDepth = 8 )
	{
		// The row size follows from the data, not from the width and colour type, so a caller may
		// pass too few bytes or none. The test for zero height avoids a division by zero.
		std::size_t l_rowSize = p_height ? p_rows.size() / p_height : 0;
		std::string l_raw;

		for ( uint32_t l_row = 0; l_row < p_height; ++l_row )
		{
			// PNG puts a filter byte before each row, and 0 means that the row is stored
			// unchanged. Two RGBA rows of 8 bytes thus become 18 raw bytes.
			l_raw += '\0' + p_rows.substr( l_row * l_rowSize, l_rowSize );
		}

		// Adler-32 of the raw rows, which closes a zlib stream: one running sum of the bytes,
		// starting at 1, and one sum of those sums, both modulo 65521.
		uint32_t l_a = 1;
		uint32_t l_b = 0;

		for ( char l_char : l_raw )
		{
			l_a = ( l_a + uint8_t( l_char ) ) % 65521;
			l_b = ( l_b + l_a ) % 65521;
		}

		// Two bytes of zlib header, then 01 for a last block that is stored, its length and the
		// complement of that length. The length field has 16 bits, so the rows and their filter
		// bytes must stay within 65535 bytes; the widest case here uses 60001.
		std::string l_zlib = std::string( "\x78\x01\x01", 3 ) + Le16( uint32_t( l_raw.size() ) ) + Le16( ~uint32_t( l_raw.size() ) & 0xFFFF ) + l_raw + Be32( ( l_b << 16 ) | l_a );
		std::string l_header = Be32( p_width ) + Be32( p_height ) + std::string{ char( p_bitDepth ), char( p_colourType ), 0, 0, 0 };
		return std::string( "\x89PNG\r\n\x1a\n", 8 ) + PngChunk( "IHDR", l_header ) + PngChunk( "IDAT", l_zlib ) + PngChunk( "IEND", "" );
	}

	//! A GIF of a two-colour table (red, blue), an optional comment, and one frame of the given size and LZW data.
	std::string Gif( uint32_t p_width, uint32_t p_height, uint32_t p_frameWidth, uint32_t p_frameHeight, std::string const & p_lzw, bool p_bComment )
	{
		// The flag byte 0x80 announces a global colour table of two entries. The explicit length
		// of 9 is needed because the literal contains zero bytes.
		std::string l_result = "GIF89a" + Le16( p_width ) + Le16( p_height ) + std::string( "\x80\x00\x00\xFF\x00\x00\x00\x00\xFF", 9 );

		if ( p_bComment )
		{
			// Two sub-blocks, "hello" and "abc", each after its length, then the closing zero. The
			// literal is split after \x03 because a, b and c are hexadecimal digits and would
			// otherwise be read as part of the escape.
			l_result += std::string( "\x21\xFE\x05hello\x03" "abc\x00", 13 );
		}

		// The first four zero bytes are the frame's left and top position. The frame has a size of
		// its own, which may exceed the screen size given in the header, and the tests vary the
		// two independently.
		return l_result + "," + Le32( 0 ) + Le16( p_frameWidth ) + Le16( p_frameHeight ) + std::string( 1, '\0' ) + p_lzw + ";";
	}

	// Minimum code size 2, then clear, 0, 1, end in 3-bit codes.
	std::string const c_gifRedBlue = std::string( "\x02\x02\x44\x0A\x00", 5 );

	// Makes pixels comparable with file content, which the temporary folder returns as a string.
	std::string Str( Bytes const & p_bytes )
	{
		return std::string( p_bytes.begin(), p_bytes.end() );
	}

	// 2 x 2: top row red, green; bottom row blue, white.
	Bytes const c_bottomUp2x2 = Join( { Bgra( 0, 0, 255 ), Bgra( 255, 255, 255 ), Bgra( 255, 0, 0 ), Bgra( 0, 255, 0 ) } );

	std::string Bmp24Rows( bool p_bTopDown )
	{
		// Rows of 2 BGR pixels padded to 4 bytes.
		std::string l_bottom = std::string( "\xFF\x00\x00\xFF\xFF\xFF\x00\x00", 8 );
		// In BGR order 00 00 FF is red and 00 FF 00 is green. Two pixels take 6 bytes, so two zero
		// bytes follow to reach a multiple of 4.
		std::string l_top = std::string( "\x00\x00\xFF\x00\xFF\x00\x00\x00", 8 );
		// A bitmap with positive height stores its bottom row first. Both orders describe the same
		// picture, so both must load as c_bottomUp2x2.
		return p_bTopDown ? l_top + l_bottom : l_bottom + l_top;
	}

	std::string GreyPalette()
	{
		std::string l_palette;

		for ( int i = 0; i < 256; ++i )
		{
			// Each entry is blue, green, red and a reserved zero. With equal components, a pixel's
			// index is also its grey value.
			l_palette += std::string{ char( i ), char( i ), char( i ), 0 };
		}

		return l_palette;
	}

	// Each test gets its own folder, log capture and empty manager. The capture is constructed
	// before the manager, so messages logged from the manager's construction onwards are seen.
	class Image : public ::testing::Test
	{
	protected:
		std::shared_ptr< ImageResource > Load( std::string const & p_name, std::string const & p_bytes )
		{
			// The file name doubles as the resource name, so a test can look the image up by the
			// name of its file.
			return m_manager.LoadImage( p_name, Path( m_folder.Write( p_name, p_bytes ) ) );
		}

		//! The lines logged since the capture began, without time stamps.
		std::vector< std::string > Logged()const
		{
			return m_log.Messages();
		}

		TrivetTest::TempFolder m_folder;
		TrivetTest::LogCapture m_log;
		ImageManager m_manager;
	};

	// One hand-made file with the size and the bottom-up BGRA bytes it must load as.
	struct FixtureCase
	{
		char const * m_szName;
		std::string m_bytes;
		uint32_t m_uiWidth;
		uint32_t m_uiHeight;
		Bytes m_expected;
	};
}

TEST_F( Image, BytesPerPixel )
{
	using namespace Trivet::Resources;
	struct Case
	{
		int m_iFormat;
		unsigned int m_uiBytes;
	};

	// The values run one past the known formats at both ends. Unknown values as well as 0 and 1
	// must give 0 bytes, not an error.
	Case const l_cases[] = { { 0, 0 }, { 1, 0 }, { 2, 1 }, { 3, 2 }, { 4, 2 }, { 5, 2 }, { 6, 3 }, { 7, 4 }, { 8, 1 }, { 9, 2 }, { 10, 2 }, { 11, 0 }, { -1, 0 } };

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_iFormat );
		EXPECT_EQ( l_case.m_uiBytes, GetBytesPerPixel( ePIXEL_FORMAT( l_case.m_iFormat ) ) );
	}

	// Pins two enumerators to the numbers used in the table, where 3 stands for 2 bytes and 7 for
	// 4 bytes per pixel.
	EXPECT_EQ( 3, eA8L8 );
	EXPECT_EQ( 7, eA8R8G8B8 );
}

TEST_F( Image, HandWrittenFixturesGiveBottomUpBgra )
{
	// Each row has 3 one-byte pixels and one padding byte. A loader that took the padding for a
	// pixel would shift the second row.
	std::string l_greyRows = std::string( "\x00\x80\xFF\x00\x07\x40\xC8\x00", 8 );
	FixtureCase const l_cases[] =
	{
		{ "rgb.bmp", Bmp( 2, 2, 24, "", Bmp24Rows( false ) ), 2, 2, c_bottomUp2x2 },
		{ "topdown.bmp", Bmp( 2, -2, 24, "", Bmp24Rows( true ) ), 2, 2, c_bottomUp2x2 },
		// 3 x 2 grey: bottom row 0, 128, 255; top row 7, 64, 200.
		{ "grey.bmp", Bmp( 3, 2, 8, GreyPalette(), l_greyRows ), 3, 2,
			Join( { Bgra( 0, 0, 0 ), Bgra( 128, 128, 128 ), Bgra( 255, 255, 255 ), Bgra( 7, 7, 7 ), Bgra( 64, 64, 64 ), Bgra( 200, 200, 200 ) } ) },
		// Top row (1,2,3) (4,5,6) (7,8,9); bottom row (10,11,12) (13,14,15) (16,17,18).
		{ "rgb.ppm", std::string( "P6\n3 2\n255\n" ) + std::string( "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x10\x11\x12", 18 ), 3, 2,
			Join( { Bgra( 10, 11, 12 ), Bgra( 13, 14, 15 ), Bgra( 16, 17, 18 ), Bgra( 1, 2, 3 ), Bgra( 4, 5, 6 ), Bgra( 7, 8, 9 ) } ) },
		{ "grey.pgm", std::string( "P5\n2 1\n255\n\x21\xFE", 13 ), 2, 1, Join( { Bgra( 0x21, 0x21, 0x21 ), Bgra( 0xFE, 0xFE, 0xFE ) } ) },
		{ "rgba.png", Png( 2, 2, 6, std::string( "\xFF\x00\x00\x80\x00\xFF\x00\xFF\x00\x00\xFF\x00\x0A\x14\x1E\x28", 16 ) ), 2, 2,
			Join( { Bgra( 0, 0, 255, 0 ), Bgra( 10, 20, 30, 40 ), Bgra( 255, 0, 0, 128 ), Bgra( 0, 255, 0, 255 ) } ) },
		{ "redblue.gif", Gif( 2, 1, 2, 1, c_gifRedBlue, true ), 2, 1, Join( { Bgra( 255, 0, 0 ), Bgra( 0, 0, 255 ) } ) },
		{ "rgb.png", Png( 3, 1, 2, std::string( "\x01\x02\x03\xFA\xFB\xFC\x80\x00\x7F", 9 ) ), 3, 1,
			Join( { Bgra( 1, 2, 3 ), Bgra( 250, 251, 252 ), Bgra( 128, 0, 127 ) } ) },
	};

	for ( FixtureCase const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_szName );
		std::shared_ptr< ImageResource > l_pImage = Load( l_case.m_szName, l_case.m_bytes );
		ASSERT_TRUE( l_pImage );
		EXPECT_EQ( l_case.m_uiWidth, l_pImage->GetWidth() );
		EXPECT_EQ( l_case.m_uiHeight, l_pImage->GetHeight() );
		EXPECT_EQ( Trivet::Resources::eA8R8G8B8, l_pImage->GetPixelFormat() );
		// In the RGBA case a blue pixel with alpha 0 must keep its blue, which shows that the
		// colours are not multiplied by alpha.
		EXPECT_EQ( l_case.m_expected, Pixels( *l_pImage ) );
		EXPECT_EQ( l_case.m_expected.size(), l_pImage->GetPixels().GetFilled() );
		EXPECT_EQ( String( l_case.m_szName ), l_pImage->GetName() );
		EXPECT_EQ( l_pImage, m_manager.GetElementByName( l_case.m_szName ) );
		EXPECT_EQ( m_folder.File( l_case.m_szName ), l_pImage->GetPath() );
	}

	// A successful load logs nothing, and this is checked once for all the formats above.
	EXPECT_TRUE( Logged().empty() );
}

TEST_F( Image, ImageMagickOracle )
{
	char const * const l_szConvert = "/usr/bin/convert";

	if ( !std::filesystem::exists( l_szConvert ) )
	{
		GTEST_SKIP() << "ImageMagick's convert is not installed at " << l_szConvert;
	}

	struct Case
	{
		char const * m_szFile;
		char const * m_szMake;
	};

	// Lossless formats only; the pixels are made by ImageMagick and read back by it as the oracle. It keeps a
	// TGA's row order as a mere orientation tag, hence -auto-orient before the flip to bottom-up rows.
	Case const l_cases[] =
	{
		{ "gradient.png", "-size 7x5 gradient:red-blue -depth 8 PNG24:" },
		{ "alpha.png", "-size 6x3 xc:none -fill 'rgba(10,200,30,0.5)' -draw \"rectangle 1,0 3,1\" -depth 8 PNG32:" },
		{ "palette.png", "-size 5x4 gradient:yellow-navy -depth 8 PNG8:" },
		{ "grey.png", "-size 4x3 gradient:white-black -colorspace Gray -depth 8 PNG8:" },
		{ "plain.tga", "-size 7x5 gradient:green-white -depth 8 -compress None TGA:" },
		{ "rle.tga", "-size 9x2 gradient:red-black -depth 8 -compress RLE TGA:" },
		{ "topleft.tga", "-size 3x4 gradient:blue-yellow -depth 8 -orient TopLeft -compress None TGA:" },
		// The formats whose pixel data is checked against the file's size before decoding: none is refused.
		{ "rgb.bmp", "-size 7x5 gradient:red-blue -depth 8 BMP3:" },
		{ "palette.bmp", "-size 5x3 gradient:yellow-navy -colors 16 -type Palette BMP3:" },
		{ "raw.ppm", "-size 7x5 gradient:red-blue -depth 8 PPM:" },
		{ "text.ppm", "-size 3x2 gradient:red-blue -depth 8 -compress none PPM:" },
		{ "raw.pgm", "-size 5x3 gradient:white-black -depth 8 PGM:" },
		{ "raw.pbm", "-size 9x2 pattern:checkerboard -monochrome PBM:" },
		{ "plain.tif", "-size 7x5 gradient:red-blue -depth 8 -compress None TIFF:" },
		{ "grey.tif", "-size 6x4 gradient:white-black -colorspace Gray -depth 8 -compress None TIFF:" },
		{ "planes.tif", "-size 5x3 gradient:red-blue -depth 8 -compress None -interlace Plane TIFF:" },
		{ "lzw.tif", "-size 5x3 gradient:red-blue -depth 8 -compress LZW TIFF:" },
	};

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_szFile );
		std::string l_strFile = m_folder.File( l_case.m_szFile );
		std::string l_strRaw = l_strFile + ".bgra";
		// The format prefix ends with a colon and must stand directly before the file name, which
		// is why no space is added between them.
		std::string l_strMake = std::string( l_szConvert ) + " " + l_case.m_szMake + "'" + l_strFile + "'";
		// The second command writes raw BGRA without a header, flipped to start with the bottom
		// row, so its output can be compared byte for byte with the loaded buffer.
		std::string l_strOracle = std::string( l_szConvert ) + " '" + l_strFile + "' -auto-orient -flip -depth 8 'bgra:" + l_strRaw + "'";
		// A failed command stops the test here, since a missing file would otherwise look like a
		// loader error.
		ASSERT_EQ( 0, std::system( l_strMake.c_str() ) ) << l_strMake;
		ASSERT_EQ( 0, std::system( l_strOracle.c_str() ) ) << l_strOracle;

		std::shared_ptr< ImageResource > l_pImage = m_manager.LoadImage( l_case.m_szFile, Path( l_strFile ) );
		ASSERT_TRUE( l_pImage );
		std::string l_expected = TrivetTest::TempFolder::ReadAll( l_strRaw );
		// Compared first, because a wrong size explains a mismatch better than two long byte
		// strings do.
		EXPECT_EQ( l_expected.size(), std::size_t( l_pImage->GetWidth() ) * l_pImage->GetHeight() * 4 );
		EXPECT_EQ( l_expected, Str( Pixels( *l_pImage ) ) );
	}
}

TEST_F( Image, UnreadableFilesGiveAnEmptyImageAndOneLoggedError )
{
	// 4 x 4 RGB pixels take 48 bytes. The damaged PNG cases below are all cut or patched from this
	// valid file.
	std::string l_png = Png( 4, 4, 2, std::string( 48, '\x5A' ) );
	struct Case
	{
		char const * m_szName;
		std::string m_bytes;
		bool m_bWrite;
		std::string m_strDetail;
		// The default covers the files that can't be loaded. A case overrides it when the failure
		// comes later, in the conversion to 32 bits.
		char const * m_szMessage = "Can't load image : ";
	};

	// In a PNG the signature takes 8 bytes and the header chunk 25, so 33 bytes end right after
	// the header, and byte 29 is the first of that chunk's checksum. The DDS header stores the
	// height before the width, so its fields appear in the opposite order to the message. An empty
	// detail means that the log line ends with the path.
	Case const l_cases[] =
	{
		{ "missing.png", "", false, "" },
		{ "notes.txt", "just some words\n", true, "" },
		{ "words.png", "not a picture at all\n", true, "" },
		{ "empty.bmp", "", true, "" },
		{ "half.png", l_png.substr( 0, l_png.size() / 2 ), true, "" },
		{ "headeronly.png", l_png.substr( 0, 33 ), true, "" },
		{ "badcrc.png", l_png.substr( 0, 29 ) + "\xFF" + l_png.substr( 30 ), true, "" },
		// Sizes beyond 16384 x 16384 are refused from the header, before the pixels are decoded.
		{ "wide.png", Png( 20000, 1, 2, std::string( 60000, '\0' ) ), true, " (20000 x 1 pixels, more than 16384 x 16384)" },
		{ "huge.bmp", Bmp( 100000, 100000, 24, "", "" ), true, " (100000 x 100000 pixels, more than 16384 x 16384)" },
		{ "tall.bmp", Bmp( 1, 16385, 24, "", std::string( 16385 * 4, '\0' ) ), true, " (1 x 16385 pixels, more than 16384 x 16384)" },
		// FreeImage decodes these formats whole even for their header: their size is read from the file first.
		{ "screen.gif", Gif( 20000, 3, 2, 1, c_gifRedBlue, false ), true, " (20000 x 3 pixels, more than 16384 x 16384)" },
		{ "frame.gif", Gif( 2, 1, 2, 60000, c_gifRedBlue, true ), true, " (2 x 60000 pixels, more than 16384 x 16384)" },
		{ "huge.dds", "DDS " + Le32( 124 ) + Le32( 0x100F ) + Le32( 70000 ) + Le32( 3 ) + std::string( 108, '\0' ), true, " (3 x 70000 pixels, more than 16384 x 16384)" },
		// Decoded, but 16-bit grey has no 32-bit conversion.
		{ "grey16.png", Png( 2, 1, 0, std::string( "\x12\x34\xAB\xCD", 4 ), 16 ), true, "", "Can't convert image to 32 bits : " },
	};

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_szName );
		// Each case starts with an empty log, so the comparison below also proves that the failure
		// is reported once and not twice.
		m_log.Clear();
		std::string l_strPath = l_case.m_bWrite ? m_folder.Write( l_case.m_szName, l_case.m_bytes ) : m_folder.File( l_case.m_szName );
		std::shared_ptr< ImageResource > l_pImage;
		// The manager reports a failure by a null pointer and the log, not by an exception, unlike
		// the loader used on its own.
		EXPECT_NO_THROW( l_pImage = m_manager.LoadImage( l_case.m_szName, Path( l_strPath ) ) );
		EXPECT_FALSE( l_pImage );
		EXPECT_FALSE( m_manager.HasElement( l_case.m_szName ) );
		EXPECT_EQ( std::vector< std::string >{ "***ERROR*** " + std::string( l_case.m_szMessage ) + l_strPath + l_case.m_strDetail }, Logged() );
	}

	EXPECT_EQ( 0u, m_manager.GetElementCount() );
}

// The formats that store their pixels plainly are refused when the file is shorter than the pixel data
// their header claims, and every format when it has more pixels than the budget: before anything is decoded.
TEST_F( Image, HeadersThatClaimMoreThanTheFileOrTheBudgetAreRefused )
{
	// A little-endian TIFF of one uncompressed strip: width, length, bits, compression, samples.
	auto l_tiff = []( uint32_t p_width, uint32_t p_height, uint32_t p_bits, uint32_t p_compression )
	{
		// The count of directory entries, which must match the number of pairs in the loop below.
		std::string l_strIfd = Le16( 5 );

		for ( std::pair< uint32_t, uint32_t > l_entry : { std::make_pair( 256u, p_width ), std::make_pair( 257u, p_height ), std::make_pair( 258u, p_bits ), std::make_pair( 259u, p_compression ), std::make_pair( 277u, 1u ) } )
		{
			// An entry is the tag, type 3 for a 16-bit value, a count of 1, and the value in the
			// first half of a 4-byte field. Sizes passed to the lambda must therefore stay below
			// 65536.
			l_strIfd += Le16( l_entry.first ) + Le16( 3 ) + Le32( 1 ) + Le16( l_entry.second ) + Le16( 0 );
		}

		// The directory starts at offset 8, right after the header. The whole file is 8 + 2 + 5 *
		// 12 + 4 + 16 = 90 bytes, the figure in the expected message.
		return "II" + Le16( 42 ) + Le32( 8 ) + l_strIfd + Le32( 0 ) + std::string( 16, '\x40' );
	};
	// An 18-byte header for 24-bit pixels (0x18) followed by only 10 bytes of data. The claimed
	// 2000 x 2000 pixels need 2000 * 2000 * 3 + 18 = 12000018 bytes.
	std::string const l_tga = std::string( "\0\0\x02", 3 ) + std::string( 9, '\0' ) + Le16( 2000 ) + Le16( 2000 ) + std::string( "\x18\x20", 2 ) + std::string( 10, '\0' );

	struct Case
	{
		char const * m_szName;
		std::string m_bytes;
		std::string m_strDetail;
	};

	// The needed size is the header plus whole rows: 100 one-bit pixels take 13 bytes, so the PBM
	// needs 11 + 100 * 13 = 1311. A PGM with a maximum of 65535 takes 2 bytes per sample, a PFM 4,
	// and the text PPM is counted with at least one byte per sample. For the TIFF only the pixel
	// data is counted. The budget of 67108864 is 8192 x 8192 pixels; 10000 x 7000 exceeds it
	// although both sides are within 16384.
	Case const l_cases[] =
	{
		{ "short.bmp", Bmp( 4000, 4000, 24, "", std::string( 100, '\0' ) ), " (4000 x 4000 pixels need 48000054 bytes, the file holds 154)" },
		{ "short.tga", l_tga, " (2000 x 2000 pixels need 12000018 bytes, the file holds 28)" },
		{ "short.ppm", "P6\n1000 1000\n255\n" + std::string( 5, '\x7F' ), " (1000 x 1000 pixels need 3000017 bytes, the file holds 22)" },
		{ "short.pgm", "P5 # a comment\n640 480 65535\n" + std::string( 10, '\x7F' ), " (640 x 480 pixels need 614429 bytes, the file holds 39)" },
		{ "short.pbm", "P4\n100 100\n" + std::string( 10, '\x55' ), " (100 x 100 pixels need 1311 bytes, the file holds 21)" },
		{ "text.ppm", "P3\n300 300\n255\n1 2 3\n", " (300 x 300 pixels need 270015 bytes, the file holds 21)" },
		{ "short.pfm", "PF\n300 200\n-1.0\n" + std::string( 8, '\0' ), " (300 x 200 pixels need 720016 bytes, the file holds 24)" },
		{ "short.tif", l_tiff( 3000, 3000, 8, 1 ), " (3000 x 3000 pixels need 9000000 bytes, the file holds 90)" },
		// The 54 bytes that made the loader take gigabytes: over the budget before the file's size counts.
		{ "empty.bmp", Bmp( 16384, 16384, 24, "", "" ), " (16384 x 16384 pixels, more than the budget of 67108864 pixels)" },
		{ "budget.png", Png( 10000, 7000, 2, "" ), " (10000 x 7000 pixels, more than the budget of 67108864 pixels)" },
		{ "budget.gif", Gif( 9000, 9000, 2, 1, c_gifRedBlue, false ), " (9000 x 9000 pixels, more than the budget of 67108864 pixels)" },
		{ "budget.tif", l_tiff( 9000, 9000, 8, 1 ), " (9000 x 9000 pixels, more than the budget of 67108864 pixels)" },
	};

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_szName );
		m_log.Clear();
		std::string const l_strPath = m_folder.Write( l_case.m_szName, l_case.m_bytes );
		std::shared_ptr< ImageResource > l_pImage;
		EXPECT_NO_THROW( l_pImage = m_manager.LoadImage( l_case.m_szName, Path( l_strPath ) ) );
		EXPECT_FALSE( l_pImage );
		// The order of the checks shows in the message: budget.tif is also far too short for its
		// pixels, yet the budget is what gets reported.
		EXPECT_EQ( std::vector< std::string >{ "***ERROR*** Can't load image : " + l_strPath + l_case.m_strDetail }, Logged() );
	}

	// Files as ImageMagick writes them, cut by one byte: the pixel data no longer fits.
	if ( std::filesystem::exists( "/usr/bin/convert" ) )
	{
		for ( char const * l_szFormat : { "BMP3", "PPM", "PGM", "PBM" } )
		{
			SCOPED_TRACE( l_szFormat );
			std::string const l_strFull = m_folder.File( std::string( "full." ) + l_szFormat );
			std::string const l_strMake = "/usr/bin/convert -size 7x5 gradient:red-blue -depth 8 " + std::string( l_szFormat ) + ":'" + l_strFull + "'";
			ASSERT_EQ( 0, std::system( l_strMake.c_str() ) ) << l_strMake;
			// The uncut file must load first, otherwise the throw below could have a cause other
			// than the missing byte.
			ASSERT_TRUE( ImageLoader().LoadFromFile( nullptr, l_strFull ) );
			std::string const l_bytes = TrivetTest::TempFolder::ReadAll( l_strFull );
			std::string const l_strCut = m_folder.Write( std::string( "cut." ) + l_szFormat, l_bytes.substr( 0, l_bytes.size() - 1 ) );
			// The loader is called directly, so the exception arrives here instead of becoming a
			// log line.
			EXPECT_THROW( ImageLoader().LoadFromFile( nullptr, l_strCut ), ResourceLoadingError );
		}
	}
}

TEST_F( Image, ThePixelBudgetIsASetting )
{
	EXPECT_EQ( ImageLoader::GetPixelBudget(), ImageLoader::DefaultPixelBudget );
	EXPECT_EQ( ImageLoader::DefaultPixelBudget, 64u * 1024u * 1024u );
	std::string const l_strPath = m_folder.Write( "small.bmp", Bmp( 2, 2, 24, "", Bmp24Rows( false ) ) );
	// The budget belongs to the class, not to one loader, so it applies to the temporary loaders
	// created below and stays set until it is changed again.
	ImageLoader::SetPixelBudget( 3 );

	try
	{
		ImageLoader().LoadFromFile( nullptr, l_strPath );
		ADD_FAILURE() << "a 2 x 2 image loaded with a budget of 3 pixels";
	}
	catch ( ResourceLoadingError const & p_error )
	{
		EXPECT_NE( std::string( p_error.GetDescription() ).find( "(2 x 2 pixels, more than the budget of 3 pixels)" ), std::string::npos ) << p_error.GetDescription();
	}

	// The limit is inclusive: 2 x 2 pixels are refused with a budget of 3 and accepted with 4.
	ImageLoader::SetPixelBudget( 4 );
	std::shared_ptr< ImageResource > l_pImage = ImageLoader().LoadFromFile( nullptr, l_strPath );
	// Restored before the assertion, because a failed ASSERT_TRUE leaves the test at once and the
	// tiny budget would then make other tests in the same process fail.
	ImageLoader::SetPixelBudget( ImageLoader::DefaultPixelBudget );
	ASSERT_TRUE( l_pImage );
	EXPECT_EQ( Pixels( *l_pImage ), c_bottomUp2x2 );
}

TEST_F( Image, LoaderThrowsWithTheSlashPath )
{
	std::string l_strPath = m_folder.File( "absent.bmp" );
	std::string l_strBackslashed = l_strPath;
	// The message must show the path with slashes, so a backslash that survived the conversion
	// would make the comparison fail.
	l_strBackslashed.replace( l_strBackslashed.rfind( '/' ), 1, "\\" );
	ImageLoader l_loader;

	try
	{
		l_loader.LoadFromFile( &m_manager, l_strBackslashed );
		ADD_FAILURE() << "no exception";
	}
	catch ( ResourceLoadingError const & p_exc )
	{
		EXPECT_EQ( "Can't load image : " + l_strPath, p_exc.GetDescription() );
		EXPECT_EQ( String( "Trivet::Resources::ImageLoader::LoadFromFile" ), p_exc.GetFunction() );
	}

	// The same backslash path reaches an existing file.
	m_folder.Write( "absent.bmp", Bmp( 2, 2, 24, "", Bmp24Rows( false ) ) );
	// The loader that has just thrown is used again, so a failed load must not leave it unusable.
	std::shared_ptr< ImageResource > l_pImage = l_loader.LoadFromFile( &m_manager, l_strBackslashed );
	ASSERT_TRUE( l_pImage );
	EXPECT_EQ( c_bottomUp2x2, Pixels( *l_pImage ) );
	EXPECT_EQ( l_strPath, l_pImage->GetPath() );
	EXPECT_EQ( String(), l_pImage->GetName() );
	// Passing the manager to the loader doesn't register the image. Naming and registering are
	// left to the manager's own LoadImage, so both the name and the registry are still empty here.
	EXPECT_EQ( 0u, m_manager.GetElementCount() );
}

TEST_F( Image, SecondLoadOfANameReturnsTheRegisteredImage )
{
	std::string l_strPath = m_folder.Write( "once.bmp", Bmp( 2, 2, 24, "", Bmp24Rows( false ) ) );
	std::shared_ptr< ImageResource > l_pFirst = m_manager.LoadImage( "shared", Path( l_strPath ) );
	ASSERT_TRUE( l_pFirst );
	// The count rises with each request for the name, not with each shared pointer that the test
	// holds.
	EXPECT_EQ( 1, l_pFirst->GetRefCount() );

	// The file is gone: only the registry can answer.
	std::filesystem::remove( l_strPath );
	std::shared_ptr< ImageResource > l_pSecond = m_manager.LoadImage( "shared", Path( l_strPath ) );
	EXPECT_EQ( l_pFirst, l_pSecond );
	EXPECT_EQ( 2, l_pFirst->GetRefCount() );
	EXPECT_EQ( 1u, m_manager.GetElementCount() );
	EXPECT_TRUE( Logged().empty() );

	// Another name for the same missing path does load, and fails.
	EXPECT_FALSE( m_manager.LoadImage( "other", Path( l_strPath ) ) );
}

TEST_F( Image, CreateImageCopiesThePixels )
{
	// 2 x 2 pixels of 2 bytes give the 8 bytes. The constructor only sets the size; AddArray does
	// the filling.
	Buffer< unsigned char > l_pixels( 8u );
	unsigned char const l_bytes[] = { 1, 2, 3, 4, 5, 6, 7, 8 };
	l_pixels.AddArray( l_bytes, 8u );
	ImageResource::Size l_size( 2u, 2u );

	std::shared_ptr< ImageResource > l_pImage = m_manager.CreateImage( "made", l_size, Trivet::Resources::eA8L8, l_pixels );
	ASSERT_TRUE( l_pImage );
	// Changing the source after the call separates a copy from a shared buffer: with sharing, the
	// first byte of the image would become 99.
	l_pixels.GetBuffer()[0] = 99;
	EXPECT_EQ( ( Bytes{ 1, 2, 3, 4, 5, 6, 7, 8 } ), Pixels( *l_pImage ) );
	EXPECT_EQ( 2u, l_pImage->GetWidth() );
	EXPECT_EQ( 2u, l_pImage->GetHeight() );
	EXPECT_EQ( Trivet::Resources::eA8L8, l_pImage->GetPixelFormat() );
	EXPECT_EQ( String(), l_pImage->GetPath() );
	EXPECT_EQ( String( "made" ), l_pImage->GetName() );

	// A taken name gives the registered image back, whatever the new pixels.
	std::shared_ptr< ImageResource > l_pAgain = m_manager.CreateImage( "made", ImageResource::Size( 1u, 1u ), Trivet::Resources::eL8, Buffer< unsigned char >( 1u ) );
	// The second call passes another size and format. The width, still 2 afterwards, shows that
	// the registered image wasn't rebuilt.
	EXPECT_EQ( l_pImage, l_pAgain );
	EXPECT_EQ( 2, l_pImage->GetRefCount() );
	EXPECT_EQ( 2u, l_pImage->GetWidth() );

	// A file image of the same name is not loaded either.
	EXPECT_EQ( l_pImage, m_manager.LoadImage( "made", Path( m_folder.File( "nothing.png" ) ) ) );
	// The path given to LoadImage names a file that was never written, so an attempt to open it
	// would have left an error in the log.
	EXPECT_TRUE( Logged().empty() );
}
