#pragma once

#include "OglCoreBackend/GlVertexArrayObject.h"

#include "Trivet3D/render_system/SubmeshRenderer.h"

#include <memory>

namespace Trivet3D
{
	class Gl3ShaderProgram;

	//! Draws a submesh through the pass's program (or the built-in default program) from its buffer objects.
	/*!
	Attributes are bound by name to the program; the draw runs in the context's vertex array object (see
	Gl3Context). The program's changed variables and the matrices are uploaded right before the draw.
	*/
	class Gl3SubmeshRenderer : public SubmeshRenderer
	{
	public:
		explicit Gl3SubmeshRenderer( SceneManager * p_pSceneManager );
		~Gl3SubmeshRenderer()override;

		//! The buffers go back to the buffer manager and fresh ones take their place.
		void Cleanup()override;
		//! Uploads the buffers; a submesh without a material gets the default material.
		void Initialise()override;

		//! Builds a vertex array object of its own for the program (kept for callers; the draw path uses
		//! the context's).
		void _createVAOs( std::shared_ptr< Gl3ShaderProgram > const & p_pProgram );

	private:
		void _drawBuffers( Pass const & p_pass )override;

	private:
		ePRIMITIVE_TYPE m_eBuiltType;
		ePRIMITIVE_TYPE m_eBuiltSecondType;
		GlVertexArrayObject m_vao;
	};
}
