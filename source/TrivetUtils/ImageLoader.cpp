/*
 * Loads an image file through FreeImage and returns it as a 32-bit image with its rows bottom-up.
 * LoadFromFile checks the size in stages: from the plain header, then from FreeImage's header-only
 * load or from PeekSize, and once more after decoding, so that an oversized picture is refused as
 * early as its format allows. CheckDimensions applies the same two limits at each stage, the
 * longest side and a pixel budget shared by the whole process. Refused or undecodable files throw
 * a ResourceLoadingError.
 */
#include "trivetutils/ImageLoader.h"
#include "trivetutils/Exception.h"
#include "trivetutils/ImageManager.h"

#include "ImageHeaders.h"

#include <FreeImage.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace Trivet
{
	namespace Resources
	{
		namespace
		{
			char const * const c_szFunction = "Trivet::Resources::ImageLoader::LoadFromFile";
			// Atomic because the budget may be changed while other threads load. A new value
			// applies from the next check on.
			std::atomic< uint64_t > s_uiPixelBudget( ImageLoader::DefaultPixelBudget );

			//! Unloads a FreeImage bitmap when it goes out of scope.
			class BitmapHolder
			{
			public:
				explicit BitmapHolder( FIBITMAP * p_pBitmap = nullptr )
					: m_pBitmap( p_pBitmap )
				{
				}

				~BitmapHolder()
				{
					Reset();
				}

				// Two holders of one bitmap would unload it twice.
				BitmapHolder( BitmapHolder const & ) = delete;
				BitmapHolder & operator=( BitmapHolder const & ) = delete;

				// Without an argument it frees the bitmap at once instead of at the end of the
				// scope, which LoadFromFile uses to give memory back early.
				void Reset( FIBITMAP * p_pBitmap = nullptr )
				{
					if ( m_pBitmap )
					{
						FreeImage_Unload( m_pBitmap );
					}

					m_pBitmap = p_pBitmap;
				}

				FIBITMAP * Get()const { return m_pBitmap; }

			private:
				FIBITMAP * m_pBitmap;
			};

			void CheckDimensions( String const & p_strPath, std::size_t p_width, std::size_t p_height )
			{
				// The side limit comes first and holds whatever the area: a strip one pixel high
				// is refused if it is too long. A side equal to the limit passes.
				if ( p_width > ImageLoader::MaxSide || p_height > ImageLoader::MaxSide )
				{
					String l_strMessage = "Can't load image : " + p_strPath + " (";
					l_strMessage << static_cast< unsigned long long >( p_width );
					l_strMessage += " x ";
					l_strMessage << static_cast< unsigned long long >( p_height );
					l_strMessage += " pixels, more than ";
					l_strMessage << static_cast< unsigned long long >( ImageLoader::MaxSide );
					l_strMessage += " x ";
					l_strMessage << static_cast< unsigned long long >( ImageLoader::MaxSide );
					l_strMessage += ")";
					TRIVET_THROW( ResourceLoadingError, l_strMessage, c_szFunction );
				}

				// Read once, so that the message quotes the value the size was compared with even
				// if another thread changes the budget.
				uint64_t const l_uiBudget = ImageLoader::GetPixelBudget();

				if ( uint64_t( p_width ) * uint64_t( p_height ) > l_uiBudget )
				{
					String l_strMessage = "Can't load image : " + p_strPath + " (";
					l_strMessage << static_cast< unsigned long long >( p_width );
					l_strMessage += " x ";
					l_strMessage << static_cast< unsigned long long >( p_height );
					l_strMessage += " pixels, more than the budget of ";
					l_strMessage << static_cast< unsigned long long >( l_uiBudget );
					l_strMessage += " pixels)";
					TRIVET_THROW( ResourceLoadingError, l_strMessage, c_szFunction );
				}
			}

			//! For the formats that store their pixels plainly: the header's size, and the pixel data it
			//! claims against what the file holds.
			void CheckPlainPixelData( FREE_IMAGE_FORMAT p_eFormat, String const & p_strPath )
			{
				PlainPixelData l_data;

				// False is no error here: compressed formats and unreadable headers go on to the
				// later checks and to the decoder.
				if ( ReadPlainPixelData( p_eFormat, p_strPath, l_data ) )
				{
					CheckDimensions( p_strPath, std::size_t( l_data.m_uiWidth ), std::size_t( l_data.m_uiHeight ) );
					std::error_code l_error;
					// With the error code this overload does not throw. If the size cannot be
					// found, the comparison is skipped.
					uint64_t const l_uiFileSize = std::filesystem::file_size( std::filesystem::path( std::string( p_strPath ) ), l_error );

					// The claim is a minimum, so a longer file passes. A 24-bit BMP of 1000 x 1000
					// with its pixels at offset 54 needs 3000054 bytes, and a file of 2000 bytes
					// is refused before memory is set aside for its pixels.
					if ( !l_error && l_data.m_uiBytes > l_uiFileSize )
					{
						String l_strMessage = "Can't load image : " + p_strPath + " (";
						l_strMessage << static_cast< unsigned long long >( l_data.m_uiWidth );
						l_strMessage += " x ";
						l_strMessage << static_cast< unsigned long long >( l_data.m_uiHeight );
						l_strMessage += " pixels need ";
						l_strMessage << static_cast< unsigned long long >( l_data.m_uiBytes );
						l_strMessage += " bytes, the file holds ";
						l_strMessage << static_cast< unsigned long long >( l_uiFileSize );
						l_strMessage += ")";
						TRIVET_THROW( ResourceLoadingError, l_strMessage, c_szFunction );
					}
				}
			}

			uint32_t Le16( unsigned char const * p_pBytes )
			{
				return uint32_t( p_pBytes[0] ) | ( uint32_t( p_pBytes[1] ) << 8 );
			}

			// For SGI headers, which are big-endian: the bytes 02 80 (hex) give 640.
			uint32_t Be16( unsigned char const * p_pBytes )
			{
				return ( uint32_t( p_pBytes[0] ) << 8 ) | uint32_t( p_pBytes[1] );
			}

			uint32_t Le32( unsigned char const * p_pBytes )
			{
				return Le16( p_pBytes ) | ( Le16( p_pBytes + 2 ) << 16 );
			}

			//! The larger of the logical screen and the first frame of a GIF.
			bool PeekGifSize( std::ifstream & p_stream, std::size_t & p_width, std::size_t & p_height )
			{
				// Six bytes of signature and seven of logical screen descriptor, whose width and
				// height start at offsets 6 and 8.
				unsigned char l_header[13];

				if ( !p_stream.read( reinterpret_cast< char * >( l_header ), sizeof( l_header ) ) )
				{
					return false;
				}

				p_width = Le16( l_header + 6 );
				p_height = Le16( l_header + 8 );

				if ( l_header[10] & 0x80 )
				{
					// The low three bits n stand for 2^(n+1) colours of 3 bytes: n = 7 skips 768
					// bytes.
					p_stream.seekg( 3 << ( ( l_header[10] & 0x07 ) + 1 ), std::ios::cur );
				}

				// Extensions come before the first image descriptor: skip their sub-blocks.
				int l_iBlock = p_stream.get();

				// 0x21 opens an extension, and the second read in the condition consumes its label
				// byte.
				while ( l_iBlock == 0x21 && p_stream.get() != EOF )
				{
					int l_iSize = p_stream.get();

					// A size of 0 ends the extension. At the end of the file get returns a
					// negative value, which ends the loop as well.
					while ( l_iSize > 0 )
					{
						p_stream.seekg( l_iSize, std::ios::cur );
						l_iSize = p_stream.get();
					}

					l_iBlock = p_stream.get();
				}

				unsigned char l_descriptor[8];

				if ( l_iBlock == 0x2C && p_stream.read( reinterpret_cast< char * >( l_descriptor ), sizeof( l_descriptor ) ) )
				{
					// A frame may be larger than the logical screen. The descriptor starts with
					// the left and top positions, so its size begins at byte 4.
					p_width = std::max< std::size_t >( p_width, Le16( l_descriptor + 4 ) );
					p_height = std::max< std::size_t >( p_height, Le16( l_descriptor + 6 ) );
				}

				// If no image descriptor was found, the logical screen size stands.
				return true;
			}

			//! The size written in the header of the formats FreeImage decodes whole even when asked for the
			//! header only; false when the format is not one of them or the header is short.
			bool PeekSize( FREE_IMAGE_FORMAT p_eFormat, String const & p_strPath, std::size_t & p_width, std::size_t & p_height )
			{
				std::ifstream l_stream( p_strPath, std::ios::binary );
				unsigned char l_header[20];
				bool l_bReturn = false;

				if ( !l_stream )
				{
					return false;
				}

				switch ( p_eFormat )
				{
				case FIF_GIF:
					l_bReturn = PeekGifSize( l_stream, p_width, p_height );
					break;

				case FIF_DDS:
					l_bReturn = bool( l_stream.read( reinterpret_cast< char * >( l_header ), 20 ) );
					// In a DDS header the height comes before the width.
					p_height = Le32( l_header + 12 );
					p_width = Le32( l_header + 16 );
					break;

				case FIF_SGI:
					l_bReturn = bool( l_stream.read( reinterpret_cast< char * >( l_header ), 10 ) );
					p_width = Be16( l_header + 6 );
					p_height = Be16( l_header + 8 );
					break;

				default:
					break;
				}

				return l_bReturn;
			}
		}

		void ImageLoader::SetPixelBudget( uint64_t p_uiPixels )
		{
			s_uiPixelBudget.store( p_uiPixels );
		}

		uint64_t ImageLoader::GetPixelBudget()
		{
			return s_uiPixelBudget.load();
		}

		std::shared_ptr< Image > ImageLoader::LoadFromFile( ImageManager * p_pManager, String const & p_strPath )
		{
			String l_strPath( p_strPath );
			l_strPath.Replace( "\\", "/" );
			FREE_IMAGE_FORMAT l_eFormat = FreeImage_GetFileType( l_strPath.c_str(), 0 );

			// The content decides first. The file name is the fallback, since some formats carry
			// no signature.
			if ( l_eFormat == FIF_UNKNOWN )
			{
				l_eFormat = FreeImage_GetFIFFromFilename( l_strPath.c_str() );
			}

			if ( l_eFormat == FIF_UNKNOWN || !FreeImage_FIFSupportsReading( l_eFormat ) )
			{
				TRIVET_THROW( ResourceLoadingError, "Can't load image : " + l_strPath, c_szFunction );
			}

			// Refuse oversized images from their header, before any pixel is decoded.
			CheckPlainPixelData( l_eFormat, l_strPath );

			if ( FreeImage_FIFSupportsNoPixels( l_eFormat ) )
			{
				BitmapHolder l_header( FreeImage_Load( l_eFormat, l_strPath.c_str(), FIF_LOAD_NOPIXELS ) );

				if ( !l_header.Get() )
				{
					TRIVET_THROW( ResourceLoadingError, "Can't load image : " + l_strPath, c_szFunction );
				}

				CheckDimensions( l_strPath, FreeImage_GetWidth( l_header.Get() ), FreeImage_GetHeight( l_header.Get() ) );
			}
			else
			{
				// If PeekSize does not know the format, loading goes on and the check after
				// decoding is the first to see the size.
				std::size_t l_width = 0;
				std::size_t l_height = 0;

				if ( PeekSize( l_eFormat, l_strPath, l_width, l_height ) )
				{
					CheckDimensions( l_strPath, l_width, l_height );
				}
			}

			BitmapHolder l_bitmap( FreeImage_Load( l_eFormat, l_strPath.c_str(), 0 ) );

			if ( !l_bitmap.Get() || !FreeImage_HasPixels( l_bitmap.Get() ) )
			{
				TRIVET_THROW( ResourceLoadingError, "Can't load image : " + l_strPath, c_szFunction );
			}

			// Repeated on the real bitmap, because the earlier stages may have had no size to
			// judge, and before the 32-bit copy is allocated.
			CheckDimensions( l_strPath, FreeImage_GetWidth( l_bitmap.Get() ), FreeImage_GetHeight( l_bitmap.Get() ) );
			BitmapHolder l_converted( FreeImage_ConvertTo32Bits( l_bitmap.Get() ) );
			// The conversion made its own copy, so the source is released before the image buffer
			// adds a further one.
			l_bitmap.Reset();
			// Stays null if the conversion fails or does not give 32 bits, so callers must expect
			// null as well as an exception.
			std::shared_ptr< Image > l_pReturn;

			if ( l_converted.Get() && FreeImage_GetBPP( l_converted.Get() ) == 32 )
			{
				std::size_t l_width = FreeImage_GetWidth( l_converted.Get() );
				std::size_t l_height = FreeImage_GetHeight( l_converted.Get() );
				std::size_t l_pitch = FreeImage_GetPitch( l_converted.Get() );
				std::size_t l_rowSize = l_width * 4;
				unsigned char const * l_pBits = FreeImage_GetBits( l_converted.Get() );

				// A pitch of at least one packed row keeps each copy below inside the bitmap.
				if ( l_pBits && l_pitch >= l_rowSize )
				{
					// At most 16384 * 16384 * 4 bytes: fits the buffer's 32-bit size.
					Buffer< unsigned char > l_buffer( uint32_t( l_rowSize * l_height ) );
					l_buffer.Seek( l_buffer.GetSize() );

					// Rows stay bottom-up, as FreeImage keeps them; its rows may be padded.
					for ( std::size_t l_row = 0; l_rowSize && l_row < l_height; ++l_row )
					{
						// The target is packed: at a width of 100 pixels, row 2 starts at byte 800
						// whatever the source pitch.
						std::memcpy( l_buffer.GetBuffer() + l_row * l_rowSize, l_pBits + l_row * l_pitch, l_rowSize );
					}

					// The image records the path as the caller wrote it, not the copy with
					// replaced slashes.
					l_pReturn.reset( new Image( p_pManager, Image::Size( unsigned( l_width ), unsigned( l_height ) ), eA8R8G8B8, l_buffer, Utils::Path( p_strPath ) ) );
				}
			}

			return l_pReturn;
		}
	}
}
