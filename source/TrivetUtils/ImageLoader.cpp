#include "trivetutils/ImageLoader.h"
#include "trivetutils/Exception.h"
#include "trivetutils/ImageManager.h"

#include <FreeImage.h>

#include <cstring>

namespace Trivet
{
	namespace Resources
	{
		namespace
		{
			char const * const c_szFunction = "Trivet::Resources::ImageLoader::LoadFromFile";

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

				BitmapHolder( BitmapHolder const & ) = delete;
				BitmapHolder & operator=( BitmapHolder const & ) = delete;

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
			}
		}

		std::shared_ptr< Image > ImageLoader::LoadFromFile( ImageManager * p_pManager, String const & p_strPath )
		{
			String l_strPath( p_strPath );
			l_strPath.Replace( "\\", "/" );
			FREE_IMAGE_FORMAT l_eFormat = FreeImage_GetFileType( l_strPath.c_str(), 0 );

			if ( l_eFormat == FIF_UNKNOWN )
			{
				l_eFormat = FreeImage_GetFIFFromFilename( l_strPath.c_str() );
			}

			if ( l_eFormat == FIF_UNKNOWN || !FreeImage_FIFSupportsReading( l_eFormat ) )
			{
				TRIVET_THROW( ResourceLoadingError, "Can't load image : " + l_strPath, c_szFunction );
			}

			// Refuse oversized images from their header, before any pixel is decoded.
			if ( FreeImage_FIFSupportsNoPixels( l_eFormat ) )
			{
				BitmapHolder l_header( FreeImage_Load( l_eFormat, l_strPath.c_str(), FIF_LOAD_NOPIXELS ) );

				if ( !l_header.Get() )
				{
					TRIVET_THROW( ResourceLoadingError, "Can't load image : " + l_strPath, c_szFunction );
				}

				CheckDimensions( l_strPath, FreeImage_GetWidth( l_header.Get() ), FreeImage_GetHeight( l_header.Get() ) );
			}

			BitmapHolder l_bitmap( FreeImage_Load( l_eFormat, l_strPath.c_str(), 0 ) );

			if ( !l_bitmap.Get() || !FreeImage_HasPixels( l_bitmap.Get() ) )
			{
				TRIVET_THROW( ResourceLoadingError, "Can't load image : " + l_strPath, c_szFunction );
			}

			CheckDimensions( l_strPath, FreeImage_GetWidth( l_bitmap.Get() ), FreeImage_GetHeight( l_bitmap.Get() ) );
			BitmapHolder l_converted( FreeImage_ConvertTo32Bits( l_bitmap.Get() ) );
			l_bitmap.Reset();
			std::shared_ptr< Image > l_pReturn;

			if ( l_converted.Get() && FreeImage_GetBPP( l_converted.Get() ) == 32 )
			{
				std::size_t l_width = FreeImage_GetWidth( l_converted.Get() );
				std::size_t l_height = FreeImage_GetHeight( l_converted.Get() );
				std::size_t l_pitch = FreeImage_GetPitch( l_converted.Get() );
				std::size_t l_rowSize = l_width * 4;
				unsigned char const * l_pBits = FreeImage_GetBits( l_converted.Get() );

				if ( l_pBits && l_pitch >= l_rowSize )
				{
					// At most 16384 * 16384 * 4 bytes: fits the buffer's 32-bit size.
					Buffer< unsigned char > l_buffer( uint32_t( l_rowSize * l_height ) );
					l_buffer.Seek( l_buffer.GetSize() );

					// Rows stay bottom-up, as FreeImage keeps them; its rows may be padded.
					for ( std::size_t l_row = 0; l_rowSize && l_row < l_height; ++l_row )
					{
						std::memcpy( l_buffer.GetBuffer() + l_row * l_rowSize, l_pBits + l_row * l_pitch, l_rowSize );
					}

					l_pReturn.reset( new Image( p_pManager, Image::Size( unsigned( l_width ), unsigned( l_height ) ), eA8R8G8B8, l_buffer, Utils::Path( p_strPath ) ) );
				}
			}

			return l_pReturn;
		}
	}
}
