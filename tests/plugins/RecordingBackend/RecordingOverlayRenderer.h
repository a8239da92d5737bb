/*
 * Turns overlay drawing into log entries that carry only the name of the call, so the log shows
 * the order and number of panels, border panels and texts, but not their position, size or
 * content.
 */
#pragma once

#include "RecordingBackend.h"

#include "Trivet3D/render_system/OverlayRenderer.h"

namespace TrivetTest
{
	//! Records every call made on it.
	class RecordingOverlayRenderer : public Trivet3D::OverlayRenderer
	{
	public:
		explicit RecordingOverlayRenderer( Trivet3D::SceneManager * p_pSceneManager )
			: Trivet3D::OverlayRenderer( p_pSceneManager )
		{
		}

		~RecordingOverlayRenderer()override
		{
			BackendLog().Add( "OverlayRenderer::~OverlayRenderer" );
		}

		void DrawPanel()override
		{
			BackendLog().Add( "OverlayRenderer::DrawPanel" );
		}

		void DrawBorderPanel()override
		{
			BackendLog().Add( "OverlayRenderer::DrawBorderPanel" );
		}

		void DrawText()override
		{
			BackendLog().Add( "OverlayRenderer::DrawText" );
		}
	};
}
