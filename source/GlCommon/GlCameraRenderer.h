#pragma once

#include "Trivet3D/render_system/CameraRenderer.h"

namespace Trivet3D
{
	//! Picking for a camera through the fixed-function selection mode; the camera sets its own matrices.
	class GlCameraRenderer : public CameraRenderer
	{
	public:
		explicit GlCameraRenderer( SceneManager * p_pSceneManager );
		~GlCameraRenderer()override;

		//! Draws the scene in GL_SELECT mode within 2 x 2 pixels of the window point; true when something
		//! was hit. Which object was hit is not reported, and the projection stack is left as it was.
		bool Select( std::shared_ptr< Scene > p_pScene, eSELECTION_MODE p_eMode, void ** p_ppFound, int p_iX, int p_iY )override;
		void Render( ePRIMITIVE_TYPE p_eDisplayMode )override;
		void EndRender()override;
	};
}
