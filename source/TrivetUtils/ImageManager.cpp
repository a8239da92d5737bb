/*
 * Hands out shared images by name and makes one only when the name is not yet registered.
 * LoadImage and CreateImage look the name up first and take a reference on a hit; otherwise they
 * make the image and pass it to _register, which looks again under m_mutex before adding it. A
 * failure caught on the way is logged and ends as a null pointer, which _register passes through
 * without storing.
 */
#include "trivetutils/ImageManager.h"
#include "trivetutils/ImageLoader.h"

#include "Trivet3D/main/Logger.h"

#include <exception>

namespace Trivet
{
	namespace Resources
	{
		ImageManager::ImageManager()
		{
		}

		ImageManager::~ImageManager()
		{
		}

		std::shared_ptr< Image > ImageManager::LoadImage( String const & p_strName, Utils::Path const & p_path )
		{
			std::shared_ptr< Image > l_pReturn = GetElementByName( p_strName );

			if ( l_pReturn )
			{
				l_pReturn->Ref();
				return l_pReturn;
			}

			// Loading runs outside the lock taken in _register, so two threads may load the same
			// name at once; the first to register wins.
			try
			{
				ImageLoader l_loader;
				l_pReturn = l_loader.LoadFromFile( this, p_path );

				if ( !l_pReturn )
				{
					Trivet3D::Logger::LogError( "Can't convert image to 32 bits : " + p_path, false );
				}
			}
			catch ( Utils::Exception const & p_exc )
			{
				Trivet3D::Logger::LogError( p_exc.GetDescription(), false );
			}
			catch ( std::exception const & p_exc )
			{
				Trivet3D::Logger::LogError( "Can't load image : " + p_path + " (" + p_exc.what() + ")", false );
			}

			return _register( p_strName, l_pReturn );
		}

		std::shared_ptr< Image > ImageManager::CreateImage( String const & p_strName, Image::Size const & p_size, ePIXEL_FORMAT p_eFormat, Buffer< unsigned char > const & p_buffer )
		{
			std::shared_ptr< Image > l_pReturn = GetElementByName( p_strName );

			if ( l_pReturn )
			{
				l_pReturn->Ref();
				return l_pReturn;
			}

			try
			{
				// If the constructor throws, the pointer stays null.
				l_pReturn.reset( new Image( this, p_size, p_eFormat, p_buffer ) );
			}
			catch ( std::exception const & p_exc )
			{
				Trivet3D::Logger::LogError( "Can't create image " + p_strName + " (" + p_exc.what() + ")", false );
			}

			return _register( p_strName, l_pReturn );
		}

		std::shared_ptr< Image > ImageManager::_register( String const & p_strName, std::shared_ptr< Image > p_pImage )
		{
			if ( p_pImage )
			{
				MultiThreading::ScopedLock l_lock( m_mutex );
				// This lookup and AddElement must share one lock, or two threads could both find
				// the name free.
				std::shared_ptr< Image > l_pRegistered = GetElementByName( p_strName );

				// Another thread registered the name meanwhile: share its image rather than keep a stray copy.
				if ( l_pRegistered )
				{
					l_pRegistered->Ref();
					p_pImage = l_pRegistered;
				}
				else
				{
					p_pImage->SetName( p_strName );
					AddElement( p_pImage );
				}
			}

			return p_pImage;
		}
	}
}
