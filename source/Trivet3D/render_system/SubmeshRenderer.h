#pragma once

#include "Trivet3D/render_system/Renderer.h"

#include "Trivet3D/render_system/PrimitiveType.h"

#include <array>
#include <memory>

namespace Trivet3D
{
	class IndexBuffer;
	class Pass;
	class Submesh;
	class VertexBuffer;

	//! Back-end renderer of a submesh: it holds the submesh's vertex buffer and one index buffer per
	//! primitive type, uploads and draws them.
	/*!
	A back-end calls _createVbo right after constructing its renderer; its Cleanup override calls this
	class's Cleanup and then _createVbo, so a cleaned renderer holds new, empty buffers. Copies share the
	buffers.
	*/
	class SubmeshRenderer : public Renderer< Submesh, SubmeshRenderer >
	{
	public:
		typedef std::array< std::shared_ptr< IndexBuffer >, 7 > IndexBufferArray;

	public:
		//! Hands the buffers back (this class's Cleanup).
		~SubmeshRenderer()override;

		//! Hands the vertex buffer and the seven index buffers back to the buffer manager; the pointers stay.
		virtual void Cleanup();
		//! Remembers the primitive type, then draws the buffers with the pass.
		virtual void Draw( ePRIMITIVE_TYPE p_eDisplayMode, Pass const & p_pass );
		//! Uploads the buffers.
		virtual void Initialise() = 0;

		ePRIMITIVE_TYPE GetDrawType()const { return m_eDrawType; }
		std::shared_ptr< VertexBuffer > GetVertex()const { return m_vertex; }
		//! Replaces the vertex buffer; the replaced one is handed back to the buffer manager.
		void SetVertex( std::shared_ptr< VertexBuffer > const & p_pBuffer );
		//! The index buffer of that primitive type; empty for a value outside the seven types.
		std::shared_ptr< IndexBuffer > GetIndices( ePRIMITIVE_TYPE p_eType )const;

	protected:
		explicit SubmeshRenderer( SceneManager * p_pSceneManager );
		SubmeshRenderer( SubmeshRenderer const & p_other );
		SubmeshRenderer & operator=( SubmeshRenderer const & p_other );

		//! New buffers from the render system: the vertex buffer in the vertex layout, then the seven index
		//! buffers in type order. Empty pointers without a render system.
		void _createVbo();

	protected:
		std::shared_ptr< VertexBuffer > m_vertex;
		IndexBufferArray m_indices;
		//! The type of the last Draw; no type at construction.
		ePRIMITIVE_TYPE m_eDrawType;

	private:
		virtual void _drawBuffers( Pass const & p_pass ) = 0;
	};
}
