#pragma once

#include "Trivet3D/render_system/CameraRenderer.h"
#include "Trivet3D/render_system/Renderable.h"
#include "Trivet3D/render_system/SelectionMode.h"
#include "Trivet3D/scene/MovableObject.h"
#include "Trivet3D/scene/Viewport.h"

#include <memory>

namespace Trivet3D
{
	class Scene;
	class SceneNode;

	//! The movable object through which a render window looks at its scene.
	/*!
	Render loads the viewport's projection, then pushes the model-view matrix and applies the node's
	matrix followed by a translation by the node's local position (the parent chain is not used); EndRender
	pops. A camera on no node renders the projection and an identity view.
	*/
	class Camera
		: public MovableObject
		, public Renderable< Camera, CameraRenderer >
	{
	public:
		//! What Select looks for.
		typedef Trivet3D::eSELECTION_MODE eSELECTION_MODE;

	public:
		Camera( Scene * p_pScene, Trivet::String const & p_strName, unsigned int p_uiWidth, unsigned int p_uiHeight, std::shared_ptr< SceneNode > p_pNode, Viewport::eTYPE p_eType );
		//! Shares the renderer of the other; hangs on no node.
		Camera( Camera const & p_other );
		Camera & operator=( Camera const & p_other );
		~Camera() override;

		void Render( ePRIMITIVE_TYPE p_eDisplayMode ) override;
		void EndRender() override;
		//! "camera <name>\n{\n", the parent line, the viewport line, "}\n".
		bool Write( Trivet::Utils::File & p_file )const override;
		bool Read( Trivet::Utils::File & p_file ) override;
		//! The name, the parent node's name, then the viewport.
		bool Save( Trivet::Utils::File & p_file )const override;
		//! Takes the name (re-keyed in the scene), hangs on the node of the saved name, then reads the viewport.
		bool Load( Trivet::Utils::File & p_file ) override;

		//! The size of the window, for the camera and its viewport.
		void Resize( unsigned int p_uiWidth, unsigned int p_uiHeight );
		//! The node back to (0, 0, 0) and to the identity orientation; nothing without a node.
		void ResetPosition();
		void ResetOrientation();
		//! Picks through the renderer; false without one.
		bool Select( std::shared_ptr< Scene > p_pScene, eSELECTION_MODE p_eMode, void ** p_ppFound, int p_iX, int p_iY );

		Viewport * GetViewport() { return &m_viewport; }
		Viewport const * GetViewport()const { return &m_viewport; }
		unsigned int GetWidth()const { return m_uiWindowWidth; }
		unsigned int GetHeight()const { return m_uiWindowHeight; }

	private:
		Viewport m_viewport;
		unsigned int m_uiWindowWidth;
		unsigned int m_uiWindowHeight;
	};

	typedef std::shared_ptr< Camera > CameraPtr;
}
