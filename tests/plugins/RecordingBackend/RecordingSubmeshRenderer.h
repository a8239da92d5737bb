#pragma once

#include "RecordingBackend.h"

#include "Trivet3D/render_system/SubmeshRenderer.h"

namespace TrivetTest
{
	//! Records every call made on it; it makes and renews its buffers as a back-end does.
	class RecordingSubmeshRenderer : public Trivet3D::SubmeshRenderer
	{
	public:
		explicit RecordingSubmeshRenderer( Trivet3D::SceneManager * p_pSceneManager )
			: Trivet3D::SubmeshRenderer( p_pSceneManager )
		{
			_createVbo();
		}

		~RecordingSubmeshRenderer()override
		{
			BackendLog().Add( "SubmeshRenderer::~SubmeshRenderer" );
		}

		//! Hands the buffers back and holds new, empty ones.
		void Cleanup()override
		{
			BackendLog().Add( "SubmeshRenderer::Cleanup" );
			Trivet3D::SubmeshRenderer::Cleanup();
			_createVbo();
		}

		void Initialise()override
		{
			BackendLog().Add( "SubmeshRenderer::Initialise" );
		}

	private:
		void _drawBuffers( Trivet3D::Pass const & )override
		{
			BackendLog().Add( "SubmeshRenderer::_drawBuffers " + std::to_string( int( m_eDrawType ) ) );
		}
	};
}
