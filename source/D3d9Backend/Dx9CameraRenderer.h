#pragma once

#include "Trivet3D/render_system/CameraRenderer.h"

namespace Trivet3D
{
	//! Cameras set up their matrices through the pipeline; picking is not offered on Direct3D 9.
	class Dx9CameraRenderer : public CameraRenderer
	{
	public:
		explicit Dx9CameraRenderer( SceneManager * p_pSceneManager );
		~Dx9CameraRenderer()override;
		//! Always false.
		bool Select( std::shared_ptr< Scene > p_pScene, eSELECTION_MODE p_eMode, void ** p_ppFound, int p_iX, int p_iY )override;
		void Render( ePRIMITIVE_TYPE p_eDisplayMode )override;
		void EndRender()override;
	};
}
