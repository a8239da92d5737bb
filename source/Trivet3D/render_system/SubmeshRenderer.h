#pragma once

#include "Trivet3D/render_system/Renderer.h"

#include "Trivet3D/render_system/PrimitiveType.h"

namespace Trivet3D
{
	class Submesh;
	class Pass;

	//! Back-end renderer of a submesh: uploads and draws its vertex and index buffers.
	class SubmeshRenderer : public Renderer< Submesh, SubmeshRenderer >
	{
	public:
		~SubmeshRenderer()override;

		//! Hands the buffers back for release.
		virtual void Cleanup();
		//! Remembers the primitive type, then draws the buffers with the pass.
		virtual void Draw( ePRIMITIVE_TYPE p_eDisplayMode, Pass const & p_pass );
		//! Uploads the buffers.
		virtual void Initialise() = 0;

		ePRIMITIVE_TYPE GetDrawType()const { return m_eDrawType; }

	protected:
		explicit SubmeshRenderer( SceneManager * p_pSceneManager );
		SubmeshRenderer( SubmeshRenderer const & p_other );
		SubmeshRenderer & operator=( SubmeshRenderer const & p_other );

	protected:
		//! The type of the last Draw; no type at construction.
		ePRIMITIVE_TYPE m_eDrawType;

	private:
		virtual void _drawBuffers( Pass const & p_pass ) = 0;
	};
}
