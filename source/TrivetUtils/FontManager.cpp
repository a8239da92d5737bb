/*
 * Hands out fonts by name, building one on the first request and calling Ref on a font found
 * already registered. Building happens before m_mutex is taken, so the name is looked up again
 * under the lock before registration. A std::runtime_error while building yields null.
 */
#include "trivetutils/FontManager.h"
#include "trivetutils/ImageManager.h"

#include <stdexcept>

namespace Trivet
{
	namespace Resources
	{
		FontManager::FontManager()
		{
		}

		FontManager::~FontManager()
		{
		}

		std::shared_ptr< Font > FontManager::LoadFont( String const & p_strName, String const & p_strPath, int p_iHeight, ImageManager * p_pImageManager )
		{
			std::shared_ptr< Font > l_pReturn = GetElementByName( p_strName );

			if ( l_pReturn )
			{
				// The name alone decides: a different path or height is ignored here.
				l_pReturn->Ref();
				return l_pReturn;
			}

			try
			{
				l_pReturn.reset( new Font( this, p_strName, p_strPath, p_iHeight, p_pImageManager ) );
			}
			catch ( std::runtime_error const & )
			{
				return nullptr;
			}

			MultiThreading::ScopedLock l_lock( m_mutex );
			std::shared_ptr< Font > l_pRegistered = GetElementByName( p_strName );

			// Another thread registered the name meanwhile: share its font rather than keep a stray copy.
			if ( l_pRegistered )
			{
				l_pRegistered->Ref();
				l_pReturn = l_pRegistered;
			}
			else
			{
				AddElement( l_pReturn );
			}

			return l_pReturn;
		}
	}
}
