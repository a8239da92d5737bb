#include "Trivet3D/render_system/SubmeshRenderer.h"

namespace Trivet3D
{
	SubmeshRenderer::SubmeshRenderer( SceneManager * p_pSceneManager )
		: Renderer< Submesh, SubmeshRenderer >( p_pSceneManager )
		, m_eDrawType( ePRIMITIVE_TYPE( -1 ) )
	{
	}

	SubmeshRenderer::SubmeshRenderer( SubmeshRenderer const & p_other ) = default;

	SubmeshRenderer & SubmeshRenderer::operator=( SubmeshRenderer const & p_other ) = default;

	SubmeshRenderer::~SubmeshRenderer()
	{
	}

	void SubmeshRenderer::Cleanup()
	{
	}

	void SubmeshRenderer::Draw( ePRIMITIVE_TYPE p_eDisplayMode, Pass const & p_pass )
	{
		if ( p_eDisplayMode != m_eDrawType )
		{
			m_eDrawType = p_eDisplayMode;
		}

		_drawBuffers( p_pass );
	}
}
