/*
 * Turns camera rendering calls into log entries and draws nothing.
 */
#pragma once

#include "RecordingBackend.h"

#include "Trivet3D/render_system/CameraRenderer.h"

namespace TrivetTest
{
	//! Records every call made on it.
	class RecordingCameraRenderer : public Trivet3D::CameraRenderer
	{
	public:
		explicit RecordingCameraRenderer( Trivet3D::SceneManager * p_pSceneManager )
			: Trivet3D::CameraRenderer( p_pSceneManager )
		{
		}

		~RecordingCameraRenderer()override
		{
			BackendLog().Add( "CameraRenderer::~CameraRenderer" );
		}

		//! Finds nothing.
		bool Select( std::shared_ptr< Trivet3D::Scene >, Trivet3D::eSELECTION_MODE p_eMode, void **, int p_iX, int p_iY )override
		{
			// The mode is written as its integer value, then the coordinates: mode 1 at 10, 20
			// gives "CameraRenderer::Select 1 10 20". The scene and the output pointer are not
			// part of the entry, and nothing is written through that pointer.
			BackendLog().Add( "CameraRenderer::Select " + std::to_string( int( p_eMode ) ) + " " + std::to_string( p_iX ) + " " + std::to_string( p_iY ) );
			return false;
		}

		void Render( Trivet3D::ePRIMITIVE_TYPE p_eDisplayMode )override
		{
			BackendLog().Add( "CameraRenderer::Render " + std::to_string( int( p_eDisplayMode ) ) );
		}

		void EndRender()override
		{
			BackendLog().Add( "CameraRenderer::EndRender" );
		}
	};
}
