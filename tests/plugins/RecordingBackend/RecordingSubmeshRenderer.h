#pragma once

#include "RecordingBackend.h"

#include "Trivet3D/render_system/SubmeshRenderer.h"

namespace TrivetTest
{
	//! Records every call made on it.
	class RecordingSubmeshRenderer : public Trivet3D::SubmeshRenderer
	{
	public:
		explicit RecordingSubmeshRenderer( Trivet3D::SceneManager * p_pSceneManager )
			: Trivet3D::SubmeshRenderer( p_pSceneManager )
		{
		}

		~RecordingSubmeshRenderer()override
		{
			BackendLog().Add( "SubmeshRenderer::~SubmeshRenderer" );
		}

		void Cleanup()override
		{
			BackendLog().Add( "SubmeshRenderer::Cleanup" );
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
