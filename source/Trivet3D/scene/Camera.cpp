/*
 * Sets up the view for drawing a scene and stores the camera as text or binary. Render and
 * EndRender form a pair around the drawing: the first leaves a matrix pushed, the second pops it.
 * Position and orientation belong to the parent node, so the reset methods change that node and do
 * nothing without one. The window size is held here and in the viewport, and Resize updates both.
 */
#include "Trivet3D/scene/Camera.h"

#include "Trivet3D/render_system/Pipeline.h"
#include "Trivet3D/scene/Scene.h"
#include "Trivet3D/scene/SceneNode.h"

#include "trivetutils/File.h"
#include "trivetutils/Quaternion.h"

using namespace Trivet;
using namespace Trivet::Math;
using namespace Trivet::Utils;

namespace Trivet3D
{
	Camera::Camera( Scene * p_pScene, String const & p_strName, unsigned int p_uiWidth, unsigned int p_uiHeight, std::shared_ptr< SceneNode > p_pNode, Viewport::eTYPE p_eType )
		: MovableObject( p_pScene, p_strName, eCamera )
		, Renderable< Camera, CameraRenderer >( this )
		, m_viewport( p_uiWidth, p_uiHeight, p_eType )
		, m_uiWindowWidth( p_uiWidth )
		, m_uiWindowHeight( p_uiHeight )
	{
		_attachOnBuild( p_pNode.get() );
	}

	// Does not call _attachOnBuild, unlike the constructor above, so the copy has to be attached
	// separately.
	Camera::Camera( Camera const & p_other )
		: MovableObject( p_other )
		, Renderable< Camera, CameraRenderer >( this, p_other )
		, m_viewport( p_other.m_viewport )
		, m_uiWindowWidth( p_other.m_uiWindowWidth )
		, m_uiWindowHeight( p_other.m_uiWindowHeight )
	{
	}

	Camera & Camera::operator=( Camera const & p_other )
	{
		if ( this != &p_other )
		{
			MovableObject::operator=( p_other );
			Renderable< Camera, CameraRenderer >::operator=( p_other );
			m_viewport = p_other.m_viewport;
			m_uiWindowWidth = p_other.m_uiWindowWidth;
			m_uiWindowHeight = p_other.m_uiWindowHeight;
		}

		return *this;
	}

	Camera::~Camera()
	{
	}

	void Camera::Render( ePRIMITIVE_TYPE p_eDisplayMode )
	{
		m_viewport.Render( p_eDisplayMode );
		// Pushed with or without a node, so that EndRender can pop unconditionally.
		Pipeline::PushMatrix();
		bool l_bHasNode = false;
		SquareMatrix< float, 4 > l_mtxNode;
		Point< float, 3 > l_ptPosition;
		// The host may move the node meanwhile: its values are read under the scene's lock.
		Scene * l_pScene = m_pScene;

		if ( l_pScene )
		{
			l_pScene->GetMutex().Lock();
		}

		if ( SceneNode * l_pNode = GetParent() )
		{
			l_bHasNode = true;
			l_mtxNode = l_pNode->GetRotationMatrix();
			l_ptPosition = l_pNode->GetPosition();
		}

		// Released before the matrix calls below, which need only the copies taken under the lock.
		if ( l_pScene )
		{
			l_pScene->GetMutex().Unlock();
		}

		if ( l_bHasNode )
		{
			Pipeline::MultMatrix( l_mtxNode );
			Pipeline::Translate( l_ptPosition );
		}
	}

	void Camera::EndRender()
	{
		Pipeline::PopMatrix();
	}

	bool Camera::Write( File & p_file )const
	{
		return p_file.WriteText( "camera " + m_strName + "\n{\n" ) > 0
			&& MovableObject::Write( p_file )
			&& m_viewport.Write( p_file )
			&& p_file.WriteText( "}\n" ) > 0;
	}

	bool Camera::Read( File & )
	{
		// Nothing is parsed here: this class writes the text form but does not read it back.
		return false;
	}

	bool Camera::Save( File & p_file )const
	{
		return p_file.Write( m_strName ) && MovableObject::Save( p_file ) && m_viewport.Save( p_file );
	}

	bool Camera::Load( File & p_file )
	{
		String l_strName;
		// Same order as Save. The chain stops at the first failure and undoes nothing: when the
		// viewport fails to load, the new name and node stay in place.
		return p_file.Read( l_strName ) && SetName( l_strName ) && MovableObject::Load( p_file ) && m_viewport.Load( p_file );
	}

	void Camera::Resize( unsigned int p_uiWidth, unsigned int p_uiHeight )
	{
		m_uiWindowWidth = p_uiWidth;
		m_uiWindowHeight = p_uiHeight;
		m_viewport.SetWindowWidth( p_uiWidth );
		m_viewport.SetWindowHeight( p_uiHeight );
	}

	void Camera::ResetPosition()
	{
		if ( SceneNode * l_pNode = GetParent() )
		{
			l_pNode->SetPosition( 0.0f, 0.0f, 0.0f );
		}
	}

	void Camera::ResetOrientation()
	{
		if ( SceneNode * l_pNode = GetParent() )
		{
			l_pNode->SetOrientation( Quaternion::Identity );
		}
	}

	bool Camera::Select( std::shared_ptr< Scene > p_pScene, eSELECTION_MODE p_eMode, void ** p_ppFound, int p_iX, int p_iY )
	{
		return m_pRenderer ? m_pRenderer->Select( p_pScene, p_eMode, p_ppFound, p_iX, p_iY ) : false;
	}
}
