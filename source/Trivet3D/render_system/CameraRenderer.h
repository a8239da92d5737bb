#pragma once

#include "Trivet3D/render_system/Renderer.h"

#include "Trivet3D/render_system/PrimitiveType.h"
#include "Trivet3D/render_system/SelectionMode.h"

#include <memory>

namespace Trivet3D
{
	class Camera;
	class Scene;

	//! Back-end renderer of a camera: picking in the scene; the camera sets up its matrices itself.
	class CameraRenderer : public Renderer< Camera, CameraRenderer >
	{
	public:
		~CameraRenderer()override;

		//! Picks at the window point (x, y); true when something was hit. What was found goes to p_ppFound.
		virtual bool Select( std::shared_ptr< Scene > p_pScene, eSELECTION_MODE p_eMode, void ** p_ppFound, int p_iX, int p_iY ) = 0;
		virtual void Render( ePRIMITIVE_TYPE p_eDisplayMode ) = 0;
		virtual void EndRender() = 0;

	protected:
		explicit CameraRenderer( SceneManager * p_pSceneManager );
		CameraRenderer( CameraRenderer const & p_other );
		CameraRenderer & operator=( CameraRenderer const & p_other );
	};
}
