#pragma once

#include "GlCommon/GlVertexBuffer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Trivet3D
{
	class ShaderProgramBase;

	//! A vertex buffer kept in client memory, fed to the fixed-function client arrays straight from the
	//! engine's own array (nothing is copied per frame).
	/*!
	Activate unbinds any array buffer object first, so the addresses are read as addresses. The tangent
	element is fed only where the driver has the tangent array; colours are packed ARGB (bytes B, G, R, A)
	and go as GL_BGRA. Texture coordinates 1 to 3 need multitexturing; without it only unit 0 is fed.
	With a GLSL program given by SetShader (and shaders in use), the same client memory also feeds the
	program's attributes "vertex", "normal", "tangent", "colour" and "texture" (texture unit 0).
	*/
	class GlVbVertexBuffer : public GlVertexBuffer
	{
	public:
		GlVbVertexBuffer( BufferElementDeclaration const * p_pElements, uint32_t p_uiCount );
		~GlVbVertexBuffer()override;

		//! The engine's array itself; the arguments are not used.
		void * Lock( unsigned int p_uiOffset, unsigned int p_uiCount, unsigned int p_uiFlags )override;
		void Unlock()override;
		void Activate()override;
		//! Disables every client array, texture coordinates of units 0 to 3 included.
		void Deactivate()override;

		//! The program whose named attributes the buffer feeds too (none: the fixed-function arrays only).
		void SetShader( std::shared_ptr< ShaderProgramBase > const & p_pProgram );

		//! The driver lists the tangent array's extension and has its entry point.
		static bool HasTangentArray();

	private:
		void _activateArrays( unsigned char const * p_pData );
		void _activateAttributes( unsigned char const * p_pData );
		void _deactivateAttributes();
		//! The attribute locations of the program's current OpenGL program, looked up once per program.
		void _locateAttributes( uint32_t p_uiProgramName );

	private:
		std::weak_ptr< ShaderProgramBase > m_pProgram;
		//! The OpenGL program the locations belong to, 0 for none.
		uint32_t m_uiLocatedProgram;
		//! Per declaration element, its attribute's location or -1.
		std::vector< int > m_arrayLocations;
		//! Locations enabled by the last Activate.
		std::vector< int > m_arrayEnabled;
	};
}
