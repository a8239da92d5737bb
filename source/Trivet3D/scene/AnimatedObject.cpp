/*
 * Ties a movable object to its group's animation table and stores that tie in files by name alone.
 * Save writes the name, and Load looks it up in the scene, so the scene's geometries must be
 * loaded before the animated objects.
 */
#include "Trivet3D/scene/AnimatedObject.h"

#include "Trivet3D/main/Logger.h"
#include "Trivet3D/scene/Geometry.h"
#include "Trivet3D/scene/MovableObject.h"
#include "Trivet3D/scene/Scene.h"

#include "trivetutils/File.h"

using namespace Trivet;
using namespace Trivet::Utils;

namespace Trivet3D
{
	AnimatedObject::AnimatedObject( Scene * p_pScene, AnimationPtrStrMap * p_pAnimations )
		: m_pAnimations( p_pAnimations )
		, m_pScene( p_pScene )
	{
	}

	AnimatedObject::AnimatedObject( Scene * p_pScene, std::shared_ptr< MovableObject > const & p_pObject, AnimationPtrStrMap * p_pAnimations )
		: m_pAnimations( p_pAnimations )
		, m_pObject( p_pObject )
		, m_pScene( p_pScene )
	{
	}

	AnimatedObject::~AnimatedObject()
	{
	}

	bool AnimatedObject::Save( File & p_file )const
	{
		return p_file.Write( m_pObject ? m_pObject->GetName() : String() );
	}

	bool AnimatedObject::Load( File & p_file )
	{
		String l_strName;
		bool l_bReturn = p_file.Read( l_strName );

		if ( l_bReturn )
		{
			// A null scene takes the same path as an unknown name: the pointer stays empty and the
			// load fails. m_pObject is replaced only on success.
			std::shared_ptr< Geometry > l_pGeometry = m_pScene ? m_pScene->GetGeometry( l_strName ) : std::shared_ptr< Geometry >();

			if ( l_pGeometry )
			{
				m_pObject = l_pGeometry;
			}
			else
			{
				Logger::LogError( "AnimatedObject :: Load - No geometry named [%s]", l_strName.c_str() );
				l_bReturn = false;
			}
		}

		return l_bReturn;
	}
}
