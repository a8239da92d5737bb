#pragma once

#include "Trivet3D/render_system/Buffer3D.h"

#include <memory>

namespace Trivet3D
{
	class ShaderProgramBase;

	//! The values of one shader attribute, of element type T (bool, int, unsigned int, float or double).
	/*!
	The engine's own attribute buffer cannot be locked: Lock throws the boolean false. Back-ends derive
	buffers bound to a named attribute of a program and rebind them in SetShader.
	*/
	template< typename T >
	class VertexAttribsBuffer : public Buffer3D< T >
	{
	public:
		VertexAttribsBuffer() = default;
		VertexAttribsBuffer( VertexAttribsBuffer const & p_other ) = default;
		VertexAttribsBuffer & operator=( VertexAttribsBuffer const & p_other ) = default;
		~VertexAttribsBuffer()override = default;

		void * Lock( unsigned int, unsigned int, unsigned int )override
		{
			throw false;
		}

		void Unlock()override
		{
		}

		void Activate()override
		{
		}

		void Deactivate()override
		{
		}

		//! The program the attribute is to be bound to; nothing in the engine.
		virtual void SetShader( std::shared_ptr< ShaderProgramBase > )
		{
		}
	};
}
