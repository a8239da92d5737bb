/*
 * Tests whether anything is drawn near a window point by rendering the scene once in OpenGL's
 * selection mode through a narrow pick volume. The projection matrix is saved, rebuilt from the
 * pick region and the camera's viewport, and restored after the hits are counted. Nothing is drawn
 * by the other two operations, which are empty.
 */
#include "GlCommon/GlCameraRenderer.h"

#include "Trivet3D/render_system/Pipeline.h"
#include "Trivet3D/scene/Camera.h"
#include "Trivet3D/scene/Scene.h"
#include "Trivet3D/scene/Viewport.h"

#include <GL/glew.h>

namespace Trivet3D
{
	GlCameraRenderer::GlCameraRenderer( SceneManager * p_pSceneManager )
		: CameraRenderer( p_pSceneManager )
	{
	}

	GlCameraRenderer::~GlCameraRenderer()
	{
	}

	bool GlCameraRenderer::Select( std::shared_ptr< Scene > p_pScene, eSELECTION_MODE, void **, int p_iX, int p_iY )
	{
		if ( !p_pScene || !m_pTarget )
		{
			return false;
		}

		GLuint l_selection[32] = { 0 };
		// OpenGL refuses to enter GL_SELECT mode until it has been given a buffer for the hit
		// records.
		glSelectBuffer( 32, l_selection );
		GLint l_viewport[4] = { 0 };
		glGetIntegerv( GL_VIEWPORT, l_viewport );
		Pipeline::MatrixMode( Pipeline::eProjection );
		Pipeline::PushMatrix();
		glRenderMode( GL_SELECT );
		Pipeline::LoadIdentity();
		Pipeline::Point4i l_ptViewport( l_viewport[0], l_viewport[1], l_viewport[2], l_viewport[3] );
		// OpenGL counts rows from the bottom, so y is flipped: with a viewport 600 high, row 100
		// becomes 500.
		Pipeline::PickMatrix( float( p_iX ), float( l_viewport[3] - p_iY ), 2.0f, 2.0f, l_ptViewport );
		Viewport const * l_pViewport = m_pTarget->GetViewport();
		Pipeline::Perspective( l_pViewport->GetFOVY(), l_pViewport->GetRatio(), l_pViewport->GetNearView(), l_pViewport->GetFarView() );
		Pipeline::MatrixMode( Pipeline::eModelView );
		p_pScene->Render( eTriangles, 0.0f );
		GLint l_iHits = glRenderMode( GL_RENDER );
		Pipeline::MatrixMode( Pipeline::eProjection );
		Pipeline::PopMatrix();
		Pipeline::MatrixMode( Pipeline::eModelView );
		return l_iHits >= 1;
	}

	void GlCameraRenderer::Render( ePRIMITIVE_TYPE )
	{
	}

	void GlCameraRenderer::EndRender()
	{
	}
}
